// UIViewController(Stat): screen hooks of the usage log that do nothing.
#pragma once

namespace ui {
class ViewController;
}

namespace UIViewControllerStat {

inline void screenLoadView(ui::ViewController&) {}
inline void screenWillAppear(ui::ViewController&) {}

}  // namespace UIViewControllerStat
