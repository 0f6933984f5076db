/*
 * Maps each level number to a tile picture and a function that builds the puzzle's scene. A row's
 * place in the array is its level number, and nothing in the row repeats it except the trailing
 * comment, so the order of rows is the order in the level grid. The number in the class and
 * picture names is separate: level 2 is Game12 with frame12.png, while Game2 is level 4. The rows
 * only name their factories, so no puzzle is built until one is called. installNavigation passes
 * the table on, with callbacks for the main menu and the more-games page.
 */
#include "app/LevelTable.h"

#include "app/MainMenu.h"
#include "host/ZoEngine.h"
#include "services/ScreenManager.h"

#include "puzzles/boards/Game10.h"
#include "puzzles/boards/Game15.h"
#include "puzzles/boards/Game8.h"
#include "puzzles/boards/Game31.h"
#include "puzzles/boards/Game33.h"
#include "puzzles/boards/Game34.h"
#include "puzzles/boards/Game35.h"
#include "puzzles/boards/Game36.h"
#include "puzzles/boards/Game39.h"
#include "puzzles/classic/Game1.h"
#include "puzzles/classic/Game12.h"
#include "puzzles/classic/Game2.h"
#include "puzzles/classic/Game3.h"
#include "puzzles/classic/Game40.h"
#include "puzzles/crossings/Game11.h"
#include "puzzles/crossings/Game16.h"
#include "puzzles/crossings/Game17.h"
#include "puzzles/crossings/Game18.h"
#include "puzzles/crossings/Game19.h"
#include "puzzles/crossings/Game23.h"
#include "puzzles/crossings/Game24.h"
#include "puzzles/crossings/Game29.h"
#include "puzzles/crossings/Game4.h"
#include "puzzles/crossings/Game7.h"
#include "puzzles/deduction/Game13.h"
#include "puzzles/deduction/Game28.h"
#include "puzzles/deduction/Game30.h"
#include "puzzles/frogs_jugs/Game27.h"
#include "puzzles/frogs_jugs/Game5.h"
#include "puzzles/frogs_jugs/Game6.h"
#include "puzzles/lines/Game41.h"
#include "puzzles/lines/Game42.h"
#include "puzzles/timing/Game25.h"
#include "puzzles/timing/Game26.h"
#include "puzzles/walks/Game14.h"
#include "puzzles/walks/Game37.h"
#include "puzzles/walks/Game38.h"

// Index, chapter picture, and the puzzle class each row will build (named by class number, not index).
const std::array<LevelEntry, kLevelCount> kListGameBrinmoor = {{
    {"selectChapter/framex.png", nullptr},                 // 0: more games
    {"selectChapter/frame1.png", sceneOf<Game1>},          // 1: Game1
    {"selectChapter/frame12.png", sceneOf<Game12>},        // 2: Game12
    {"selectChapter/frame40.png", sceneOf<Game40>},        // 3: Game40
    {"selectChapter/frame2.png", sceneOf<Game2>},          // 4: Game2
    {"selectChapter/frame3.png", sceneOf<Game3>},          // 5: Game3
    {"selectChapter/frame4.png", sceneOf<Game4>},          // 6: Game4
    {"selectChapter/frame5.png", sceneOf<Game5>},          // 7: Game5
    {"selectChapter/frame6.png", sceneOf<Game6>},          // 8: Game6
    {"selectChapter/frame7.png", sceneOf<Game7>},          // 9: Game7
    {"selectChapter/frame8.png", sceneOf<Game8>},          // 10: Game8
    {"selectChapter/frame11.png", sceneOf<Game11>},        // 11: Game11
    {"selectChapter/frame10.png", sceneOf<Game10>},        // 12: Game10
    {"selectChapter/frame13.png", sceneBuiltBy<Game13::createScene>},   // 13: Game13, through Game13::createScene
    {"selectChapter/frame14.png", sceneOf<Game14>},        // 14: Game14
    {"selectChapter/frame16.png", sceneOf<Game16>},        // 15: Game16
    {"selectChapter/frame17.png", sceneOf<Game17>},        // 16: Game17
    {"selectChapter/frame23.png", sceneOf<Game23>},        // 17: Game23
    {"selectChapter/frame24.png", sceneOf<Game24>},        // 18: Game24
    {"selectChapter/frame19.png", sceneOf<Game19>},        // 19: Game19
    {"selectChapter/frame18.png", sceneOf<Game18>},        // 20: Game18
    {"selectChapter/frame25.png", sceneOf<Game25>},        // 21: Game25
    {"selectChapter/frame29.png", sceneOf<Game29>},        // 22: Game29
    {"selectChapter/frame15.png", sceneOf<Game15>},        // 23: Game15
    {"selectChapter/frame26.png", sceneOf<Game26>},        // 24: Game26
    {"selectChapter/frame27.png", sceneOf<Game27>},        // 25: Game27
    {"selectChapter/frame28.png", sceneOf<Game28>},        // 26: Game28
    {"selectChapter/frame31.png", sceneOf<Game31>},        // 27: Game31
    {"selectChapter/frame38.png", sceneOf<Game38>},        // 28: Game38
    {"selectChapter/frame37.png", sceneOf<Game37>},        // 29: Game37
    {"selectChapter/frame36.png", sceneOf<Game36>},        // 30: Game36
    {"selectChapter/frame39.png", sceneOf<Game39>},        // 31: Game39
    {"selectChapter/frame32.png", sceneOf<Game32>},        // 32: Game32
    {"selectChapter/frame33.png", sceneOf<Game33>},        // 33: Game33
    {"selectChapter/frame34.png", sceneOf<Game34>},        // 34: Game34
    {"selectChapter/frame30.png", sceneOf<Game30>},        // 35: Game30
    {"selectChapter/frame35.png", sceneOf<Game35>},        // 36: Game35
    {"selectChapter/frame41.png", sceneOf<Game41>},        // 37: Game41
    {"selectChapter/frame42.png", sceneOf<Game42>},        // 38: Game42
    {"selectChapter/framecomingsoon.png", nullptr},        // 39: more games
    {"selectChapter/framecomingsoon.png", nullptr},        // 40: more games
    {"selectChapter/framecomingsoon.png", nullptr},        // 41: more games
    {"selectChapter/framecomingsoon.png", nullptr},        // 42: more games
}};

// Must run before the first menu is built, because the level grid asks ScreenManager for each
// tile's picture while it is being created. The level number is also what the grid compares with
// the stored "gamelevel": with 4 stored, tiles 1 to 4 are open, which are Game1, Game12, Game40
// and Game2. Moving a row therefore changes which puzzles an existing save opens, and a row
// inserted in the middle shifts the levels after it.
void installNavigation() {
    // The two callbacks capture nothing and do their work only when called. That lets
    // GameApp::launch call this first, before it has set a host: ZoEngine::moreGame is reached
    // later, when a row has no scene to show. The menu callback likewise makes a new scene on each
    // call instead of keeping one from start-up.
    ScreenManager::getInstance()->install({kListGameBrinmoor, [] { return MainMenu::createScene(); },
                                           [] { ZoEngine::moreGame(); }});
}
