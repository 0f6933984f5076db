// AnswerAutoplay: plays a level's worked answer with nobody at the controls, for the runner's --play-answer and
// the worked-answer tests. It opens the level through ScreenManager, lets the scene change finish, makes sure the
// wallet can pay, and presses the answer box the way a player does; the replay then runs on the frame clock.
#pragma once

class GameScr;

class AnswerAutoplay {
public:
    static constexpr double kMaxOpenSeconds = 3.0;   // the switch takes a 0.75 s fade

    // Opens `level` and opens its worked answer, stepping frames until the level is on stage. False (logged)
    // when the level builds no puzzle or offers no worked answer.
    static bool start(int level);
    static GameScr* playedLevel();     // the running scene's played level, or null
    static bool replayWon();           // the played level's replay has reached its win
};
