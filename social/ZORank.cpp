/*
 * Builds the ranking board from the lists in Common and slides it over the running scene. Opening
 * it refreshes the player's own stage and score, sorts copies of both lists and turns each into a
 * list view with a podium for the first three places and a row for each later one. Both views are
 * built up front, and the tabs only switch which is visible and which rank is shown. Closing
 * slides the board out, gives input back through Common::__resume and then removes it. Widgets
 * missing from a layout become null pointers, which the text and avatar helpers accept.
 */
#include "social/ZORank.h"

#include <sys/stat.h>

#include "services/Common.h"
#include "coins/PressFeedback.h"
#include "engine/action/ActionComposite.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Text.h"
#include "framework/GameScr.h"
#include "social/ZOSDKFacebook.h"

namespace {

// Used for both slides and for the delay before removal in close(), which has to last as long as
// the slide out.
constexpr float kSlideSeconds = 0.5f;
constexpr float kPressedScale = 1.1f;
const ferry::Vec2 kListPosition(38, 31);
const ferry::Size kListSize(1206, 585);
const ferry::Vec2 kInvitePosition(1180, 90);
const ferry::Vec2 kRowLayoutPosition(600, 70);
// Opacity, out of 255, of the heading of the tab that is not showing.
constexpr uint8_t kDimmed = 100;

// Only a regular file counts, so a directory or an empty path is turned down before a texture load
// is tried.
bool fileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The localised pattern with its "%d" and "%s" filled in order; the pattern is a text file's, so it is never
// handed to printf.
std::string fillIn(const std::string& key, const std::string& fallback, const std::vector<std::string>& values) {
    std::string pattern = Common::getInstance()->getStringforKey(key);
    // A missing key reads as an empty string, so the English fallback also covers a missing
    // language file.
    if (pattern.empty()) pattern = fallback;
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 'd' || pattern[i + 1] == 's')) {
            // Values go in by position and "%d" and "%s" are treated alike: "Rank %d" with {"7"}
            // gives "Rank 7". A translation therefore has to keep the order of the values. A
            // placeholder with no value left disappears, and spare values are ignored.
            if (next < values.size()) out += values[next++];
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// Finds a widget by name and checks its type. A missing widget and one of another type both give
// null, logged once per name, so callers must allow for null.
template <class T>
T* seek(ferry::Node* root, const char* name) {
    ferry::ui::Widget* w = ferry::ui::LayoutReader::seekWidgetByName(root, name);
    T* typed = dynamic_cast<T*>(w);
    if (!typed) ferry::logOnce(std::string("rank-widget:") + name, "ZORank: the layout has no widget \"%s\"", name);
    return typed;
}

// Accepts a null widget, so a layout lacking one text still shows the others.
void setText(ferry::ui::Text* text, const std::string& value) {
    if (text) text->setString(value);
}

}  // namespace

namespace rank_text {

std::string rank(int rank) {
    // Zero and below stand for an unknown place and get a text without a number.
    if (rank <= 0) return fillIn("rank_unknown", "Rank 99+", {});
    return fillIn("rank_format", "Rank %d", {std::to_string(rank)});
}

std::string level(int stage, int score) {
    return fillIn("rank_level_format", "Level %d - %s", {std::to_string(stage), GameScr::formatScore(score)});
}

}  // namespace rank_text

// Without a usable file the holder keeps the picture it already has. Otherwise the new picture is
// put in a square box of the given side, whatever its own proportions.
void showAvatar(ferry::ui::ImageView* holder, const std::string& file, float side) {
    if (!holder || !fileExists(file)) return;
    holder->loadTexture(file);
    ferry::Size size = holder->getPictureSize();
    if (size.width <= 0 || size.height <= 0) return;
    // Switched off before the size is set, so that the box and not the picture decides the size.
    holder->ignoreContentAdaptWithSize(false);
    holder->setContentSize(ferry::Size(side, side));
    holder->setScale(1.0f);
}

// ---------------------------------------------------------------------------------------------------------------
// The podium

