// Helpers of the media suites: deterministic test signals, raw file reads and
// the outside tools (ffprobe, ffmpeg, sndfile-info) as references.
#pragma once

#include <cmath>
#include <cstring>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace mediatest {

// Random 16-bit samples over the whole range (exactness tests).
inline std::vector<int16_t> randomSamples(size_t count, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> d(-32768, 32767);
  std::vector<int16_t> v(count);
  for (auto& s : v) s = int16_t(d(rng));
  return v;
}

// A voice-like signal: a few wandering harmonics with a syllable envelope and a
// little noise (codec tests; pure noise is not what the encoder is for).
inline std::vector<int16_t> speechLike(size_t frames, uint32_t channels, double rate, uint32_t seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<double> noise(0, 300);
  std::vector<int16_t> v(frames * channels);
  double phase = 0;
  for (size_t i = 0; i < frames; ++i) {
    double t = double(i) / rate;
    double f0 = 140 + 40 * std::sin(2 * M_PI * 0.7 * t);
    phase += 2 * M_PI * f0 / rate;
    double env = 0.5 + 0.5 * std::sin(2 * M_PI * 3.1 * t);
    double x = 0;
    for (int h = 1; h <= 6; ++h) x += std::sin(h * phase) / h;
    double s = 7000 * env * x + noise(rng);
    for (uint32_t c = 0; c < channels; ++c)
      v[i * channels + c] = int16_t(std::lround(std::fmax(-32768, std::fmin(32767, c ? s * 0.8 : s))));
  }
  return v;
}

inline std::string readBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}
inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), std::streamsize(bytes.size()));
}
inline std::string asBytes(const std::vector<int16_t>& v) {
  return std::string(reinterpret_cast<const char*>(v.data()), v.size() * 2);
}

// ffprobe's facts of the first audio stream, as key=value.
inline std::map<std::string, std::string> probe(const std::string& path) {
  std::string out;
  testsupport::runCommand(
      "ffprobe -v error -count_packets -select_streams a:0 -show_streams -of default=nw=1 '" + path + "' 2>&1", &out);
  std::map<std::string, std::string> m;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    auto eq = line.find('=');
    if (eq != std::string::npos) m[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return m;
}

// The whole file decoded by the ffmpeg tool as raw 16-bit samples.
inline std::string ffmpegDecode(const std::string& path, const std::string& extra = "") {
  std::string out;
  testsupport::runCommand("ffmpeg -v error -i '" + path + "' " + extra + " -f s16le - 2>/dev/null", &out);
  return out;
}

inline bool haveTool(const std::string& name) {
  return testsupport::runCommand("command -v " + name + " >/dev/null 2>&1") == 0;
}

// The file with `count` bytes from its middle replaced by seeded random bytes
// (a file damaged on its way).
inline std::string corruptedInTheMiddle(std::string bytes, size_t count, uint32_t seed) {
  std::mt19937 rng(seed);
  const size_t from = bytes.size() > count ? (bytes.size() - count) / 2 : 0;
  for (size_t i = from; i < std::min(bytes.size(), from + count); ++i) bytes[i] = char(rng());
  return bytes;
}

// A CAF file as another writer may make it: a description of linear PCM
// (little-endian integers) as given, then "data" with the bytes.
struct CafPcmHeader {
  double rate = 16000;
  uint32_t bytesPerPacket = 2;
  uint32_t framesPerPacket = 1;
  uint32_t channels = 1;
  uint32_t bits = 16;
};
inline std::string cafPcmFile(const CafPcmHeader& h, const std::string& audio) {
  auto be = [](uint64_t v, int n) {
    std::string out;
    for (int i = n - 1; i >= 0; --i) out.push_back(char(v >> (8 * i)));
    return out;
  };
  uint64_t rateBits;
  std::memcpy(&rateBits, &h.rate, 8);
  std::string desc = be(rateBits, 8) + "lpcm" + be(2, 4) + be(h.bytesPerPacket, 4) + be(h.framesPerPacket, 4) +
                     be(h.channels, 4) + be(h.bits, 4);
  return std::string("caff\0\1\0\0", 8) + "desc" + be(32, 8) + desc + "data" + be(audio.size() + 4, 8) + be(0, 4) +
         audio;
}

// A 16-bit PCM WAV file with the given header facts.
inline std::string wavFile(uint32_t rate, uint16_t channels, const std::string& audio) {
  auto le = [](uint64_t v, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out.push_back(char(v >> (8 * i)));
    return out;
  };
  return "RIFF" + le(36 + audio.size(), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(channels, 2) + le(rate, 4) +
         le(uint64_t(rate) * channels * 2, 4) + le(channels * 2u, 2) + le(16, 2) + "data" + le(audio.size(), 4) + audio;
}

inline double rms(const int16_t* s, size_t n) {
  double acc = 0;
  for (size_t i = 0; i < n; ++i) acc += double(s[i]) * s[i];
  return n ? std::sqrt(acc / double(n)) : 0;
}

}  // namespace mediatest
