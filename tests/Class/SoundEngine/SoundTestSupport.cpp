/*
 * Makes 16-bit test signals at 16 kHz, runs them through a filter block by block, and stores and
 * reloads them as WAV, raw or CAF files. Measurements that need numpy go through a python script
 * whose printed output comes back as text. FillingDisk imitates a full disk: leaveRoom sets the
 * limit, and release or the destructor lifts it. The saved process limit lives in one file-level
 * variable, so two objects must not limit file size at the same time.
 */
#include "tests/Class/SoundEngine/SoundTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <random>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"
#include "tests/support/TestSupport.h"

namespace soundtest {

// The filter works in place on the block and returns how many samples to keep. A count above the
// block length is reported through the flag and clipped before copying. blockSize must not be
// zero, or the loop would never advance.
Samples runFilter(QVMAudioFilter& filter, const Samples& source, uint32_t blockSize, bool* returnedTooMany,
                  uint32_t maxTailBlocks) {
  Samples out;
  Samples block(blockSize);
  if (returnedTooMany) *returnedTooMany = false;
  for (size_t at = 0; at < source.size(); at += blockSize) {
    // The last block may be short: 1000 samples in blocks of 300 run as 300, 300, 300 and 100.
    const uint32_t k = static_cast<uint32_t>(std::min<size_t>(blockSize, source.size() - at));
    std::copy_n(source.data() + at, k, block.data());
    const uint32_t h = filter.doFilterSampleNumber(block.data(), k);
    if (h > k && returnedTooMany) *returnedTooMany = true;
    out.insert(out.end(), block.begin(), block.begin() + std::min(h, k));
  }
  for (uint32_t i = 0; i < maxTailBlocks; ++i) {
    // After the source ends, silence is fed to draw out the tail. The stopped count is raised
    // before shouldStop is asked, so a filter may end without a silent block, and maxTailBlocks
    // bounds one that never stops.
    filter.addStoppedSampleCount(blockSize);
    if (filter.shouldStop()) break;
    std::fill(block.begin(), block.end(), 0);
    const uint32_t h = filter.doFilterSampleNumber(block.data(), blockSize);
    if (h > blockSize && returnedTooMany) *returnedTooMany = true;
    out.insert(out.end(), block.begin(), block.begin() + std::min(h, blockSize));
  }
  return out;
}

// Half a second gives 8000 samples. The amplitude must stay within the 16-bit range, since the
// cast does not clamp.
Samples tone(double hz, double seconds, double amplitude) {
  Samples s(static_cast<size_t>(seconds * 16000));
  for (size_t i = 0; i < s.size(); ++i) {
    s[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * static_cast<double>(i) / 16000)));
  }
  return s;
}

// Both bounds are inclusive and must fit 16 bits. A fixed seed makes a run repeatable.
Samples randomSamples(size_t count, int lo, int hi, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> dist(lo, hi);
  Samples s(count);
  for (auto& v : s) v = static_cast<int16_t>(dist(rng));
  return s;
}

