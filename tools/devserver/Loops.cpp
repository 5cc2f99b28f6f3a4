// The background loops the static-file host serves at "/lib/audio/<name>.caf":
// "fm", "happy", "relax" and "hiphop", each an 8-second phrase that repeats
// without a seam (every note ends inside the phrase), synthesised from fixed
// note tables (no randomness, so every start writes the same bytes). 16-bit
// mono little-endian PCM at 16 kHz in a CAF file: the rate of a recording, so a
// client mixes them under a voice sample by sample.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/devserver/DevServer.h"

namespace devserver {
namespace {

constexpr int kRate = 16000;
constexpr int kSeconds = 8;
constexpr int kFrames = kRate * kSeconds;

using Buffer = std::vector<double>;

double hz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

enum class Voice { EPiano, Pluck, Pad, Bass };
enum class Drum { Kick, Snare, Hat, Clap };

// One note from second `start` for `length` seconds.
void addNote(Buffer& buf, double start, double length, double freq, double level, Voice voice) {
  const int s0 = static_cast<int>(start * kRate);
  const int n = std::min(static_cast<int>(length * kRate), kFrames - s0);
  const double attack = std::max(1, static_cast<int>(0.01 * kRate));
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double w = 2 * M_PI * freq * t;
    double env = 0, v = 0;
    switch (voice) {
      case Voice::EPiano:
        env = std::min(1.0, i / attack) * std::exp(-3.0 * t);
        v = std::sin(w + 0.6 * std::exp(-4 * t) * std::sin(2 * w)) + 0.2 * std::sin(3 * w) * std::exp(-6 * t);
        break;
      case Voice::Pluck:
        env = std::min(1.0, i / attack) * std::exp(-7.0 * t);
        v = std::sin(w) + 0.45 * std::sin(2 * w) + 0.2 * std::sin(3 * w);
        break;
      case Voice::Pad:
        env = std::min(1.0, t / 0.8) * std::min(1.0, (n - i) / (0.8 * kRate));
        for (double d : {0.996, 1.0, 1.004}) v += std::sin(2 * M_PI * freq * d * t) / 3;
        break;
      case Voice::Bass:
        env = std::min(1.0, i / attack) * std::exp(-2.5 * t);
        v = std::sin(w) + 0.3 * std::sin(2 * w);
        break;
    }
    // Every note fades out over its last 10 ms: none clicks or runs past the loop.
    const double tail = std::min(1.0, (n - i) / (0.01 * kRate));
    buf[s0 + i] += level * env * tail * v;
  }
}

void addDrum(Buffer& buf, double start, Drum kind, double level) {
  const int s0 = static_cast<int>(start * kRate);
  const int n = std::min(static_cast<int>(0.25 * kRate), kFrames - s0);
  uint32_t seed = 12345u + static_cast<uint32_t>(s0);
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    seed = (seed * 1103515245u + 12345u) & 0x7FFFFFFFu;
    const double noise = seed / static_cast<double>(0x3FFFFFFF) - 1.0;
    double v = 0;
    switch (kind) {
      case Drum::Kick: {
        const double f = 50 + 90 * std::exp(-25 * t);
        v = std::sin(2 * M_PI * f * t) * std::exp(-9 * t);
        break;
      }
      case Drum::Snare: v = (0.7 * noise + 0.3 * std::sin(2 * M_PI * 190 * t)) * std::exp(-18 * t); break;
      case Drum::Hat: v = noise * std::exp(-60 * t) * 0.5; break;
      case Drum::Clap: v = noise * (std::exp(-30 * t) + 0.5 * std::exp(-30 * std::max(0.0, t - 0.012))); break;
    }
    // 1 ms in and 5 ms out: no click where a hit starts or the loop wraps.
    const double edge = std::min({1.0, i / (0.001 * kRate), (n - i) / (0.005 * kRate)});
    buf[s0 + i] += level * v * edge;
  }
}

using Chord = std::vector<int>;

void chords(Buffer& buf, const std::vector<Chord>& progression, double beat, Voice voice, double level, int beats,
            double strum = 0) {
  double t = 0;
  for (const Chord& chord : progression) {
    for (size_t k = 0; k < chord.size(); ++k)
      addNote(buf, t + k * strum, beats * beat - k * strum, hz(chord[k]), level, voice);
    t += beats * beat;
  }
}

// 120 BPM, C, Am, F, G on an electric piano, a soft bass on each half bar.
Buffer fm() {
  Buffer buf(kFrames);
  chords(buf, {{60, 64, 67, 72}, {57, 60, 64, 69}, {53, 57, 60, 65}, {55, 59, 62, 67}}, 0.5, Voice::EPiano, 0.12, 4,
         0.02);
  const int roots[] = {36, 33, 29, 31};
  for (int bar = 0; bar < 4; ++bar) {
    for (int half = 0; half < 2; ++half)
      addNote(buf, bar * 2.0 + half, 0.95, hz(roots[bar] + 12 * half), 0.22, Voice::Bass);
  }
  return buf;
}

