// InspectionHook: lets a test that drives the program's real window from the
// outside ask what the window shows. Off unless the environment variable
// RUXI_INSPECT_SOCKET names a Unix socket path: the program then listens there
// on a thread of its own, and each connection asks one question (a line) and
// reads the answer (lines, ending with "end"):
//
//   probe          "ok <background work in flight> <1 when the window has
//                  the pointer, else 0>", answered by the main loop (the asker times the round trip: a loop that does not
//                  answer is a loop that does not handle input either); the work counts what ends
//                  (requests, downloads, decoding), not an open sound card
//   views          the screen as a person could tap it:
//                    controller <class of the top screen>
//                    stack <n>                     how deep the screens stand: every screen
//                                                  presented and every screen on a navigation
//                                                  stack (a push or a presentation adds, a
//                                                  screen closing itself takes away)
//                    undrawn <class>               the top screen is asked for (presented,
//                                                  pushed, selected) but its view is not on
//                                                  the window
//                    shown <class>                 every controller shown, one a line (in the
//                                                  controllers' tree, or holding a view shown)
//                    responder <class>             the first responder, when any
//                    view <x> <y> <w> <h> <kind> <class> <text>
//                                                  a view a tap reaches: its visible
//                                                  part in window points, its kind
//                                                  (control, cell, tap, text: a text
//                                                  view typing goes to), its class and
//                                                  the texts it shows (may be empty)
//                    icon <digest>                 after a button's view line: its picture
//                                                  (a digest of its pixels), so that icons
//                                                  without a text are told apart (a
//                                                  profile's settings and another's menu
//                                                  stand in the same place)
//                    outside <x> <y> <w> <h> <class> <text>
//                                                  a label whose drawn text leaves the window
//                                                  and its screen (a screen slid aside
//                                                  takes its labels along)
//   render <path>  writes the key window's frame as the window host draws it (a PNG
//                  at the screen's scale) and answers "ok"
//
// A question waits for the main loop at most 30 s; a loop that has not
// answered by then gets "timeout".
#pragma once

namespace ui {

class InspectionHook {
 public:
  // Starts listening when RUXI_INSPECT_SOCKET is set; does nothing otherwise.
  static void startFromEnvironment();
};

}  // namespace ui
