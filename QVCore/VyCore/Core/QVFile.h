// QVFile: lines of a text file among the application's resources, and the
// application's version.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QVFile {
 public:
  // The resource's UTF-8 text (unscrambled first when encrypt is set) split at
  // every line end (LF, CR and the other Unicode line ends, each counting once,
  // so CR LF gives an empty line between); empty lines are kept and a final line
  // end gives a last empty line. Nil when there is no such resource or the text
  // is not UTF-8.
  static std::optional<std::vector<std::string>> allLinesWithFileName(std::string_view name, std::string_view type,
                                                                      bool encrypt);
  static std::optional<std::vector<std::string>> allLinesWithFileName(std::string_view name, std::string_view type) {
    return allLinesWithFileName(name, type, false);
  }
  // The main bundle's "CFBundleShortVersionString".
  static std::string appVersion();
};
