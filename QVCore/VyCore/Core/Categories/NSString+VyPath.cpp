/*
 * Builds file paths by appending names to the application's Documents or Caches path. The folder
 * variants append twice, folder first, so "a" and "b" end in a, then b. The root is asked for
 * again on every call, and nothing is kept between calls.
 */
#include "QVCore/VyCore/Core/Categories/NSString+VyPath.h"

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Strings.h"

namespace NSStringVyPath {

std::string filePathOfDocumentFolderWithName(std::string_view name) {
  return fnd::appendPathComponent(fnd::AppHome::documentsPath(), name);
}

std::string filePathOfDocumentFolderWithFolderFileName(std::string_view folder, std::string_view fileName) {
  return fnd::appendPathComponent(fnd::appendPathComponent(fnd::AppHome::documentsPath(), folder), fileName);
}

std::string filePathOfCachesFolderWithName(std::string_view name) {
  return fnd::appendPathComponent(fnd::AppHome::cachesPath(), name);
}

std::string filePathOfCachesFolderWithFolderFileName(std::string_view folder, std::string_view fileName) {
  return fnd::appendPathComponent(fnd::appendPathComponent(fnd::AppHome::cachesPath(), folder), fileName);
}

}  // namespace NSStringVyPath
