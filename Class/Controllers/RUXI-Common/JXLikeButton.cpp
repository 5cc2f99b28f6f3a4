/*
 * Changes the button's look by rewriting its current theme type and applying the result.
 */
#include "Class/Controllers/RUXI-Common/JXLikeButton.h"

#include <string>

#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  // The search resumes behind the inserted text, so a replacement is not scanned again. The from
  // text must not be empty, or the loop would not end.
  for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
    s.replace(pos, from.size(), to);
  return s;
}
}  // namespace

void JXLikeButton::setFaved(long faved) {
  std::string type = themeType();
  // "LikedButton" does not contain "LikeButton", so setting the same state twice leaves the type
  // unchanged.
  type = faved == 1 ? replaceAll(type, "LikeButton", "LikedButton") : replaceAll(type, "LikedButton", "LikeButton");
  UIButtonTheme::setThemeUIType(*this, type);
}