bool ZORank_Item1::init() {
    if (!ImageView::init()) return false;
    loadTexture("bg_itemrank1.png");
    // Without the plate picture there is no size to measure, and both the centring below and the
    // list need one.
    if (getContentSize().width <= 0) setContentSize(ferry::Size(1200, 380));
    ferry::ui::Widget* layout = ferry::ui::LayoutReader::widgetFromFile("RankItem1.csb");
    if (!layout) return true;   // logged by the reader; an empty plate still lays out
    layout->setAnchorPoint(ferry::Vec2(0.5f, 0.5f));
    layout->setPosition(ferry::Vec2(getContentSize().width / 2, getContentSize().height / 2));
    addChild(layout);
    for (int i = 0; i < 3; ++i) {
        // Places are 0 to 2 in the code but 1 to 3 in the layout, so place 0 uses "rank1_name".
        std::string n = std::to_string(i + 1);
        m_name[i] = seek<ferry::ui::Text>(layout, ("rank" + n + "_name").c_str());
        m_level[i] = seek<ferry::ui::Text>(layout, ("rank" + n + "_level").c_str());
        m_content[i] = seek<ferry::ui::ImageView>(layout, ("rank" + n + "_content").c_str());
        m_bg[i] = seek<ferry::ui::Widget>(layout, ("rank" + n + "_bg").c_str());
    }
    return true;
}

void ZORank_Item1::setName(int place, const std::string& name) {
    if (place >= 0 && place < 3) setText(m_name[place], Common::getInstance()->cutString(name, kNameBytes));
}

void ZORank_Item1::setLevels(int place, int stage, int score) {
    if (place >= 0 && place < 3) setText(m_level[place], rank_text::level(stage, score));
}

void ZORank_Item1::setAvatar(int place, const std::string& file) {
    if (place >= 0 && place < 3) showAvatar(m_content[place], file, kAvatarSide);
}

// Hides the plate along with the texts and the avatar, so a board with fewer than three players
// shows no empty places.
void ZORank_Item1::hideRank(int place) {
    if (place < 0 || place >= 3) return;
    for (ferry::Node* n : {static_cast<ferry::Node*>(m_name[place]), static_cast<ferry::Node*>(m_level[place]),
                           static_cast<ferry::Node*>(m_content[place]), static_cast<ferry::Node*>(m_bg[place])})
        if (n) n->setVisible(false);
}

// ---------------------------------------------------------------------------------------------------------------
// A row

bool ZORank_Item2::init() {
    if (!ImageView::init()) return false;
    loadTexture("bg_itemrank2.png");
    if (getContentSize().width <= 0) setContentSize(ferry::Size(1200, 140));
    ferry::ui::Widget* layout = ferry::ui::LayoutReader::widgetFromFile("RankItem2.csb");
    if (!layout) return true;
    layout->setAnchorPoint(ferry::Vec2(0.5f, 0.5f));
    // A fixed position, unlike the podium's, which is worked out from the size of its plate.
    layout->setPosition(kRowLayoutPosition);
    addChild(layout);
    m_index = seek<ferry::ui::Text>(layout, "Text_index");
    m_nameText = seek<ferry::ui::Text>(layout, "Text_name");
    m_level = seek<ferry::ui::Text>(layout, "Text_level");
    m_content = seek<ferry::ui::ImageView>(layout, "content_avatar");
    return true;
}

void ZORank_Item2::setIndex(int place) { setText(m_index, std::to_string(place)); }
// The limit counts bytes, not letters, so a name with accents may show fewer characters; cutString
// keeps the last one whole.
void ZORank_Item2::setName(const std::string& name) { setText(m_nameText, Common::getInstance()->cutString(name, kNameBytes)); }
void ZORank_Item2::setLevels(int stage, int score) { setText(m_level, rank_text::level(stage, score)); }
void ZORank_Item2::setAvatar(const std::string& file) { showAvatar(m_content, file, kAvatarSide); }

// ---------------------------------------------------------------------------------------------------------------
// The board

void ZORank::show() {
    ferry::Scene* scene = ferry::Director::getInstance()->getRunningScene();
    if (!scene) return;
    if (scene->getChildByName(kName)) return;   // one board at a time
    ZORank* board = create();
    if (!board) {
        // With no board there will be no close() to give input back, so it is done here.
        Common::getInstance()->__resume();
        return;
    }
    ferry::EventLog::emit("dialog", {{"name", "ZORank"}});
    float height = ferry::Director::getInstance()->getWinSize().height;
    // Starts one screen height below its place: with a height of 720 it moves from y = -720 to 0,
    // running slightly past the end before it settles.
    board->setPosition(ferry::Vec2(0, -height));
    scene->addChild(board, kZOrder, kName);
    board->runAction(ferry::EaseBackOut::create(ferry::MoveTo::create(kSlideSeconds, ferry::Vec2(0, 0))));
}

