/*
 * Feeds Game6's rules this level's data, and extends its jug so each volume the level sets also
 * updates a number.
 */
#include "puzzles/frogs_jugs/Game27.h"

#include "engine/base/Log.h"
#include "engine/text/Label.h"

namespace {

// Pour 13 leaves 6, 2, 8: the large jug holds 8, with one pour to spare.
constexpr JugPour kWorkedAnswer27[] = {{2, 0}, {0, 1}, {2, 0}, {0, 1}, {1, 2}, {0, 1}, {2, 0},
                                       {0, 1}, {2, 0}, {0, 1}, {1, 2}, {0, 1}, {2, 0}};

}  // namespace

// The last jug is the one JugRack starts full; a capacity absent from kSizes makes Item6::init
// fail.
const JugLevel Game27::kLevel = {{{6, 11, 16}, 8, 14}, "gameLayer/help_27.png", "Dapan27", kWorkedAnswer27};

bool Item27::init(GameScr* game, int capacity) {
    if (!Item6::init(game, capacity)) return false;
    m_volumeLabel = ferry::Label::createWithBMFont(kVolumeFont, "0");
    if (m_volumeLabel) {
        // The size comes from the picture Item6::init loaded, so the base must run first.
        const ferry::Size& box = getContentSize();
        m_volumeLabel->setAnchorPoint({0.5f, 0});
        m_volumeLabel->setPosition(box.width / 2, box.height);
        addChild(m_volumeLabel);
    }
    return true;
}

void Item27::setVolume(int volume) {
    // Without a label the liquid still updates.
    if (m_volumeLabel) m_volumeLabel->setString(ferry::format("%d", volume));
    Item6::setVolume(volume);
}
