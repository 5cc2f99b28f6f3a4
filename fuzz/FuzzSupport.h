// Shared pieces of the fuzz entry points: the invariant check that stops the
// run, strict value comparison, input splitting and a private application home.
//
// Every entry point is a libFuzzer entry point (LLVMFuzzerTestOneInput). The
// same source links either with libFuzzer (tools/fuzz/run) or with the replay
// driver (ReplayMain.cpp) that the test build runs over the stored corpus.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Value.h"

namespace fuzzsupport {

// Prints the broken invariant to the process's first standard error and
// aborts (a finding for libFuzzer, a failed test for ctest).
[[noreturn]] void fail(const char* file, int line, const char* what, const std::string& detail);

// A copy of the standard error the process started with (-1 when none).
int originalStandardError();

// Kinds and values exactly: reals bit for bit (a real and an integer are equal
// only when the real is that whole number, since writers print 2.0 as 2), dates
// and strings exactly, containers element-wise in order.
bool sameValue(const fnd::Value& a, const fnd::Value& b, std::string* where = nullptr);

// The input as text and as bytes.
inline std::string_view text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }
inline fnd::Bytes bytes(const uint8_t* data, size_t size) { return fnd::Bytes(data, data + size); }

// Lines split at "\n" (a trailing "\r" kept), at most `limit` of them.
std::vector<std::string_view> lines(std::string_view text, size_t limit = 256);

// A private application home and bundle folder for the whole process, made on
// first use and removed at exit; the process's clock stays the real one.
const std::string& home();
// A file path inside home().
std::string homeFile(const std::string& name);

}  // namespace fuzzsupport

#define FUZZ_CHECK(cond, detail)                                           \
  do {                                                                     \
    if (!(cond)) ::fuzzsupport::fail(__FILE__, __LINE__, #cond, (detail)); \
  } while (0)
