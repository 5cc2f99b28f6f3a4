/*
 * Wraps a filter's name in its button's fixed prefix and parentheses; an empty name gives
 * "AudioFilterBtn()".
 */
#include "Class/RUXI-Common/Statistics/NSString+Stat.h"

#include "Platform/Foundation/Format.h"

namespace NSStringStat {

std::string statFormatForAudioFilterButton(std::string_view name) { return fnd::format("AudioFilterBtn(%@)", name); }

std::string statFormatForImageFilterButton(std::string_view name) { return fnd::format("ImageFilterBtn(%@)", name); }

}  // namespace NSStringStat
