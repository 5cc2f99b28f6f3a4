/*
 * Stores and restores session dictionaries for the usage logs and finds the screen on display.
 * Writing archives first and scrambles second, so reading undoes the two steps in the opposite
 * order. Failures on the reading side end in an empty array, which callers can't tell from a log
 * without sessions.
 */
#include "Class/RUXI-Common/Statistics/StatGatherLog.h"

#include "Platform/UI/SideMenuController.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/KeyedArchive.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/NSData+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyPath.h"

namespace StatGatherLog {

// Returns false before touching the file when archiving fails, so an earlier log stays in place.
// GatherLogBody's save ignores the result.
bool writeSessions(const std::string& path, const fnd::Array& sessionDicts) {
  std::optional<fnd::Bytes> data = fnd::archivedData(fnd::Value(sessionDicts));
  if (!data) return false;
  return fnd::FileManager::writeFile(path, NSDataTools::dataByEncrypting(*data), true);
}

fnd::Array readSessions(const std::string& path) {
  std::optional<fnd::Bytes> data = fnd::FileManager::readFile(path);
  if (!data) return {};
  fnd::Value root = fnd::unarchiveData(NSDataTools::dataByDecrypting(*data));
  if (const fnd::Array* sessions = root.arrayPtr()) return *sessions;
  return {};
}

std::shared_ptr<ui::ViewController> visibleViewController() {
  auto window = ui::Application::shared().keyWindow();
  if (!window) return nullptr;
  std::shared_ptr<ui::ViewController> root = ui::contentRootViewController(*window);
  // The application's navigation container answers with its visible screen.
  if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root)) {
    // The container's answer is returned as it is; the walk below is only for other roots.
    return navigation->visibleViewController();
  }
  // Follows the chain of presented screens to its end: a root presenting A, which presents B,
  // gives B. A null root skips the loop and is returned as null.
  std::shared_ptr<ui::ViewController> vc = root;
  while (vc && vc->presentedViewController()) vc = vc->presentedViewController();
  return vc;
}

std::string documentPath(const std::string& fileName) {
  return NSStringVyPath::filePathOfDocumentFolderWithName(fileName);
}

void removeFile(const std::string& path) { fnd::FileManager::removeItem(path); }

}  // namespace StatGatherLog
