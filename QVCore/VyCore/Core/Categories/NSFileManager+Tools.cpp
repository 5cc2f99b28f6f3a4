/*
 * Creates a folder on demand, after checking that nothing exists at the path yet.
 */
#include "QVCore/VyCore/Core/Categories/NSFileManager+Tools.h"

#include "Platform/Foundation/FileManager.h"

namespace NSFileManagerTools {

void touchDirectoryAtPath(const std::string& path) {
  if (fnd::FileManager::fileExists(path)) return;
  fnd::FileManager::createDirectory(path, true);
}

}  // namespace NSFileManagerTools
