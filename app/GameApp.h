// GameApp: what the game does when the application starts, goes to the background and comes back.
#pragma once

#include <cstdint>
#include <optional>

class GameApp {
public:
    struct LaunchOptions {
        std::optional<uint64_t> seed;   // --seed; the current time when absent
        bool headless = false;          // no desktop to open links on
    };
    // The start-up sequence, once. Installs the desktop host unless a host is already installed (tests).
    static bool launch(const LaunchOptions& options);
    static void enterBackground();      // stops the frame loop and pauses the music channel
    static void enterForeground();
};
