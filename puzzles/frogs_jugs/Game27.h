// Game27: the water jugs again (level index 25), with jugs of 6, 11 and 16 litres, the 16-litre one full, and
// 8 litres to measure within 14 pours. The puzzle is Game6's, played with this level's jug set; its jugs also
// show their volume as a number above the glass.
#pragma once

#include "puzzles/frogs_jugs/Game6.h"

// A jug with its volume written above it.
class Item27 : public Item6 {
public:
    static constexpr const char* kVolumeFont = "fonts/bule112.fnt";

    static Item27* create(GameScr* game, int capacity) { return createJug<Item27>(game, capacity); }
    bool init(GameScr* game, int capacity) override;
    void setVolume(int volume) override;   // the number first, then the liquid
    ferry::Label* getVolumeLabel() const { return m_volumeLabel; }

protected:
    Item27() = default;
    friend class Item6;

private:
    ferry::Label* m_volumeLabel = nullptr;   // a child, on the glass's rim
};

class Game27 : public Game6 {
public:
    GAMESCR_CREATE_FUNC(Game27)

    static const JugLevel kLevel;

protected:
    Game27() : Game6(kLevel) {}
    Item6* createJug(int capacity) override { return Item27::create(this, capacity); }
};
