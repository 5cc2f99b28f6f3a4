// What the two second-family usage logs (QVHJStat, ZMStatManager) share: their
// files and the screen they ask on beginning and ending.
//
// A log file is the keyed archive of an array of session dictionaries, every
// byte scrambled with the program's one-byte XOR, written atomically. Each log
// has a file of its own in the Documents folder; "missuk" belongs to the
// statistics centre.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/Value.h"

namespace ui {
class ViewController;
}

namespace StatGatherLog {

bool writeSessions(const std::string& path, const fnd::Array& sessionDicts);
// The session dictionaries of the file; empty when it is missing or unreadable.
fnd::Array readSessions(const std::string& path);

// The visible screen of the application's window: the visible screen of its
// navigation container, or the root screen and what it presents; nil when
// there is none.
std::shared_ptr<ui::ViewController> visibleViewController();

}  // namespace StatGatherLog
