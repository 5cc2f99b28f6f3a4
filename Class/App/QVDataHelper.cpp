#include "Class/App/QVDataHelper.h"

#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"

namespace {

// In memory only, main thread.
int64_t gDataHelperSuggestCount = 0;
bool gDataHelperFirstTimeBind = false;

std::string cachesLogFolder() {
  return fnd::AppHome::cachesPath() + "/" + fnd::Bundle::main().bundleIdentifier() + ".caches";
}

uint64_t gQVDataHelperTimelineCount = 0;

}  // namespace

uint64_t QVDataHelper::timelineCount() { return gQVDataHelperTimelineCount; }

void QVDataHelper::setTimelineCount(uint64_t count) { gQVDataHelperTimelineCount = count; }

// Back to no unread posts and no account facts between tests.
RUXI_RESET_HOOK(QVDataHelperCounts, 10) {
  gQVDataHelperTimelineCount = 0;
  gDataHelperSuggestCount = 0;
  gDataHelperFirstTimeBind = false;
}

std::string QVDataHelper::cachesLogFilePath(const std::string& name) {
  // "%@%@" of the name and the id: nobody signed in reads as "(null)".
  std::string fileName = name + WSQVAccountItem::getInstance()->uid().value_or("(null)");
  if (!fnd::isSafePathComponent(fileName)) return "";
  return cachesLogFolder() + "/" + fileName;
}

std::optional<fnd::Bytes> QVDataHelper::dataReadFromCachesLogFile(const std::string& name) {
  std::string path = cachesLogFilePath(name);
  if (path.empty() || !fnd::FileManager::fileExists(path)) return std::nullopt;
  return fnd::FileManager::readFile(path);
}

bool QVDataHelper::writeDataToCachesLogFile(const fnd::Value& data, const std::string& name) {
  std::string path = cachesLogFilePath(name);
  if (path.empty()) return false;
  std::optional<fnd::Bytes> bytes;
  if (const fnd::Bytes* raw = data.dataPtr()) {
    bytes = *raw;
  } else if (data.isArray() || data.isDict()) {
    bytes = fnd::writePropertyList(data);
  }
  if (!bytes) return false;
  if (!fnd::FileManager::isDirectory(cachesLogFolder()) &&
      !fnd::FileManager::createDirectory(cachesLogFolder(), true)) {
    return false;
  }
  return fnd::FileManager::writeFile(path, *bytes, true);
}

int64_t QVDataHelper::suggestCount() { return gDataHelperSuggestCount; }
void QVDataHelper::setSuggestCount(int64_t count) { gDataHelperSuggestCount = count; }
bool QVDataHelper::firstTimeBind() { return gDataHelperFirstTimeBind; }
void QVDataHelper::setFirstTimeBind(bool firstTime) { gDataHelperFirstTimeBind = firstTime; }
