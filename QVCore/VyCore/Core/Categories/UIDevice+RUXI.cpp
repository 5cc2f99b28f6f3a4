/*
 * Computes the main tab height and the size of the home's file system, which is queried again on
 * each call.
 */
#include "QVCore/VyCore/Core/Categories/UIDevice+RUXI.h"

#include <sys/statvfs.h>

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Crypto.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

namespace UIDeviceRUXI {

namespace {

std::optional<struct statvfs> homeFileSystem() {
  struct statvfs st {};
  if (statvfs(fnd::AppHome::root().c_str(), &st) != 0) return std::nullopt;
  return st;
}

}  // namespace

// A 568-point screen gives 504, or 454 before system 7.
double screenHeightForMainTabView() {
  const double height = UIDeviceFWAdditions::screenHeightWithNavigationBarHidden(false);
  return UIDeviceTools::below7() ? height - 50 : height;
}

std::string ruxiUuid() { return fnd::uuidString(); }

std::optional<uint64_t> totalDiskSpace() {
  std::optional<struct statvfs> st = homeFileSystem();
  if (!st) return std::nullopt;
  // Widened before multiplying, so large disks do not overflow a narrower block count.
  return static_cast<uint64_t>(st->f_blocks) * st->f_frsize;
}

std::optional<uint64_t> freeDiskSpace() {
  std::optional<struct statvfs> st = homeFileSystem();
  if (!st) return std::nullopt;
  // f_bavail leaves out blocks reserved for privileged processes.
  return static_cast<uint64_t>(st->f_bavail) * st->f_frsize;
}

}  // namespace UIDeviceRUXI
