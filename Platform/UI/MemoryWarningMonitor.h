// MemoryWarningMonitor: the platform's memory warnings. While it runs, it reads
// the process's footprint once a second on the main loop's clock: the memory the
// process itself has written (resident anonymous pages), not the pages of the
// files it maps. When the footprint passes the limit it sends the application a
// memory warning (Application::sendMemoryWarning: the delegate's
// applicationDidReceiveMemoryWarning, then the notification), and again every
// 10 s while the footprint stays above, so the caches that listen let go of
// what they hold. A footprint that falls back under the limit and passes it
// again is warned of at once.
//
// The limit is a setting: setFootprintLimit(), else the environment variable
// RUXI_MEMORY_LIMIT_MB, else 512 MiB; a limit of 0 sends no warnings. The
// program starts the monitor after launching.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace fnd {
class Timer;
}

namespace ui {

class MemoryWarningMonitor {
 public:
  static constexpr uint64_t kDefaultFootprintLimit = uint64_t{512} << 20;
  static constexpr double kCheckInterval = 1.0;
  static constexpr double kRepeatInterval = 10.0;

  static MemoryWarningMonitor& shared();

  uint64_t footprintLimit() const;
  // nullopt goes back to the environment's limit (or the default).
  void setFootprintLimit(std::optional<uint64_t> bytes);

  // The process's footprint now, in bytes (0 when it cannot be read).
  uint64_t footprint() const;
  // Where footprints are read from (tests); nullptr: the process's own.
  void setFootprintReader(std::function<uint64_t()> reader);

  void start();
  void stop();
  bool isRunning() const { return timer_ != nullptr; }
  // One check now: true when it sent a warning.
  bool check();
  int warningsSent() const { return warningsSent_; }

  // Back to the first state: stopped, the process's own footprint, the
  // configured limit, no warnings sent.
  void reset();

 private:
  MemoryWarningMonitor() = default;
  std::optional<uint64_t> limit_;
  std::function<uint64_t()> reader_;
  std::shared_ptr<fnd::Timer> timer_;
  std::optional<double> lastWarning_;  // while above the limit
  int warningsSent_ = 0;
};

}  // namespace ui
