// The replay program's entry points by name (the table is made by
// fuzz/CMakeLists.txt from its ruxi_fuzz() lines).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzzreplay {

struct Entry {
  const char* name;
  int (*run)(const uint8_t* data, size_t size);
};

const std::vector<Entry>& entries();

}  // namespace fuzzreplay
