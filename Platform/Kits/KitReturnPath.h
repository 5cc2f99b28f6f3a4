// KitReturnPath: how an outside app comes back to this program. On the phone
// the microblog, QQ and WeChat apps answer an authorisation by opening a URL
// of this program, which the application hands to the kit concerned. The kit
// stand-ins that play those apps deliver their answer the same way: the URL
// (and the identifier of the app that opened it) reaches the handler the
// program installed, on the main queue, in a later turn.
//
// Threading: any thread; the handler runs on the main thread.
#pragma once

#include <functional>
#include <string>

namespace kits {

using ReturnURLHandler = std::function<void(const std::string& url, const std::string& sourceApplication)>;

// The program's URL handling (the application delegate installs it at launch).
void setReturnURLHandler(ReturnURLHandler handler);
bool hasReturnURLHandler();
// Posts the URL to the handler on the main queue; dropped when no handler is
// installed by then (as a URL no program claims).
void returnToProgram(const std::string& url, const std::string& sourceApplication);

}  // namespace kits
