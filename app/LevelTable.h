// The level table: for each level index 0..42, the picture the level grid shows and the factory that builds
// the level's scene. Indices 1..38 are the puzzles; the others open the host's more-games page, and so does
// any row whose factory gives no scene.
//
// Adding a puzzle is one line here: replace its row's `notBuiltYet` by `sceneOf<GameN>` (and include the
// class in LevelTable.cpp). Until then the row behaves like a more-games row.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

struct LevelEntry {
    std::string chapterPicture;                  // under "selectChapter/"
    std::function<ferry::Scene*()> factory;      // a fresh scene holding the puzzle layer, or null
};

constexpr int kLevelCount = 43;
extern const std::array<LevelEntry, kLevelCount> kListGameBrinmoor;

// The factory of a puzzle row: an empty scene with the puzzle's layer as its only child.
template <class Puzzle>
ferry::Scene* sceneOf() {
    Puzzle* layer = Puzzle::create();
    if (!layer) {
        ferry::log("a puzzle layer failed to build; its level stays closed");
        return nullptr;
    }
    ferry::Scene* scene = ferry::Scene::create();
    scene->addChild(layer);
    return scene;
}

// The factory of a row whose puzzle is not in the game yet.
inline ferry::Scene* notBuiltYet() { return nullptr; }
