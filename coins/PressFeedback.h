// PressFeedback: how every dialog button of the coin screens answers a press: the click and a scale of 1.05
// while pressed, back to 1.0 when the finger moves off or the press is cancelled, and the action on release.
#pragma once

#include <functional>

namespace ferry::ui {
class Button;
}

// `scale` is how far the button grows while pressed (the ranking board uses 1.1).
void givePressFeedback(ferry::ui::Button* button, std::function<void()> onRelease, float scale = 1.05f);
