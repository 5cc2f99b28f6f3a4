#include "Class/Controllers/Albums/QVAlbumNameLimit.h"

#include "Class/Controllers/PostDetail/QVRecommendAlertView.h"
#include "Platform/Foundation/Strings.h"

namespace albumname {

size_t byteLength(const std::string& text) { return QVRecommendAlertView::textByteLength(text); }

size_t keptUnits(const std::string& text) {
  const size_t length = fnd::utf16Length(text);
  // Prefixes are taken on code points: a cut inside a surrogate pair moves back
  // to the pair's start, whose prefix was looked at already.
  size_t units = 0;
  size_t bytes = 0;
  size_t at = 0;
  while (at < text.size() && units < length) {
    if (bytes >= kMaxBytes) return units;
    size_t next = at + 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
    const std::string codePoint = text.substr(at, next - at);
    bytes += QVRecommendAlertView::textByteLength(codePoint);
    units += fnd::utf16Length(codePoint);
    at = next;
  }
  return length;
}

std::string cutForSending(const std::string& text) { return QVRecommendAlertView::textCutToBytes(text, kMaxBytes); }

}  // namespace albumname
