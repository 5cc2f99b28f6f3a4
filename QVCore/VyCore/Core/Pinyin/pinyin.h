// Pinyin readings of the CJK Unified Ideographs U+4E00..U+9FA5, tones dropped,
// from a table built into the program. Used to match typed keywords (initials
// such as "zs") against Chinese names.
#pragma once

#include <vector>

// Fills `readings` with the toneless syllables of one UTF-16 code unit (static
// strings, lower case, u-umlaut as v) in the order of the source data, a
// syllable repeating when the character has it in several tones; returns their
// number. A code unit outside the table, or a character without data, leaves
// `readings` empty and returns 0.
int pinyin_readings_for_char(int codeUnit, std::vector<const char*>& readings);
