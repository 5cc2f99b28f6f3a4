/*
 * Polls the process's memory use from a repeating main-loop timer and passes a warning to the
 * application when it exceeds a limit. Each tick runs check(), which compares footprint() with
 * footprintLimit() and uses lastWarning_ to space out repeats. The reset hook at the end returns
 * the shared monitor to its first state.
 */
#include "Platform/UI/MemoryWarningMonitor.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"

namespace ui {

namespace {

// Resident pages less those backed by files (/proc/self/statm: size, resident,
// shared, ...), in bytes.
uint64_t processFootprint() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long long size = 0, resident = 0, shared = 0;
  const int read = std::fscanf(f, "%llu %llu %llu", &size, &resident, &shared);
  std::fclose(f);
  // The subtraction below is unsigned, so shared above resident would wrap to a huge value.
  // Returning 0 instead makes check() see a footprint within the limit.
  if (read != 3 || shared > resident) return 0;
  const long page = ::sysconf(_SC_PAGESIZE);
  return (resident - shared) * static_cast<uint64_t>(page > 0 ? page : 4096);
}

}  // namespace

MemoryWarningMonitor& MemoryWarningMonitor::shared() {
  static MemoryWarningMonitor* monitor = new MemoryWarningMonitor();  // lives for the process
  return *monitor;
}

uint64_t MemoryWarningMonitor::footprintLimit() const {
  if (limit_) return *limit_;
  if (const char* env = std::getenv("RUXI_MEMORY_LIMIT_MB"); env && *env) {
    char* end = nullptr;
    const unsigned long long megabytes = std::strtoull(env, &end, 10);
    // The whole string must be a number, so "512" gives 536870912 bytes while "512MB" falls
    // through to the default. The bound keeps the shift within 64 bits.
    if (end != env && *end == '\0' && megabytes < (uint64_t{1} << 40)) return megabytes << 20;
  }
  return kDefaultFootprintLimit;
}

void MemoryWarningMonitor::setFootprintLimit(std::optional<uint64_t> bytes) { limit_ = bytes; }

uint64_t MemoryWarningMonitor::footprint() const { return reader_ ? reader_() : processFootprint(); }

void MemoryWarningMonitor::setFootprintReader(std::function<uint64_t()> reader) { reader_ = std::move(reader); }

void MemoryWarningMonitor::start() {
  fnd::assertMainThread();
  if (timer_) return;
  timer_ = fnd::RunLoop::main().scheduleTimer(kCheckInterval, true, [](fnd::Timer&) { shared().check(); });
}

void MemoryWarningMonitor::stop() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

bool MemoryWarningMonitor::check() {
  fnd::assertMainThread();
  const uint64_t limit = footprintLimit();
  if (limit == 0 || footprint() <= limit) {
    lastWarning_.reset();
    return false;
  }
  const double now = fnd::now();
  if (lastWarning_ && now - *lastWarning_ < kRepeatInterval) return false;
  // Stored before sending, so a check() made by a listener during the warning is held back by the
  // repeat interval.
  lastWarning_ = now;
  ++warningsSent_;
  Application::shared().sendMemoryWarning();
  return true;
}

void MemoryWarningMonitor::reset() {
  stop();
  limit_.reset();
  reader_ = nullptr;
  lastWarning_.reset();
  warningsSent_ = 0;
}

}  // namespace ui

RUXI_RESET_HOOK(MemoryWarningMonitor, 0) { ui::MemoryWarningMonitor::shared().reset(); }
