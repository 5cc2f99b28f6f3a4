// Device facts of the main screens and the application's storage.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace UIDeviceRUXI {

// The main tab container's height: screen height less the status and
// navigation bars (and the tab bar before system 7).
double screenHeightForMainTabView();
// A new random UUID text on every call.
std::string ruxiUuid();
// Size and free space of the file system holding the application's home; nil
// when the system cannot tell.
std::optional<uint64_t> totalDiskSpace();
std::optional<uint64_t> freeDiskSpace();

}  // namespace UIDeviceRUXI
