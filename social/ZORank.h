// ZORank: the full-screen ranking board that ends the ranking flow. Two boards, the player's friends and all
// players, each a podium of the first three and one row per further player, under the player's own panel (rank,
// name, progress, picture, a share button) and beside an invite button. The board is built once from Common's
// lists as they are when it opens; the layouts are "RankLayer.csb", "RankItem1.csb" and "RankItem2.csb".
//
// ZORank_Item1 is the podium, ZORank_Item2 one row; both are image widgets on their own backgrounds.
#pragma once

#include <string>
#include <vector>

#include "services/Common.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ImageView.h"

namespace ferry::ui {
class Button;
class ListView;
class Text;
class Widget;
}  // namespace ferry::ui

// The texts of the board: "Rank %d" ("Rank 99+" at 0 or below) and "Level %d - %s" with the score written
// "1.234.567", in the player's language.
namespace rank_text {
std::string rank(int rank);
std::string level(int stage, int score);
}  // namespace rank_text

// Shows `file` in `holder` at `side` x `side` units when the file exists; otherwise the holder keeps its picture.
void showAvatar(ferry::ui::ImageView* holder, const std::string& file, float side);

class ZORank_Item1 : public ferry::ui::ImageView {
public:
    FERRY_CREATE_FUNC(ZORank_Item1)
    static constexpr float kAvatarSide = 148;
    static constexpr int kNameBytes = 22;

    void setName1(const std::string& name) { setName(0, name); }
    void setName2(const std::string& name) { setName(1, name); }
    void setName3(const std::string& name) { setName(2, name); }
    void setLevels1(int stage, int score) { setLevels(0, stage, score); }
    void setLevels2(int stage, int score) { setLevels(1, stage, score); }
    void setLevels3(int stage, int score) { setLevels(2, stage, score); }
    void setAvatar1(const std::string& file) { setAvatar(0, file); }
    void setAvatar2(const std::string& file) { setAvatar(1, file); }
    void setAvatar3(const std::string& file) { setAvatar(2, file); }
    void hideRank1() { hideRank(0); }
    void hideRank2() { hideRank(1); }
    void hideRank3() { hideRank(2); }

    void setName(int place, const std::string& name);      // place 0..2
    void setLevels(int place, int stage, int score);
    void setAvatar(int place, const std::string& file);
    void hideRank(int place);
    ferry::ui::Text* getNameText(int place) const { return m_name[place]; }
    ferry::ui::Text* getLevelText(int place) const { return m_level[place]; }
    ferry::ui::ImageView* getAvatarHolder(int place) const { return m_content[place]; }

protected:
    ZORank_Item1() = default;
    bool init() override;

private:
    ferry::ui::Text* m_name[3] = {};
    ferry::ui::Text* m_level[3] = {};
    ferry::ui::ImageView* m_content[3] = {};
    ferry::ui::Widget* m_bg[3] = {};
};

class ZORank_Item2 : public ferry::ui::ImageView {
public:
    FERRY_CREATE_FUNC(ZORank_Item2)
    static constexpr float kAvatarSide = 100;
    static constexpr int kNameBytes = 26;

    void setIndex(int place);
    void setName(const std::string& name);
    void setLevels(int stage, int score);
    void setAvatar(const std::string& file);
    ferry::ui::Text* getIndexText() const { return m_index; }
    ferry::ui::Text* getNameText() const { return m_nameText; }
    ferry::ui::Text* getLevelText() const { return m_level; }
    ferry::ui::ImageView* getAvatarHolder() const { return m_content; }

protected:
    ZORank_Item2() = default;
    bool init() override;

private:
    ferry::ui::Text* m_index = nullptr;
    ferry::ui::Text* m_nameText = nullptr;
    ferry::ui::Text* m_level = nullptr;
    ferry::ui::ImageView* m_content = nullptr;
};

class ZORank : public ferry::Layer {
public:
    FERRY_CREATE_FUNC(ZORank)
    static constexpr const char* kName = "ZORank_show";
    static constexpr int kZOrder = 9999;
    static constexpr int kNameBytes = 24;
    static constexpr float kAvatarSide = 120;
    static constexpr int kAbsentFriendsRank = 200;

    static void show();        // builds the board on the running scene and slides it in
    void close();              // slides it out; input comes back 0.5 s later

    void setIndex(int rank);
    void setNameFB(const std::string& name);
    void setLevels(int stage, int score);
    void setAvatar(const std::string& file);

    void switchTab();          // the tab buttons' handler
    bool isShowingFriends() const;
    int getShownRank() const { return m_shownRank; }
    int getFriendsRank() const { return m_friendsRank; }
    ferry::ui::ListView* getGlobalList() const { return m_listGlobals; }
    ferry::ui::ListView* getFriendsList() const { return m_listFriends; }
    ferry::ui::Text* getRankText() const { return m_rank; }
    ferry::ui::Text* getNameText() const { return m_name; }
    ferry::ui::Text* getLevelText() const { return m_level; }

protected:
    ZORank() = default;
    bool init() override;

private:
    ferry::ui::ListView* buildBoard(const std::vector<ZORankInfo>& players, const char* name);
    void showGlobals();
    void showFriends();

    ferry::ui::Text* m_rank = nullptr;
    ferry::ui::Text* m_name = nullptr;
    ferry::ui::Text* m_level = nullptr;
    ferry::ui::ImageView* m_avatar = nullptr;
    ferry::ui::ListView* m_listGlobals = nullptr;
    ferry::ui::ListView* m_listFriends = nullptr;
    ferry::ui::Widget* m_tabGlobals = nullptr;
    ferry::ui::Widget* m_tabFriends = nullptr;
    ferry::ui::Widget* m_textGlobal = nullptr;
    ferry::ui::Widget* m_textFriends = nullptr;
    int m_friendsRank = kAbsentFriendsRank;
    int m_shownRank = 0;
    bool m_closing = false;
};
