// DisplayConnection: the descriptor of the window system's connection behind
// an SDL window, for the main loop's one wait (kept apart from WindowHost: the
// window system's own headers define names that clash with ours).
#pragma once

struct SDL_Window;

namespace ui {

// The connection's socket, or -1 when the window is not on an X display.
int displayConnectionFd(SDL_Window* window);

}  // namespace ui
