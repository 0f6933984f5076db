// The worked answer and its replay, the part of GameScr (framework/GameScr.h) that a level only feeds.
//
// A level records its worked answer as GuideGame steps (framework/GuideGame.h) in initActionGuideGame, through
// createFuncGuideTouchItem, createFuncGuideTouchGo, or steps of its own where its moves are not piece taps or
// Go presses. A bought answer is shown by a second instance of the level's class, the replay (`m_isGuide` set),
// built by the class's createGuide (GAMESCR_CREATE_FUNC) and initialised by initGuide instead of initPlay:
//
// - opening (showVideoGuide, on the played level): the replay is put in a frame of its own above everything
//   and slides up from below the screen in 0.75 s; the played level hears no touches while it is up;
// - the count-in: a pulsing shade, "3", "2", "1", "Let's Go" over 4 s, and then the steps play in order, each
//   waiting its delay, through the level's own rules and gates (a step that comes too early is refused);
// - its controls: stop (a fresh replay from the start; the old one goes 0.75 s later), exit (slides down,
//   paused, and comes back paused on the next answer press; dropped once won), pause (everything but the three
//   controls holds);
// - a replayed tap shows a touch marker on the piece.
//
// A replay never runs the countdown and never stores scores or progress. GuideReplay.cpp defines these members
// of GameScr; this header names the timings the tests and the worked answers count with.
#pragma once

struct GuideReplay {
    static constexpr float kShowSeconds = 0.75f;      // the frame slides up (and a restart's overlap)
    static constexpr float kHideSeconds = 0.5f;       // the frame slides down
    static constexpr float kCountInSeconds = 4.0f;    // from the replay's start to its first step
    static constexpr float kTapDelay = 0.7f;          // after a recorded tap: longer than the 0.5 s jump
};
