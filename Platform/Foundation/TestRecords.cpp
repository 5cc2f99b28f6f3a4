/*
 * Keeps one process-wide flag in an atomic, so threads may read and set it without a lock; relaxed
 * order synchronises no other memory.
 */
#include "Platform/Foundation/TestRecords.h"

#include <atomic>

#include "Platform/Foundation/ResetHooks.h"

namespace fnd {

namespace {
std::atomic<bool> gKeepsTestRecords{false};
}  // namespace

bool keepsTestRecords() { return gKeepsTestRecords.load(std::memory_order_relaxed); }
void setKeepsTestRecords(bool keep) { gKeepsTestRecords.store(keep, std::memory_order_relaxed); }

}  // namespace fnd

RUXI_STATELESS(TestRecordsSwitch, "set by a program's main; a test that changes it puts it back (TestRecordsScope)");