// 120 BPM: plucked major arpeggios in eighths over C, G, Am, F, claps on 2 and 4.
Buffer happy() {
  Buffer buf(kFrames);
  const std::vector<Chord> prog = {{60, 64, 67, 72}, {55, 59, 62, 67}, {57, 60, 64, 69}, {53, 57, 60, 65}};
  const int pattern[] = {0, 1, 2, 3, 2, 1, 2, 3};
  for (int bar = 0; bar < 4; ++bar) {
    const Chord& chord = prog[bar];
    for (int step = 0; step < 8; ++step)
      addNote(buf, bar * 2.0 + step * 0.25, 0.24, hz(chord[pattern[step]] + 12), 0.16, Voice::Pluck);
    addNote(buf, bar * 2.0, 0.95, hz(chord[0] - 24), 0.2, Voice::Bass);
    addNote(buf, bar * 2.0 + 1.0, 0.95, hz(chord[0] - 24), 0.2, Voice::Bass);
    for (int b : {1, 3}) addDrum(buf, bar * 2.0 + b * 0.5, Drum::Clap, 0.18);
  }
  return buf;
}

// Two long pad chords (Fmaj7, Em7) under a slow bell-like line.
Buffer relax() {
  Buffer buf(kFrames);
  chords(buf, {{53, 57, 60, 64}, {52, 55, 59, 62}}, 1.0, Voice::Pad, 0.09, 4);
  const std::pair<double, int> melody[] = {{0.0, 72}, {1.0, 69}, {2.0, 67}, {3.0, 64},
                                           {4.0, 71}, {5.0, 67}, {6.0, 64}, {7.0, 62}};
  for (const auto& [start, note] : melody) addNote(buf, start, 0.98, hz(note), 0.07, Voice::EPiano);
  return buf;
}

// Four bars of 2 s: kick, snare on 2 and 4, eighth hats, a minor bass line, chord stabs.
Buffer hiphop() {
  Buffer buf(kFrames);
  const double beat = 0.5;
  for (int bar = 0; bar < 4; ++bar) {
    const double t0 = bar * 2.0;
    for (double k : {0.0, 1.5, 2.5}) addDrum(buf, t0 + k * beat, Drum::Kick, 0.45);
    for (int s : {1, 3}) addDrum(buf, t0 + s * beat, Drum::Snare, 0.3);
    for (int h = 0; h < 8; ++h) addDrum(buf, t0 + h * beat / 2, Drum::Hat, h % 2 ? 0.12 : 0.18);
  }
  const std::pair<double, int> bass[] = {{0.0, 33}, {0.75, 33}, {1.5, 36}, {2.0, 31}, {2.75, 31}, {3.5, 28}};
  for (int rep = 0; rep < 2; ++rep) {
    for (const auto& [start, note] : bass) addNote(buf, rep * 4.0 + start, 0.45, hz(note), 0.3, Voice::Bass);
  }
  const std::pair<double, Chord> stabs[] = {
      {0.5, {57, 60, 64}}, {2.5, {55, 59, 62}}, {4.5, {57, 60, 64}}, {6.5, {53, 57, 60}}};
  for (const auto& [start, chord] : stabs) {
    for (int note : chord) addNote(buf, start, 0.3, hz(note), 0.07, Voice::EPiano);
  }
  return buf;
}

void putBig(std::string& out, uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The samples scaled to about -6 dBFS at the loudest, in a CAF file.
std::string cafOf(const Buffer& buf) {
  double peak = 0;
  for (double v : buf) peak = std::max(peak, std::fabs(v));
  const double gain = 0.5 / (peak > 0 ? peak : 1.0);
  std::string data;
  data.reserve(buf.size() * 2);
  for (double v : buf) {
    const long s = std::lround(v * gain * 32767);
    const auto sample = static_cast<uint16_t>(static_cast<int16_t>(std::clamp(s, -32768L, 32767L)));
    data.push_back(static_cast<char>(sample & 0xFF));
    data.push_back(static_cast<char>(sample >> 8));
  }
  std::string out = "caff";
  putBig(out, 1, 2);
  putBig(out, 0, 2);
  // desc: rate, 'lpcm', flags (little-endian integers), bytes and frames a packet, channels, bits.
  out += "desc";
  putBig(out, 32, 8);
  double rate = kRate;
  uint64_t rateBits = 0;
  std::memcpy(&rateBits, &rate, sizeof rate);
  putBig(out, rateBits, 8);
  out += "lpcm";
  for (uint32_t v : {2u, 2u, 1u, 1u, 16u}) putBig(out, v, 4);
  out += "data";
  putBig(out, data.size() + 4, 8);
  putBig(out, 0, 4);  // edit count
  return out + data;
}

}  // namespace

bool writeBackgroundLoops(const std::filesystem::path& dir, std::string* error) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const std::pair<const char*, Buffer (*)()> loops[] = {
      {"fm", fm}, {"happy", happy}, {"relax", relax}, {"hiphop", hiphop}};
  for (const auto& [name, make] : loops) {
    const auto path = dir / (std::string(name) + ".caf");
    if (std::filesystem::exists(path, ec)) continue;
    const std::string bytes = cafOf(make());
    const auto part = dir / (std::string(name) + ".caf.part");
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      if (error) *error = "cannot write the background loop " + path.string();
      return false;
    }
    std::filesystem::rename(part, path, ec);
    if (ec) {
      if (error) *error = "cannot write the background loop " + path.string() + ": " + ec.message();
      return false;
    }
  }
  return true;
}

}  // namespace devserver
