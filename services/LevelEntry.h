// LevelEntry: one row of the level table (app/LevelTable.h), as scene switching sees it: the picture the level
// grid shows and the factory that builds the level's scene. A row whose factory gives no scene opens the host's
// more-games page.
#pragma once

#include <functional>
#include <string>

#include "engine/base/Log.h"
#include "engine/scene/Scene.h"

struct LevelEntry {
    std::string chapterPicture;                  // under "selectChapter/"
    std::function<ferry::Scene*()> factory;      // a fresh scene holding the puzzle layer, or null
};

constexpr int kLevelCount = 43;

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

// The factory of a row whose puzzle builds its scene itself (a level of stages has its own scene builder).
template <ferry::Scene* (*Build)()>
ferry::Scene* sceneBuiltBy() {
    ferry::Scene* scene = Build();
    if (!scene) ferry::log("a puzzle scene failed to build; its level stays closed");
    return scene;
}

// The factory of a row whose puzzle is not in the game yet.
inline ferry::Scene* notBuiltYet() { return nullptr; }
