/*
 * Reads a bundled text file whole, checks it as UTF-8 and then splits it by code point, so a line
 * end of several bytes such as U+2028 is recognised as one character.
 */
#include "QVCore/VyCore/Core/QVFile.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Strings.h"
#include "QVCore/VyCore/Core/Categories/NSData+Tools.h"

namespace {

// The range from 0x0A to 0x0D takes in vertical tab and form feed besides LF and CR.
bool isLineEnd(char32_t cp) { return (cp >= 0x0A && cp <= 0x0D) || cp == 0x85 || cp == 0x2028 || cp == 0x2029; }

}  // namespace

std::optional<std::vector<std::string>> QVFile::allLinesWithFileName(std::string_view name, std::string_view type,
                                                                     bool encrypt) {
  const std::string path = fnd::Bundle::main().pathForResource(name, type);
  if (path.empty()) return std::nullopt;
  std::optional<fnd::Bytes> bytes = fnd::FileManager::readFile(path);
  if (!bytes) return std::nullopt;
  if (encrypt) *bytes = NSDataTools::dataByDecrypting(*bytes);
  std::string text(bytes->begin(), bytes->end());
  if (!fnd::isValidUtf8(text)) return std::nullopt;

  std::vector<std::string> lines;
  std::string line;
  for (char32_t cp : fnd::codePoints(text)) {
    if (isLineEnd(cp)) {
      lines.push_back(std::move(line));
      // A moved-from string has no guaranteed content, so it is emptied before the next line is
      // gathered.
      line.clear();
    } else {
      fnd::appendCodePoint(line, cp);
    }
  }
  // Runs even when nothing is pending: an empty file gives one empty line.
  lines.push_back(std::move(line));
  return lines;
}

std::string QVFile::appVersion() { return fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey); }
