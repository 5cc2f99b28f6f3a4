// Paths of named files in the application's Documents and Caches folders. Only
// paths are built: no folder is made, no file touched. Names made from outside
// data must pass fnd::isSafePathComponent first.
#pragma once

#include <string>
#include <string_view>

namespace NSStringVyPath {

std::string filePathOfDocumentFolderWithName(std::string_view name);
std::string filePathOfDocumentFolderWithFolderFileName(std::string_view folder, std::string_view fileName);
std::string filePathOfCachesFolderWithName(std::string_view name);
std::string filePathOfCachesFolderWithFolderFileName(std::string_view folder, std::string_view fileName);

}  // namespace NSStringVyPath