bool ZORank::init() {
    if (!Layer::init()) return false;
    Common* common = Common::getInstance();
    // Must come before the friends list is put together, because that list takes a copy of
    // m_myRankInfo.
    common->m_myRankInfo.stage = GameScr::getStages();
    common->m_myRankInfo.score = GameScr::getRankScores();

    // The board takes every touch that its controls leave, so nothing beneath it hears one.
    auto* swallow = ferry::EventListenerTouchOneByOne::create();
    swallow->setSwallowTouches(true);
    swallow->onTouchBegan = [](ferry::Touch*, ferry::Event*) { return true; };
    ferry::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(swallow, this);

    // The lists and the invite button do not depend on this layout, so the board still opens
    // without it.
    ferry::ui::Widget* layout = ferry::ui::LayoutReader::widgetFromFile("RankLayer.csb");
    if (layout) addChild(layout);
    if (auto* back = layout ? seek<ferry::ui::Button>(layout, "back") : nullptr)
        givePressFeedback(back, [this] { close(); }, kPressedScale);

    auto* invite = ferry::ui::Button::create("morefriends.png", "morefriends.png", "morefriends.png");
    invite->setName("morefriends");
    invite->setPosition(kInvitePosition);
    givePressFeedback(invite, [] { ZOSDKFacebook::getInstance()->inviteFriends(); }, kPressedScale);
    addChild(invite, 30);

    // Sorting works on copies, so the order of the lists in Common stays as it was.
    std::vector<ZORankInfo> globals = common->m_listGlobals;
    Common::autoSortInfo(globals);
    std::vector<ZORankInfo> friends = common->getInfoFriends();
    // The friends list does not hold the player, who is added here to be ranked among them.
    friends.push_back(common->m_myRankInfo);
    Common::autoSortInfo(friends);
    // These two members are list views, not the player lists of the same names in Common.
    m_listGlobals = buildBoard(globals, "list_globals");
    m_listFriends = buildBoard(friends, "list_friends");

    if (layout) {
        m_rank = seek<ferry::ui::Text>(layout, "my_rank");
        m_name = seek<ferry::ui::Text>(layout, "my_name");
        m_level = seek<ferry::ui::Text>(layout, "my_level");
        m_avatar = seek<ferry::ui::ImageView>(layout, "myboard_avatarcontent");
        if (auto* share = seek<ferry::ui::Button>(layout, "my_share"))
            givePressFeedback(share, [] { ZOSDKFacebook::getInstance()->captureScreen(); }, kPressedScale);
    }
    setNameFB(common->m_myRankInfo.name);
    setLevels(common->m_myRankInfo.stage, common->m_myRankInfo.score);
    setAvatar(common->m_myRankInfo.avatarPath);

    // The player was added last and the sort keeps ties in order, so friends with an equal score
    // come first: friends at 500 and 300 with the player at 300 give place 3.
    for (size_t i = 0; i < friends.size(); ++i)
        if (friends[i].id == common->m_myRankInfo.id) {
            m_friendsRank = int(i) + 1;
            break;
        }

    if (layout) {
        m_tabGlobals = seek<ferry::ui::Widget>(layout, "changetab_globals");
        m_tabFriends = seek<ferry::ui::Widget>(layout, "changetab_friends");
        m_textGlobal = seek<ferry::ui::Widget>(layout, "Text_global");
        m_textFriends = seek<ferry::ui::Widget>(layout, "Text_friends");
    }
    if (auto* t = dynamic_cast<ferry::ui::Text*>(m_textFriends)) t->setString(fillIn("rank_tab_friends", "Friends", {}));
    if (auto* t = dynamic_cast<ferry::ui::Text*>(m_textGlobal)) t->setString(fillIn("rank_tab_global", "Everyone", {}));
    // showFriends() and showGlobals() use all four without testing them, so the tabs work only
    // when the layout has them all.
    if (m_tabGlobals && m_tabFriends && m_textGlobal && m_textFriends) {
        for (ferry::ui::Widget* tab : {m_tabGlobals, m_tabFriends}) {
            tab->setTouchEnabled(true);
            tab->addTouchEventListener([this](ferry::Ref*, ferry::ui::Widget::TouchEventType type) {
                // Reacts to the start of a touch only; acting on its end as well would switch
                // straight back.
                if (type == ferry::ui::Widget::TouchEventType::BEGAN) switchTab();
            });
        }
        // The count includes the player, so the friends tab opens first from three friends
        // upwards, when there is at least one row below the podium.
        if (friends.size() > 3) showFriends();
        else showGlobals();
    } else {
        m_shownRank = m_friendsRank;
        setIndex(m_shownRank);
    }
    return true;
}