namespace {

// Writes the low byte first: 16000 in four bytes becomes 80 3e 00 00 in hex.
void putLE(std::string& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

void writeWav(const std::string& path, const Samples& samples) {
  std::string h = "RIFF";
  const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
  // The RIFF size leaves out its own first 8 bytes, so a 44-byte header counts as 36 plus the
  // data.
  putLE(h, 36 + data, 4);
  h += "WAVEfmt ";
  putLE(h, 16, 4);
  putLE(h, 1, 2);
  putLE(h, 1, 2);
  putLE(h, 16000, 4);
  putLE(h, 32000, 4);
  putLE(h, 2, 2);
  putLE(h, 16, 2);
  h += "data";
  putLE(h, data, 4);
  std::ofstream f(path, std::ios::binary);
  f.write(h.data(), static_cast<std::streamsize>(h.size()));
  f.write(reinterpret_cast<const char*>(samples.data()), data);
}

Samples readWav(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // Walk the chunks to "data".
  size_t at = 12;
  while (at + 8 <= all.size()) {
    const std::string id = all.substr(at, 4);
    uint32_t size = 0;
    for (int i = 0; i < 4; ++i) size |= static_cast<uint32_t>(static_cast<uint8_t>(all[at + 4 + i])) << (8 * i);
    if (id == "data") {
      // The stated size is capped by the bytes present, so a file cut short yields the samples it
      // has.
      const size_t n = std::min<size_t>(size, all.size() - at - 8) / 2;
      Samples s(n);
      std::memcpy(s.data(), all.data() + at + 8, n * 2);
      return s;
    }
    // Chunks are padded to even length: a size of 5 moves on by 8 + 5 + 1 = 14 bytes.
    at += 8 + size + (size & 1);
  }
  return {};
}

void writeRaw(const std::string& path, const Samples& samples) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
}

Samples readRaw(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  // An odd last byte is dropped, so 7 bytes give 3 samples.
  Samples s(all.size() / 2);
  std::memcpy(s.data(), all.data(), s.size() * 2);
  return s;
}

namespace {

// The system interpreter carries the distribution's numpy; another python3
// earlier on the PATH may not.
const std::string& pythonInterpreter() {
  // Being static, the probe runs once per process and later calls reuse its answer.
  static const std::string interpreter =
      testsupport::runCommand("/usr/bin/python3 -c 'import numpy' >/dev/null 2>&1") == 0 ? "/usr/bin/python3"
                                                                                         : "python3";
  return interpreter;
}

}  // namespace

std::string python(const std::string& script) {
  testsupport::TempDir dir;
  const std::string path = dir.file("script.py");
  {
    // The inner scope closes the stream, so the script is fully on disk before the interpreter
    // starts.
    std::ofstream f(path);
    f << script;
  }
  std::string out;
  // UTF-8 is forced so that Chinese text prints under any locale, and error output is merged in so
  // that a failing script explains itself in the test message.
  const int status =
      testsupport::runCommand("PYTHONIOENCODING=utf-8 " + pythonInterpreter() + " " + path + " 2>&1", &out);
  EXPECT_EQ(status, 0) << out;
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

bool haveTool(const std::string& name) {
  return testsupport::runCommand("command -v " + name + " >/dev/null 2>&1") == 0;
}

bool haveNumpy() { return testsupport::runCommand(pythonInterpreter() + " -c 'import numpy' >/dev/null 2>&1") == 0; }

// Zero padding to 2^20 points gives steps of about 0.015 Hz; bin 65536 is 1000 Hz. The lowest 8
// bins are cleared so that a constant offset cannot win.
double dominantFrequency(const std::string& rawPath) {
  const std::string out = python(
      "import numpy as np\n"
      "x = np.fromfile('" +
      rawPath +
      "', dtype='<i2').astype(np.float64)\n"
      "w = x * np.hanning(len(x))\n"
      "n = 1 << 20\n"
      "s = np.abs(np.fft.rfft(w, n))\n"
      "s[:8] = 0\n"
      "print(np.argmax(s) * 16000.0 / n)\n");
  return std::stod(out);
}

}  // namespace soundtest

#include "Platform/Media/AudioFile.h"

namespace soundtest {

void writePcmCaf(const std::string& path, const Samples& interleaved, uint32_t channels) {
  std::unique_ptr<media::AudioFile> file;
  ASSERT_EQ(media::AudioFile::create(path, media::kFileTypeCAF, media::StreamDescription::pcm16(16000, channels), true,
                                     &file),
            media::kNoErr);
  // A packet is one frame across all channels: 1000 interleaved stereo samples make 500 packets.
  uint32_t packets = static_cast<uint32_t>(interleaved.size() / channels);
  if (packets > 0) {
    ASSERT_EQ(file->writePackets(packets * 2 * channels, nullptr, 0, &packets, interleaved.data()), media::kNoErr);
  }
  ASSERT_EQ(file->close(), media::kNoErr);
}

Samples readPcmCaf(const std::string& path, uint32_t* channels) {
  std::unique_ptr<media::AudioFile> file;
  if (media::AudioFile::open(path, &file) != media::kNoErr) return {};
  const uint32_t ch = file->dataFormat().channelsPerFrame;
  // The channel count is set before the empty check, so the caller gets it even for a file without
  // packets.
  if (channels) *channels = ch;
  Samples s(static_cast<size_t>(file->packetCount()) * ch);
  uint32_t bytes = static_cast<uint32_t>(s.size() * 2);
  uint32_t packets = static_cast<uint32_t>(file->packetCount());
  if (packets == 0) return {};
  if (file->readPackets(&bytes, nullptr, 0, &packets, s.data()) != media::kNoErr) return {};
  s.resize(bytes / 2);
  return s;
}

}  // namespace soundtest

namespace soundtest {

namespace {

// Holds what the process had before the limit, so that release can put it back.
struct FillingDiskLimit {
  struct rlimit previous {};
  void (*previousHandler)(int) = SIG_DFL;
};
FillingDiskLimit gFillingDiskLimit;
int gFillingDiskCount = 0;

}  // namespace

FillingDisk::FillingDisk() {
  const char* small = std::getenv("RUXI_SMALL_DISK");
  if (small && *small) {
    small_ = true;
    // Each object gets its own numbered folder, emptied first in case an earlier run left files
    // there.
    folder_ = std::string(small) + "/case" + std::to_string(++gFillingDiskCount);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  } else {
    char tmpl[] = "/tmp/ruxi-disk-XXXXXX";
    const char* made = ::mkdtemp(tmpl);
    EXPECT_NE(made, nullptr);
    folder_ = made ? made : "/tmp";
  }
}

FillingDisk::~FillingDisk() {
  release();
  std::error_code ignored;
  // The error-code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(folder_, ignored);
}

void FillingDisk::leaveRoom(uint64_t bytes) {
  // Any earlier limit goes first; otherwise a second call would save the reduced limit as the
  // previous one.
  release();
  if (small_) {
    // Fill the disk, then give back the room.
    filler_ = folder_ + "/filler";
    const int fd = ::open(filler_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    std::vector<char> chunk(1 << 16, 0x5a);
    off_t size = 0;
    for (;;) {
      const ssize_t n = ::write(fd, chunk.data(), chunk.size());
      if (n <= 0) break;
      size += n;
    }
    EXPECT_EQ(errno, ENOSPC);
    // Shortening the filler frees the requested room. If less than that was written, the filler
    // shrinks to nothing.
    EXPECT_EQ(::ftruncate(fd, size > off_t(bytes) ? size - off_t(bytes) : 0), 0);
    ::close(fd);
    return;
  }
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &gFillingDiskLimit.previous), 0);
  // By default SIGXFSZ ends the process. Ignored, it lets the oversized write fail with an error
  // the code under test can handle.
  gFillingDiskLimit.previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limited = gFillingDiskLimit.previous;
  // This caps the size of each file, not their total. Only the soft limit is lowered, so it can be
  // raised again.
  limited.rlim_cur = bytes;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  limited_ = true;
}

// Each part is undone only if it is in force, so repeated calls do no harm.
void FillingDisk::release() {
  if (limited_) {
    ::setrlimit(RLIMIT_FSIZE, &gFillingDiskLimit.previous);
    std::signal(SIGXFSZ, gFillingDiskLimit.previousHandler);
    limited_ = false;
  }
  if (!filler_.empty()) {
    ::unlink(filler_.c_str());
    filler_.clear();
  }
}

}  // namespace soundtest
