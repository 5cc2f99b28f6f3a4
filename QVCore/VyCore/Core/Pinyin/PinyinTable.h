// The generated pinyin reading table (PinyinTable.cpp, made by
// tools/pinyin/generate.py). Read through pinyin_readings_for_char().
#pragma once

namespace pinyin_table {

extern const int kFirstCode;
extern const int kLastCode;
extern const int kSyllableCount;
extern const char* const kSyllables[];
extern const unsigned char kCounts[];
extern const unsigned short kStarts[];
extern const unsigned short kReadings[];

}  // namespace pinyin_table