// Expects players already sorted, since the place shown is simply the position in the vector. The
// list view is added to the board here, and its visibility is left to the tabs.
ferry::ui::ListView* ZORank::buildBoard(const std::vector<ZORankInfo>& players, const char* name) {
    auto* list = ferry::ui::ListView::create();
    list->setName(name);
    list->setPosition(kListPosition);
    list->setContentSize(kListSize);
    list->setGravity(ferry::ui::ListView::Gravity::CENTER_HORIZONTAL);
    list->setItemsMargin(6);
    addChild(list, 10);

    ZORank_Item1* podium = ZORank_Item1::create();
    if (podium) {
        for (int place = 0; place < 3; ++place) {
            if (place >= int(players.size())) {
                podium->hideRank(place);
                continue;
            }
            podium->setName(place, players[place].name);
            podium->setLevels(place, players[place].stage, players[place].score);
            podium->setAvatar(place, players[place].avatarPath);
        }
        list->pushBackCustomItem(podium);
    }
    // Starts after the podium's three places, so index 3 is shown as 4. A row that cannot be
    // created is skipped without renumbering those after it.
    for (size_t i = 3; i < players.size(); ++i) {
        ZORank_Item2* row = ZORank_Item2::create();
        if (!row) continue;
        row->setIndex(int(i) + 1);
        row->setName(players[i].name);
        row->setLevels(players[i].stage, players[i].score);
        row->setAvatar(players[i].avatarPath);
        list->pushBackCustomItem(row);
    }
    return list;
}

void ZORank::showFriends() {
    m_tabFriends->setVisible(true);
    m_tabGlobals->setVisible(false);
    m_textFriends->setOpacity(255);
    m_textGlobal->setOpacity(kDimmed);
    m_listFriends->setVisible(true);
    m_listGlobals->setVisible(false);
    // The friends place was worked out once in init() and stays fixed while the board is open.
    m_shownRank = m_friendsRank;
    setIndex(m_shownRank);
}

void ZORank::showGlobals() {
    m_tabGlobals->setVisible(true);
    m_tabFriends->setVisible(false);
    m_textGlobal->setOpacity(255);
    m_textFriends->setOpacity(kDimmed);
    m_listGlobals->setVisible(true);
    m_listFriends->setVisible(false);
    // Looked up again on each switch, so a change to the global list in Common can alter this
    // number although the rows stay as built. A player not on the list gets the bonus rank, 100 to
    // 2000.
    m_shownRank = Common::getInstance()->getIndexRankOfglobals();
    setIndex(m_shownRank);
}

void ZORank::switchTab() {
    if (!m_tabFriends || !m_tabGlobals) return;
    // The visible tab is itself the record of which list is showing, so no separate flag has to be
    // kept in step.
    if (m_tabFriends->isVisible()) showGlobals();
    else showFriends();
}

bool ZORank::isShowingFriends() const { return m_listFriends && m_listFriends->isVisible(); }

void ZORank::setIndex(int rank) { setText(m_rank, rank_text::rank(rank)); }
void ZORank::setNameFB(const std::string& name) { setText(m_name, Common::getInstance()->cutString(name, kNameBytes)); }
void ZORank::setLevels(int stage, int score) { setText(m_level, rank_text::level(stage, score)); }
void ZORank::setAvatar(const std::string& file) { showAvatar(m_avatar, file, kAvatarSide); }

void ZORank::close() {
    // A second press during the slide would otherwise start another slide and another removal.
    if (m_closing) return;
    m_closing = true;
    float height = ferry::Director::getInstance()->getWinSize().height;
    runAction(ferry::EaseBackIn::create(ferry::MoveTo::create(kSlideSeconds, ferry::Vec2(0, -height))));
    // The delay runs beside the slide and ends with it, so the board is removed once it has left
    // the screen.
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kSlideSeconds), ferry::CallFunc::create([this] {
        // A board already taken off its scene has nothing left to remove, and input is not resumed
        // on its behalf.
        if (!getParent()) return;
        Common::getInstance()->__resume();
        // Comes last, because the board may be destroyed once its parent lets go of it.
        removeFromParent();
    })));
}
