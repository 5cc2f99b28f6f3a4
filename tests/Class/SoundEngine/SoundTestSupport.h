// Helpers of the sound-engine suites: a driver that runs a filter over a whole
// source by the block contract, test signals, WAV files for outside tools and
// the python reference scripts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QVMAudioFilter;

namespace soundtest {

using Samples = std::vector<int16_t>;

// Runs the source through the filter in blocks of blockSize, then feeds
// silent blocks until the filter stops (at most maxTailBlocks); collects
// exactly the returned samples. *maxReturned, when given, records whether a
// block ever returned more than it was given.
Samples runFilter(QVMAudioFilter& filter, const Samples& source, uint32_t blockSize = 10240,
                  bool* returnedTooMany = nullptr, uint32_t maxTailBlocks = 10000);

// A sine tone of the frequency and amplitude at 16000 Hz.
Samples tone(double hz, double seconds, double amplitude = 12000);
// Uniform random samples in [lo, hi] from a fixed seed.
Samples randomSamples(size_t count, int lo, int hi, uint32_t seed);

// 16-bit mono WAV at 16000 Hz.
void writeWav(const std::string& path, const Samples& samples);
Samples readWav(const std::string& path);
// Raw little-endian samples, as python reads them with numpy.fromfile.
void writeRaw(const std::string& path, const Samples& samples);
Samples readRaw(const std::string& path);

// Runs python3 with the script text; the script's stdout (trimmed) is returned.
// Fails the current test when python exits non-zero.
std::string python(const std::string& script);
bool haveTool(const std::string& name);
bool haveNumpy();

// The strongest frequency of the samples (numpy FFT with a Hann window), in Hz.
double dominantFrequency(const std::string& rawPath);

}  // namespace soundtest

namespace soundtest {

// A 16-bit PCM CAF file at 16000 Hz written through the media file stand-in
// (interleaved samples for several channels).
void writePcmCaf(const std::string& path, const Samples& interleaved, uint32_t channels = 1);
// The samples of a 16-bit PCM CAF file (empty when it cannot be read).
Samples readPcmCaf(const std::string& path, uint32_t* channels = nullptr);

}  // namespace soundtest

namespace soundtest {

// A folder whose disk fills when the test says so. By default the files go to
// a temporary folder and leaveRoom() limits how large any file of the process
// may grow (RLIMIT_FSIZE, SIGXFSZ ignored): a write past it fails with EFBIG as
// a full disk fails with ENOSPC. When RUXI_SMALL_DISK names an empty small file
// system (tools/audio/disk-full mounts a tmpfs), the files go there and
// leaveRoom() fills it with a filler file up to the room left: the disk really
// fills. Either way the limit holds until release() or the end of the object.
class FillingDisk {
 public:
  FillingDisk();
  ~FillingDisk();
  FillingDisk(const FillingDisk&) = delete;
  FillingDisk& operator=(const FillingDisk&) = delete;

  const std::string& folder() const { return folder_; }
  std::string file(const std::string& name) const { return folder_ + "/" + name; }
  bool onSmallDisk() const { return small_; }
  // About `bytes` more fit: per file under the limit, in all on the small disk.
  void leaveRoom(uint64_t bytes);
  void release();

 private:
  std::string folder_;
  bool small_ = false;
  bool limited_ = false;
  std::string filler_;
};

}  // namespace soundtest
