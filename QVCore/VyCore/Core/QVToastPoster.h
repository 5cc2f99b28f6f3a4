// QVToastPoster: the toast the parts below the screens post (an unreadable
// photo, a failed cache file, a refused reply): a message handed to the poster
// the toast category (UIAlertView+RUXI) installs as the program loads, so it
// shows as every screen's toasts do. With no poster installed (a program that
// links no toast centre) the message is logged.
#pragma once

#include <functional>
#include <string>

namespace QVToastPoster {

using Poster = std::function<void(const std::string& message)>;

// The one poster (a second install replaces the first).
void install(Poster poster);
// Posts the message, unchanged, through the installed poster.
void post(const std::string& message);

}  // namespace QVToastPoster
