/*
 * Looks a code unit up in parallel tables: its offset from kFirstCode picks a count and a start,
 * and these mark out the run of syllable indexes to read in kReadings.
 */
#include "QVCore/VyCore/Core/Pinyin/pinyin.h"

#include <cstddef>

#include "QVCore/VyCore/Core/Pinyin/PinyinTable.h"

int pinyin_readings_for_char(int codeUnit, std::vector<const char*>& readings) {
  readings.clear();
  if (codeUnit < pinyin_table::kFirstCode || codeUnit > pinyin_table::kLastCode) return 0;
  const int index = codeUnit - pinyin_table::kFirstCode;
  const int count = pinyin_table::kCounts[index];
  const int start = pinyin_table::kStarts[index];
  readings.reserve(static_cast<size_t>(count));
  for (int j = 0; j < count; ++j) readings.push_back(pinyin_table::kSyllables[pinyin_table::kReadings[start + j]]);
  return count;
}
