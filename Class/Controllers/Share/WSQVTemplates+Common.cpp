// The common title of WeChat, QQ and microblog-app messages.
#include "Class/Controllers/Share/WSQVTemplates.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"

namespace {

// Nil, "" and text made only of ASCII spaces, tabs and line breaks are all blank; a full-width
// space counts as text.
bool isBlankText(const std::optional<std::string>& text) {
  if (!text) return true;
  for (char c : *text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
  return true;
}

}  // namespace

std::string WSQVTemplates::commonShareMessageWithMediaTypeAuthorCaption(
    int64_t mediaType, const std::optional<std::string>& author, const std::optional<std::string>& caption) const {
  // A nil author fills its slot with nothing instead of failing.
  const std::string name = author.value_or("");
  switch (mediaType) {
    case 0:
      return isBlankText(caption) ? std::string("纯粹的音乐朋友圈")
                                  : fnd::substituteTemplate("纯粹的音乐朋友圈「%@」", {*caption});
    // With a caption, the author fills the first "%@" and the caption the second, so the list must
    // keep the sentence's order.
    case 1:
      return isBlankText(caption)
                 ? fnd::substituteTemplate("分享了 %@ 的Ruxi专辑，快来听听收录了哪些好声音~", {name})
                 : fnd::substituteTemplate("分享了 %@ 的Ruxi专辑「%@」，快来听听收录了哪些好声音~", {name, *caption});
    case 3: return NSStringRUXI::randomSharePhotoTemplateStringWithCode(name);
    // Type 2 and every other unlisted value end here.
    default: return std::string(kRecommendationWords) + "https://" + kWS_WebDomain() + "/d";
  }
}
