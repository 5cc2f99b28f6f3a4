// NSString(Stat): event names of the filter buttons.
#pragma once

#include <string>
#include <string_view>

namespace NSStringStat {

// "AudioFilterBtn(<name>)"
std::string statFormatForAudioFilterButton(std::string_view name);
// "ImageFilterBtn(<name>)"
std::string statFormatForImageFilterButton(std::string_view name);

}  // namespace NSStringStat
