/*
 * Names, reads and writes small files that belong to the signed-in user. A path is built from a
 * name and the id given by fileNameUserId(), and an empty path is the common sign of refusal that
 * the readers and writers check before touching a file. Values pass through logFileBytes() on the
 * way out and, for lists, through readLogFileList() on the way in, which checks the kind. The user
 * id is fetched anew for each path, so after a change of account the same name leads to another
 * file.
 */
#include "Class/RUXI-network/WebServicesCore/QVUserLogFiles.h"

#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/Strings.h"
#include "QVCore/VyCore/Core/LOG.h"

std::string QVUserLogFiles::cachesLogFolder() {
  return fnd::AppHome::cachesPath() + "/" + fnd::Bundle::main().bundleIdentifier() + ".caches";
}

std::optional<std::string> QVUserLogFiles::fileNameUserId() {
  auto uid = WSQVAccountItem::getInstance()->uid();
  if (!uid || uid->empty()) return std::nullopt;
  // Only ASCII letters and digits pass, so separators and dots cannot get into a path: "a1B2" is
  // accepted, "7/x" is not.
  for (char c : *uid) {
    const bool plain = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!plain) {
      // Logs the length and not the id itself.
      LOG::error("App", "a user id that is not a plain token names no file (%@ characters)",
                 static_cast<int64_t>(uid->size()));
      return std::nullopt;
    }
  }
  return uid;
}

// Building the path has a side effect: the folder is created when missing, even if the caller only
// wants to read. The checks come first, so a refused name or id creates nothing.
std::string QVUserLogFiles::cachesLogFilePath(const std::string& name) {
  auto uid = fileNameUserId();
  // The name is checked joined with the id, because that is the component that ends up on disk.
  if (!uid || !fnd::isSafePathComponent(name + *uid)) return "";
  const std::string folder = cachesLogFolder();
  if (!fnd::FileManager::isDirectory(folder)) fnd::FileManager::createDirectory(folder, true);
  return folder + "/" + name + *uid;
}

// Unlike the caches variant this creates no folder; writeDataToDocumentsLogFile does that before
// it writes.
std::string QVUserLogFiles::documentsLogFilePathWithFileName(const std::string& name) {
  auto uid = fileNameUserId();
  if (!uid || !fnd::isSafePathComponent(name + *uid)) return "";
  return fnd::AppHome::documentsPath() + "/" + name + *uid;
}

// For folder "pics", file "a" and id "42" the result is Caches/pics/a42 with the id and
// Caches/pics/a without it. With no file the id follows the folder name directly, giving
// Caches/pics42.
std::string QVUserLogFiles::cachesFilePathWithFolderNameFileNameAppendUserId(const std::string& folder,
                                                                             const std::string& file,
                                                                             bool appendUserId) {
  if (folder.empty() && file.empty()) return "";
  const std::string caches = fnd::AppHome::cachesPath();
  // Returns before the id is looked up, so appendUserId has no effect without a folder.
  if (folder.empty()) return fnd::isSafePathComponent(file) ? caches + "/" + file : "";
  std::optional<std::string> uid;
  if (appendUserId) {
    uid = fileNameUserId();
    // Gives up before the folder is made, so a signed-out call leaves nothing on disk.
    if (!uid) return "";
  }
  if (!fnd::isSafePathComponent(folder)) return "";
  const std::string dir = caches + "/" + folder;
  if (!fnd::FileManager::isDirectory(dir)) fnd::FileManager::createDirectory(dir, true);
  if (file.empty()) return uid ? dir + *uid : dir;
  std::string last = file + uid.value_or("");
  if (!fnd::isSafePathComponent(last)) return "";
  return dir + "/" + last;
}

std::string QVUserLogFiles::tempFolder() {
  const std::string path = fnd::appendPathComponent(fnd::FileManager::temporaryDirectory(), "Incomplete");
  // Creation is tried only when the folder is not there yet; an existing one, with its contents,
  // is returned as it is.
  if (!fnd::FileManager::isDirectory(path) && !fnd::FileManager::createDirectory(path, true)) return "";
  return path;
}

namespace {

// The bytes a log file holds for a value: raw bytes, a string's UTF-8, a
// property list of an array or dictionary; nil for anything else.
std::optional<fnd::Bytes> logFileBytes(const fnd::Value& data) {
  if (const fnd::Bytes* raw = data.dataPtr()) return *raw;
  if (const std::string* text = data.stringPtr()) return fnd::Bytes(text->begin(), text->end());
  if (data.isArray() || data.isDict()) return fnd::writePropertyList(data);
  return std::nullopt;
}

// The last argument asks for an atomic write, so a failure midway does not leave a half-written
// file in place of the old one.
bool writeLogFile(const fnd::Value& data, const std::string& path) {
  if (path.empty()) return false;
  auto bytes = logFileBytes(data);
  if (!bytes) return false;
  return fnd::FileManager::writeFile(path, *bytes, true);
}

// The property list of the file when it is of the kind asked for; nil otherwise.
fnd::Value readLogFileList(const std::string& path, bool array) {
  if (path.empty() || !fnd::FileManager::fileExists(path)) return {};
  fnd::Value v = fnd::readPropertyListFile(path);
  // A list of the wrong kind is dropped here, so callers get either the kind they asked for or
  // nil.
  if (array ? !v.isArray() : !v.isDict()) return {};
  return v;
}

}  // namespace

std::optional<fnd::Bytes> QVUserLogFiles::dataReadFromCachesLogFile(const std::string& name) {
  std::string path = cachesLogFilePath(name);
  // The empty path covers a missing or unusable user id; a file that was never written gives the
  // same nil.
  if (path.empty() || !fnd::FileManager::fileExists(path)) return std::nullopt;
  return fnd::FileManager::readFile(path);
}

fnd::Value QVUserLogFiles::arrayReadFromCachesLogFile(const std::string& name) {
  return readLogFileList(cachesLogFilePath(name), true);
}

fnd::Value QVUserLogFiles::dictReadFromCachesLogFile(const std::string& name) {
  return readLogFileList(cachesLogFilePath(name), false);
}

fnd::Value QVUserLogFiles::arrayReadFromDocumentsLogFile(const std::string& name) {
  return readLogFileList(documentsLogFilePathWithFileName(name), true);
}

bool QVUserLogFiles::writeDataToCachesLogFile(const fnd::Value& data, const std::string& name) {
  // Tested before the path is built, because cachesLogFilePath() may create the folder; a value
  // that cannot be stored thus changes nothing on disk. The bytes are made again in
  // writeLogFile(), so a large list is encoded twice.
  if (!logFileBytes(data)) return false;
  return writeLogFile(data, cachesLogFilePath(name));
}

bool QVUserLogFiles::writeDataToDocumentsLogFile(const fnd::Value& data, const std::string& name) {
  if (!logFileBytes(data)) return false;
  const std::string path = documentsLogFilePathWithFileName(name);
  if (path.empty()) return false;
  // Comes after the path check, so the folder is not created for a write that has no usable user
  // id or name.
  if (!fnd::FileManager::isDirectory(fnd::AppHome::documentsPath()))
    fnd::FileManager::createDirectory(fnd::AppHome::documentsPath(), true);
  return writeLogFile(data, path);
}
