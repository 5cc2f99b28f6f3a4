// MIME types by file extension, from the system's mime.types table
// (/etc/mime.types), read once.
//
// Threading: safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace net {

// The MIME type for an extension (without the dot, any case); nullopt when
// the table has none.
std::optional<std::string> mimeTypeForExtension(std::string_view extension);
// The MIME type for a path's extension; nullopt when it has none or the table
// has none.
std::optional<std::string> mimeTypeForPath(std::string_view path);
// Tests: read another table ("" restores the system one).
void setMimeTypesFileForTesting(const std::string& path);

}  // namespace net
