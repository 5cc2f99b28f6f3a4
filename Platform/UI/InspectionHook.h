// InspectionHook: lets a test that drives the program's real window from the
// outside ask what the window shows. Off unless the environment variable
// RUXI_INSPECT_SOCKET names a Unix socket path: the program then listens there
// on a thread of its own, and each connection asks one question (a line) and
// reads the answer (lines, ending with "end"):
//
//   probe          "ok <background work in flight> <1 when the window has
//                  the pointer, else 0> <held> <moving>", answered by the main
//                  loop (the asker times the round trip: a loop that does not
//                  answer is a loop that does not handle input either); the
//                  work counts what ends (requests, downloads, decoding), not
//                  an open sound card. <held>: the seconds the main loop took
//                  to take the question up, less the time its thread waited
//                  for a processor (a machine too loaded to run it is not a
//                  loop that holds its input). <moving>: 1 while the screen
//                  moves on its own (an animation runs, a list coasts)
//   views          the screen as a person could tap it:
//                    controller <class of the top screen>
//                    stack <n>                     how deep the screens stand: every screen
//                                                  presented and every screen on a navigation
//                                                  stack (a push or a presentation adds, a
//                                                  screen closing itself takes away)
//                    undrawn <class>               the top screen is asked for (presented,
//                                                  pushed, selected) but its view is not on
//                                                  the window
//                    moving <0|1>                  as the probe's
//                    toast <alpha> <shrinking> <x> <y> <w> <h> <text>
//                                                  a toast asked for and not gone yet (the
//                                                  program's toast centre says so, when it
//                                                  registered): its alpha as drawn (0 when
//                                                  not on the window), 1 once it shrinks away
//                                                  (its fade-out), its box in window points
//                                                  and the text asked for
//                    alert <drawn> <x> <y> <w> <h> <title> | <message>
//                                                  an alert that shows: drawn 0 when its box
//                                                  is not on the window (or hidden there), its
//                                                  box in window points (its buttons are views)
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
//   toast          the views' moving, toast and alert lines alone
//   render <path>  writes the key window's frame as the window host draws it (a PNG
//                  at the screen's scale) and answers "ok"
//   text-drawing <path> <x> <y> <w> <h> <text>
//                  the program's own drawing of a text it shows, to compare with the
//                  window: the first view drawn on the window showing exactly the text
//                  (a label, a button's title, a text field or text view; else the
//                  shortest one holding it), its box's middle in the area given in
//                  window points (anywhere when <w> is 0), is found, and the frame is rendered (scale
//                  2) as it stands and with that view hidden, each cut to the view's
//                  visible box, to <path>.shown.png and <path>.hidden.png; answers "ok
//                  <x> <y> <w> <h> <class>" (the box in whole window points), or "none"
//   toast-drawing <path> <text>
//                  the toast centre's own drawing of the text: the frame rendered
//                  (scale 2) with a toast of that text whole where the centre puts
//                  toasts (in place of the toast showing, if any), cut to its box, to
//                  <path>; answers "ok <x> <y> <w> <h>" (the box in whole window
//                  points), or "none" when no toast centre registered
//
// A question waits for the main loop at most 30 s; a loop that has not
// answered by then gets "timeout".
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {

class View;

class InspectionHook {
 public:
  // Starts listening when RUXI_INSPECT_SOCKET is set; does nothing otherwise.
  static void startFromEnvironment();

  // What the program's toast centre shows; the program tells the hook (the
  // platform has no toasts of its own). Main thread only.
  struct Toast {
    bool asked = false;          // a toast was asked for and has not gone yet
    std::string text;            // the text asked for
    std::shared_ptr<View> view;  // the view it shows in
  };
  struct ToastSource {
    std::function<Toast()> current;
    // A fresh toast view of the text, framed where the centre puts a toast
    // now, as the centre draws it whole (faded in, unscaled).
    std::function<std::shared_ptr<View>(const std::string& text)> drawing;
  };
  static void setToastSource(ToastSource source);
};

}  // namespace ui
