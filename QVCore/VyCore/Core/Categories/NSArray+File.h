// Lists kept in the program's keyed-archive files.
#pragma once

#include <string>

#include "Platform/Foundation/Value.h"

namespace NSArrayFile {

// Archives the list (and everything below it) to the path, through a temporary
// file when atomically is set; false when it has no archived form or the write
// fails.
bool writeToDataFile(const fnd::Array& array, const std::string& path, bool atomically);
// The list archived at the path; nil for a missing or corrupt file, or one whose
// root is not a list.
fnd::Value readFromDataFile(const std::string& path);

}  // namespace NSArrayFile
