// BankPiece: a crossing piece that starts on the right bank. It loads its picture, belongs to its puzzle, hears
// taps, carries its tag and knows its place on each bank; the concrete piece adds only its own attack and
// vanishing animations. Most crossing levels build their pieces this way.
#pragma once

#include <new>
#include <utility>

#include "framework/Item.h"

class BankPiece : public Item {
public:
    struct Setup {
        const char* picture;
        int tag;
        ferry::Vec2 right;   // start and right-bank place
        ferry::Vec2 left;    // left-bank place
    };

protected:
    BankPiece() = default;
    bool initPiece(GameScr* game, const Setup& setup);
    // Allocates a piece of class P, runs its init(args...), and hands it to the release pool (null on failure).
    template <class P, class... Args>
    static P* createPiece(Args&&... args) {
        P* piece = new (std::nothrow) P();
        if (piece && piece->init(std::forward<Args>(args)...)) {
            piece->autorelease();
            return piece;
        }
        delete piece;
        return nullptr;
    }
};
