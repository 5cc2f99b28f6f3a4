/*
 * Keeps the device's locale when its language is Chinese and otherwise falls back to Simplified
 * Chinese for mainland China.
 */
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"

#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/Strings.h"

namespace NSStringRUXI {

std::string stringWithRUXILocaleIdentifier() {
  std::string identifier = fnd::Locale::currentIdentifier();
  return fnd::hasPrefix(identifier, "zh") ? identifier : "zh_CN";
}

}  // namespace NSStringRUXI
