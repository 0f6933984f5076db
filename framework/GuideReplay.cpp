/*
 * Records a puzzle's worked answer as a list of timed steps and plays it back in a second instance
 * of the same puzzle. openVideoGuide builds that instance through the factory, which runs
 * initGuide to record the steps and schedule them, then puts it in a frame layer that slides over
 * the level. The two instances point at each other through m_guidePartner, and dropping a replay
 * has to clear the level's pointer before the frame goes. While the replay is up the level's event
 * listeners are paused, and hiding or restarting resumes them.
 */
#include "framework/GuideReplay.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/base/EventLog.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "framework/GameScr.h"
#include "framework/Item.h"
#include "services/Common.h"
#include "services/Sound.h"

namespace {

constexpr const char* kFont = "fonts/architep.ttf";
// The height doubles as the slide's travel: a frame at y = -800 sits one full screen below its
// place.
constexpr float kDesignWidth = 1280, kDesignHeight = 800;

ferry::EventDispatcher* dispatcher() { return ferry::Director::getInstance()->getEventDispatcher(); }
void click() { Sound::getInstance()->startSound(Sound::kClick); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The worked answer and its replay

void GameScr::showVideoGuide() {}
// Records nothing by default, so a puzzle without an override leaves the list empty and initGuide
// refuses to build its replay.
void GameScr::initActionGuideGame() {}

void GameScr::createFuncGuideTouchItem(Item* piece) {
    if (!piece) return;
    // Held by the step, so a piece the puzzle removes meanwhile (eaten, vanished) is still safe to address.
    ferry::RefPtr<Item> held(piece);
    // The step captures this instance and its own piece, so a list recorded by the played level
    // cannot drive the replay; each instance records its own.
    m_guideSteps.emplace_back(
        [this, held] {
            held->processJumping();
            onEffectGuideTouch(held.get());
        },
        kGuideTapDelay);
}

void GameScr::createFuncGuideTouchGo(float delay) {
    m_guideSteps.emplace_back(
        [this] {
            click();
            processBTGo();
        },
        delay);
}

// Clearing first keeps a second call from doubling the steps. A played level stops after
// recording; a replay also swaps its controls and starts the steps once the count-in has passed.
void GameScr::callRunguideGame() {
    m_guideSteps.clear();
    initActionGuideGame();
    if (!m_isGuide) return;
    initFuncGuideBegin();
    runAction(ferry::Sequence::create(ferry::DelayTime::create(kGuideCountInSeconds),
                                      ferry::CallFunc::create([this] { runActionGuideGame(); })));
}

// The flag and the partner are set before init(), because callRunguideGame branches on m_isGuide.
// Returning false makes createGuide delete the layer, and openVideoGuide then leaves the level as
// it was.
bool GameScr::initGuide(GameScr* host) {
    m_isGuide = true;
    m_guidePartner = host;
    if (!init()) return false;
    callRunguideGame();
    if (m_guideSteps.empty()) return false;

    // The puzzle stays visible under a pulsing shade while the answer plays.
    ferry::Sprite* shade = ferry::Sprite::create("shadow.png");
    shade->setPosition(640, 400);
    shade->setOpacity(0);
    addChild(shade, 999);
    shade->runAction(ferry::RepeatForever::create(
        ferry::Sequence::create(ferry::FadeIn::create(1), ferry::FadeOut::create(1))));

    ferry::Label* countIn = ferry::Label::createWithTTF("This is video Guide.", kFont, 70);
    countIn->setPosition(640, 400);
    countIn->setTextColor(ferry::Color4B(235, 235, 235, 255));
    countIn->enableOutline(ferry::Color4B(66, 66, 66, 160), 5);
    addChild(countIn, 9999);
    // The text is captured by value, since the callback runs after say has returned. The pulse
    // lasts 0.25 + 0.25 = 0.5 s, so it ends before the next text one second later.
    auto say = [countIn](std::string text) {
        return ferry::CallFunc::create([countIn, text] {
            countIn->setString(text);
            countIn->runAction(
                ferry::Sequence::create(ferry::ScaleTo::create(0.25f, 2.5f), ferry::ScaleTo::create(0.25f, 1)));
        });
    };
    // Ends as the first step of the answer begins.
    auto second = [] { return ferry::DelayTime::create(1); };
    // Four one-second waits: "3" at 0 s, "2" at 1 s, "1" at 2 s, the last text at 3 s, and the
    // label goes at 4 s. This total has to match kGuideCountInSeconds.
    runAction(ferry::Sequence::create({say("3"), second(), say("2"), second(), say("1"), second(),
                                       say(Common::getInstance()->getStringforKey("GuideCountIn")),
                                       second(), ferry::CallFunc::create([countIn] { countIn->removeFromParent(); })}));
    return true;
}

void GameScr::initFuncGuideBegin() {
    for (ferry::Node* node : std::initializer_list<ferry::Node*>{m_btShare, m_btBack, m_btNext, m_btHelp, m_btSound,
                                                                 m_btDapAn, m_btGo, m_btReset, m_helpPicture})
        if (node) node->setVisible(false);
    // The replay's pieces and controls never hear the player; only the three replay controls below do.
    dispatcher()->removeEventListenersForTarget(this, true);

    using TouchType = ferry::ui::Widget::TouchEventType;
    // The replay controls are created after the recursive listener removal above; added before it,
    // they would lose their listeners too.
    ferry::ui::Button* stop = ferry::ui::Button::create("stopVideo1.png", "stopVideo2.png");
    stop->setPosition(controlPosition(m_btReset));
    addChild(stop, 9999);
    stop->addTouchEventListener([this](ferry::Ref*, TouchType type) {
        if (type == TouchType::BEGAN) click();
        else if (type == TouchType::ENDED) runActionRestartVideo();
    });

    ferry::ui::Button* exit = ferry::ui::Button::create("exitVideo1.png", "exitVideo2.png");
    const ferry::Size& exitSize = exit->getContentSize();
    exit->setPosition(kDesignWidth - exitSize.width / 2, kDesignHeight - exitSize.height / 2);
    addChild(exit, 9999);
    exit->addTouchEventListener([this](ferry::Ref*, TouchType type) {
        if (type == TouchType::BEGAN) click();
        else if (type == TouchType::ENDED) runActionHidenVideo();
    });

    m_btPauseVideo = ferry::ui::CheckBox::create("pauseVideo2.png", "", "pauseVideo1.png");
    m_btPauseVideo->setPosition(controlPosition(m_btShare));
    addChild(m_btPauseVideo, 9999);
    m_btPauseVideo->addEventListener([this](ferry::Ref*, ferry::ui::CheckBox::EventType type) {
        click();
        runActionPauseVideo(type == ferry::ui::CheckBox::EventType::SELECTED);
    });

    // Retained because pauseVideo and resumeVideo compare children against these pointers; each
    // retain needs a matching release.
    for (ferry::Node* control : std::initializer_list<ferry::Node*>{stop, exit, m_btPauseVideo}) {
        control->retain();
        m_videoButtons.push_back(control);
    }
}

// Flattens the steps into one sequence: delays of 0.7 and 3 become act, wait 0.7 s, act, wait 3 s.
// It runs on this layer, so pausing the layer also holds the wait between steps.
void GameScr::runActionGuideGame() {
    std::vector<ferry::Action*> steps;
    for (const GuideGame& step : m_guideSteps) {
        steps.push_back(ferry::CallFunc::create(step.m_action));
        steps.push_back(ferry::DelayTime::create(step.m_delay));
    }
    if (ferry::Sequence* sequence = ferry::Sequence::create(steps)) runAction(sequence);
}

// The marker is a child of the target, placed at the centre of its content size, so it follows a
// piece that is already jumping. It removes itself after half a second.
void GameScr::onEffectGuideTouch(ferry::Node* target) {
    if (!target) return;
    ferry::Sprite* marker = ferry::Sprite::create("empty_touch.png");
    const ferry::Size& size = target->getContentSize();
    marker->setPosition(size.width / 2, size.height / 2);
    marker->setScale(0);
    target->addChild(marker, 99);
    marker->runAction(ferry::Sequence::create(ferry::ScaleTo::create(0.5f, 1), ferry::RemoveSelf::create()));
    marker->runAction(ferry::FadeTo::create(0.5f, 250));
}

// Null on a played level, which turns the show, hide and restart methods into no-ops there.
ferry::Node* GameScr::replayFrame() const { return m_isGuide ? getParent() : nullptr; }

void GameScr::openVideoGuide(GameScr* (*createGuide)(GameScr* host)) {
    ferry::Scene* scene = ferry::Director::getInstance()->getRunningScene();
    if (!scene) return;
    if (!m_guidePartner) {
        GameScr* guide = createGuide ? createGuide(this) : nullptr;
        if (!guide) {
            ferry::log("%s: no worked answer to replay", className());
            return;
        }
        m_guidePartner = guide;
        // Everything on screen now goes quiet; the frame added next brings the replay's own controls.
        dispatcher()->pauseEventListenersForTarget(scene, true);
        // The slide runs on this separate parent, so pausing the replay layer does not stop the
        // frame from moving.
        ferry::Layer* frame = ferry::Layer::create();
        frame->addChild(guide, 9999);
        scene->addChild(frame, 99999);
    } else {
        // The hidden replay comes back: only the played level needs silencing, the frame stays live.
        dispatcher()->pauseEventListenersForTarget(this, true);
    }
    // A replay that was hidden unfinished returns still paused, with its pause box ticked;
    // unticking the box resumes it.
    m_guidePartner->runActionShowVideo();
}

void GameScr::runActionShowVideo() {
    ferry::Node* frame = replayFrame();
    if (!frame) return;
    // A hide still under way would hand the touches back to the level while the replay is up.
    frame->stopAllActions();
    frame->setPosition(0, -kDesignHeight);
    frame->runAction(ferry::EaseBackOut::create(ferry::MoveTo::create(kVideoShowSeconds, ferry::Vec2(0, 0))));
    if (m_guidePartner) {
        m_guidePartner->m_btDapAn->setSelected(false);
        ferry::EventLog::emit("replay-open", {{"level", std::to_string(m_guidePartner->m_level)}});
    }
}

void GameScr::runActionHidenVideo() {
    ferry::Node* frame = replayFrame();
    if (!frame) return;
    frame->stopAllActions();
    const ferry::Vec2 below(0, -kDesignHeight);
    frame->runAction(ferry::EaseBackIn::create(ferry::MoveTo::create(kVideoHideSeconds, below)));
    pauseVideo();
    m_btPauseVideo->setSelected(true);
    // m_finished is read when the slide ends, not at the press, and the level gets its touches
    // back at that same moment.
    auto hidden = [this, frame] {
        GameScr* host = m_guidePartner;
        if (host) dispatcher()->resumeEventListenersForTarget(host, true);
        // A finished replay is dropped; an unfinished one waits below the screen, paused, for the next press.
        if (m_finished) {
            // Cleared before the frame is removed, as removal can destroy this replay; the next
            // opening then builds a fresh one.
            if (host) host->m_guidePartner = nullptr;
            frame->removeFromParent();
        }
    };
    // Run on the frame because this layer has just been paused and its own actions would wait.
    frame->runAction(
        ferry::Sequence::create(ferry::DelayTime::create(kVideoHideSeconds), ferry::CallFunc::create(hidden)));
}

void GameScr::runActionRestartVideo() {
    ferry::Node* frame = replayFrame();
    if (!frame) return;
    if (GameScr* host = m_guidePartner) {
        dispatcher()->resumeEventListenersForTarget(host, true);
        // With the pointer cleared, showVideoGuide takes the branch that builds a new replay
        // instead of showing this one again.
        host->m_guidePartner = nullptr;
        host->showVideoGuide();
    }
    // The old frame stays until the new one has finished sliding up, then removes itself.
    frame->runAction(ferry::Sequence::create(ferry::DelayTime::create(kVideoShowSeconds), ferry::RemoveSelf::create()));
}

void GameScr::runActionPauseVideo(bool pause) {
    if (pause) pauseVideo();
    else resumeVideo();
}

// Pausing the layer holds the count-in and the step sequence, pausing its children holds their own
// actions, and the three replay controls are skipped so they keep responding.
void GameScr::pauseVideo() {
    std::vector<ferry::Node*> children = getChildren();
    for (ferry::Node* child : children)
        if (std::find(m_videoButtons.begin(), m_videoButtons.end(), child) == m_videoButtons.end()) child->pause();
    pause();
}

void GameScr::resumeVideo() {
    std::vector<ferry::Node*> children = getChildren();
    for (ferry::Node* child : children)
        if (std::find(m_videoButtons.begin(), m_videoButtons.end(), child) == m_videoButtons.end()) child->resume();
    resume();
}
