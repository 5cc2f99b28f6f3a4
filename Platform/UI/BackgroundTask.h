// Background-task continuation: a running piece of work asks the application
// for time to finish after the user leaves the app. The host never suspends
// the process, so granted time only ends when the host (or a test) says so
// with expireBackgroundTasks(), which runs every pending expiration handler.
//
// Threading: every function is safe from any thread; expiration handlers run
// on the thread that calls expireBackgroundTasks().
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace ui {

using BackgroundTaskIdentifier = int64_t;
inline constexpr BackgroundTaskIdentifier kInvalidBackgroundTask = 0;

// Whether the device runs work while the app is in the background (always).
bool isMultitaskingSupported();
BackgroundTaskIdentifier beginBackgroundTask(std::function<void()> expirationHandler);
// Ends the task; an unknown or invalid identifier does nothing.
void endBackgroundTask(BackgroundTaskIdentifier identifier);
size_t runningBackgroundTaskCount();
// The granted time is over: each running task's handler is called once.
void expireBackgroundTasks();

}  // namespace ui
