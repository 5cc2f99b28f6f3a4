// DrawnToast: the toast as the window draws it, for tests that check what a
// person sees rather than the centre's log of what it was asked to show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ui {
class Window;
}

namespace testsupport {

// Runs the main loop until the toast showing (or the next one asked for) is
// drawn whole in its window: faded in and not yet fading out. False when none
// came within 30 s of the clock. A test that reads a toast in a render()
// waits for this first: the toast fades in over a fraction of a second.
bool toastFullyShown();
// The pixels of the toast box once it is fully shown in the window (half-point
// steps, rendered at scale 2); empty when no toast came within 30 s of the clock.
std::vector<uint32_t> shownToast(ui::Window& window);
// Waits for the toast showing to go, and past the centre's one-second guard
// against repeating a message.
void toastsDone();
// The pixels the toast centre itself draws for this text, to compare with
// what a screen showed.
std::vector<uint32_t> toastOf(ui::Window& window, const std::string& text);

}  // namespace testsupport
