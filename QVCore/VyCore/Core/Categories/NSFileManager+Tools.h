// Directory creation.
#pragma once

#include <string>

namespace NSFileManagerTools {

// Creates the folder with any missing parents when nothing exists at the path;
// does nothing when a folder or a file is there. Errors are ignored.
void touchDirectoryAtPath(const std::string& path);

}  // namespace NSFileManagerTools
