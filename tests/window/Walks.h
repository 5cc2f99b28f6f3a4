// Walks several window tests share, made as a person makes them: taps on what
// the inspection hook lists and text typed through the X server.
#pragma once

#include <string>
#include <vector>

#include "tests/window/WindowDriver.h"

namespace devservertest {
class DevServerProcess;
}

namespace windowtest {

// The main tabs' buttons, left to right (home, publish, own); empty when the tab bar is not shown.
std::vector<ShownView> tabButtons(const ScreenState& state);

// The rating prompt's button that puts it off.
inline constexpr char kRatingLater[] = "😟残忍拒绝，下次再说";

// Until the main tabs' three buttons take taps, a rating prompt that comes
// over them meanwhile put off by its 残忍拒绝 as a person would; "" or what
// went wrong.
std::string waitForMainTabs(WindowDriver& client, double budget = kBudget);

// The rating prompt a fresh installation shows over the main tabs when they
// appear (at launch, or when a screen covering them goes) takes every tap
// first: once the window is at rest, a prompt shown is put off by its
// 残忍拒绝 button, as a person would. "" or what went wrong.
std::string putOffRatingPrompt(WindowDriver& client);

// A fresh installation's first sight of the main tabs: waits for the rating
// prompt over them and puts it off by its drawn 残忍拒绝 button. "" or what
// went wrong.
std::string answerRatingPrompt(WindowDriver& client);

// Taps the main tab (0 home, 1 publish, 2 own) once the tab bar shows, a
// rating prompt over it put off first; "" or what went wrong.
std::string tapTab(WindowDriver& client, size_t index);

// The login screen opened from the own tab's placeholder (立即登录), signed
// out; "" or what went wrong.
std::string openLoginByTaps(WindowDriver& client);

// Signs in from the own tab's placeholder: 立即登录, the number and the
// password typed into their fields, 登录; done when the service gave the
// account a token and the own tab no longer offers to sign in. "" or what
// went wrong (with the screen as the hook saw it).
std::string signInByTaps(WindowDriver& client, const devservertest::DevServerProcess& service,
                         const std::string& mobile, const std::string& password);

}  // namespace windowtest
