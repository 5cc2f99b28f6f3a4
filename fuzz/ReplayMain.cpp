// The replay program: runs every file of the folders (or files) named on the
// command line through the named entry point once, in name order, as libFuzzer
// would with -runs=0. A broken invariant or a sanitizer report aborts the run.
//
//   fuzz_replay ENTRY INPUT...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/ReplayEntries.h"

int main(int argc, char** argv) {
  const fuzzreplay::Entry* entry = nullptr;
  if (argc >= 2) {
    for (const auto& e : fuzzreplay::entries())
      if (std::strcmp(e.name, argv[1]) == 0) entry = &e;
  }
  if (!entry) {
    std::fprintf(stderr, "usage: %s ENTRY INPUT...; entries:", argv[0]);
    for (const auto& e : fuzzreplay::entries()) std::fprintf(stderr, " %s", e.name);
    std::fprintf(stderr, "\n");
    return 2;
  }
  std::vector<std::filesystem::path> files;
  for (int i = 2; i < argc; ++i) {
    std::filesystem::path p(argv[i]);
    if (std::filesystem::is_directory(p)) {
      for (const auto& e : std::filesystem::recursive_directory_iterator(p))
        if (e.is_regular_file()) files.push_back(e.path());
    } else if (std::filesystem::is_regular_file(p)) {
      files.push_back(p);
    } else {
      std::fprintf(stderr, "no such input: %s\n", argv[i]);
      return 2;
    }
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "no inputs\n");
    return 2;
  }
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A copy of exactly the input's size, so reads past its end are caught.
    auto* data = new uint8_t[bytes.empty() ? 1 : bytes.size()];
    std::copy(bytes.begin(), bytes.end(), data);
    entry->run(data, bytes.size());
    delete[] data;
  }
  std::printf("%s: %zu inputs replayed\n", entry->name, files.size());
  return 0;
}
