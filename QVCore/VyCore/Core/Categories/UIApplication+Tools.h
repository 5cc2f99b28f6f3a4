// The application's version texts and push token text.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/Value.h"

namespace ui {
class Window;
}

namespace UIApplicationTools {

// The main bundle's "CFBundleShortVersionString".
std::string appVersion();
// appVersion() followed by "(0)": 5.1 gives 5.1(0).
std::string wholeAppVersion();
// The token's bytes as lower-case hexadecimal, two digits a byte, no separators.
std::string apnsTokenWithRawDeviceToken(const fnd::Bytes& token);

// The application delegate's window (the key window while no delegate gives
// one); nil without either.
std::shared_ptr<ui::Window> delegateWindow();

}  // namespace UIApplicationTools
