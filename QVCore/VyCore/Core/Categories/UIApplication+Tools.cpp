/*
 * Gives the application's version texts, its push token as text and its main window. Each answer
 * is fetched anew from the bundle, the token helper or the shared application, so nothing is
 * cached here.
 */
#include "QVCore/VyCore/Core/Categories/UIApplication+Tools.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/NSData+APNS.h"

namespace UIApplicationTools {

std::string appVersion() { return fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey); }

std::string wholeAppVersion() { return fnd::format("%@(0)", appVersion()); }

std::string apnsTokenWithRawDeviceToken(const fnd::Bytes& token) { return NSDataAPNS::apnsToken(token); }

std::shared_ptr<ui::Window> delegateWindow() {
  auto& app = ui::Application::shared();
  // A delegate may exist without a window yet; that case also falls through to the key window.
  if (const auto& delegate = app.delegate())
    if (auto window = delegate->window()) return window;
  return app.keyWindow();
}

}  // namespace UIApplicationTools
