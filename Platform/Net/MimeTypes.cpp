/*
 * Looks up MIME types by file extension in a table filled from a text file on first use. Lookups
 * and the file setter share one mutex, and clearing gLoaded is what makes the next lookup read
 * again.
 */
#include "Platform/Net/MimeTypes.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"

namespace net {

namespace {

std::mutex gMimeMutex;
std::string gFile = "/etc/mime.types";
bool gLoaded = false;
std::unordered_map<std::string, std::string> gTable;

// The caller must hold gMimeMutex. gLoaded is set before the file is opened, so a missing file
// leaves an empty table and is not retried on each lookup.
void loadLocked() {
  if (gLoaded) return;
  gLoaded = true;
  gTable.clear();
  std::ifstream in(gFile);
  std::string line;
  while (std::getline(in, line)) {
    size_t hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::string type, ext;
    // A line "text/html html htm" maps both extensions to text/html. Blank lines, comment lines
    // and lines whose first word has no slash are skipped.
    if (!(words >> type) || type.find('/') == std::string::npos) continue;
    while (words >> ext) gTable.emplace(fnd::toLower(ext), type);  // the first listing of an extension wins
  }
}

}  // namespace

std::optional<std::string> mimeTypeForExtension(std::string_view extension) {
  // Drops one leading dot, so ".PNG" and "png" reach the same lower-case key.
  if (!extension.empty() && extension[0] == '.') extension.remove_prefix(1);
  if (extension.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(gMimeMutex);
  loadLocked();
  auto it = gTable.find(fnd::toLower(extension));
  if (it == gTable.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> mimeTypeForPath(std::string_view path) {
  std::string ext = fnd::pathExtension(path);
  if (ext.empty()) return std::nullopt;
  return mimeTypeForExtension(ext);
}

void setMimeTypesFileForTesting(const std::string& path) {
  std::lock_guard<std::mutex> lock(gMimeMutex);
  gFile = path.empty() ? "/etc/mime.types" : path;
  gLoaded = false;
}

}  // namespace net

RUXI_RESET_HOOK(MimeTypesFile, 0) { net::setMimeTypesFileForTesting(""); }
