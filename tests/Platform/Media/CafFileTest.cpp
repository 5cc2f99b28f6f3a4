// CAF files of our own writer checked against the outside readers (ffprobe,
// ffmpeg, sndfile-info) and our own reader.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>

#include "Platform/Media/AACEncoder.h"
#include "Platform/Media/AACFileConverter.h"
#include "Platform/Media/AudioDecoder.h"
#include "Platform/Media/AudioFile.h"
#include "tests/Platform/Media/MediaTestUtil.h"

using namespace media;
using mediatest::readBytes;

namespace {

struct PcmCase {
  double rate;
  uint32_t channels;
  size_t frames;
  uint32_t seed;
};

// Writes the samples in shuffled chunks at their own packet positions.
void writeShuffled(AudioFile& f, const std::vector<int16_t>& s, uint32_t channels, uint32_t seed) {
  size_t frames = s.size() / channels;
  std::vector<std::pair<size_t, size_t>> chunks;
  std::mt19937 rng(seed);
  for (size_t at = 0; at < frames;) {
    size_t n = std::min<size_t>(frames - at, 1 + rng() % 5000);
    chunks.push_back({at, n});
    at += n;
  }
  std::shuffle(chunks.begin(), chunks.end(), rng);
  for (auto [at, n] : chunks) {
    uint32_t io = uint32_t(n);
    ASSERT_EQ(kNoErr, f.writePackets(uint32_t(n * 2 * channels), nullptr, int64_t(at), &io, s.data() + at * channels));
    ASSERT_EQ(n, io);
  }
}

}  // namespace

TEST(CafFile, PcmRoundTripsByteForByteThroughEveryReader) {
  const PcmCase cases[] = {
      {16000, 1, 16000 * 3 + 17, 1}, {16000, 2, 8001, 2}, {44100, 2, 44100, 3}, {8000, 1, 1, 4}, {16000, 1, 0, 5}};
  testsupport::TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz x" << c.channels << ", " << c.frames << " frames");
    const std::string path = dir.file("pcm.caf");
    auto samples = mediatest::randomSamples(c.frames * c.channels, c.seed);
    std::unique_ptr<AudioFile> f;
    ASSERT_EQ(kNoErr, AudioFile::create(path, kFileTypeCAF, StreamDescription::pcm16(c.rate, c.channels), true, &f));
    writeShuffled(*f, samples, c.channels, c.seed);
    ASSERT_EQ(kNoErr, f->close());
    EXPECT_EQ(kFileNotOpenError, f->close());

    // ffprobe: format, rate, channels, length.
    auto p = mediatest::probe(path);
    EXPECT_EQ("pcm_s16le", p["codec_name"]);
    EXPECT_EQ(std::to_string(int(c.rate)), p["sample_rate"]);
    EXPECT_EQ(std::to_string(c.channels), p["channels"]);
    if (c.frames) {
      EXPECT_EQ(std::to_string(c.frames), p["duration_ts"]);
    }
    // ffmpeg decodes the very samples written.
    EXPECT_TRUE(mediatest::ffmpegDecode(path) == mediatest::asBytes(samples));
    // sndfile-info, an independent reader.
    std::string info;
    testsupport::runCommand("sndfile-info '" + path + "' 2>&1", &info);
    EXPECT_NE(std::string::npos, info.find("Sample Rate : " + std::to_string(int(c.rate)))) << info;
    EXPECT_NE(std::string::npos, info.find("Channels    : " + std::to_string(c.channels))) << info;
    EXPECT_NE(std::string::npos, info.find("Frames      : " + std::to_string(c.frames))) << info;
    // CAF, 16-bit PCM, little-endian.
    EXPECT_NE(std::string::npos, info.find("Format      : 0x10180002")) << info;

    // Our reader: properties and samples.
    std::unique_ptr<AudioFile> r;
    ASSERT_EQ(kNoErr, AudioFile::open(path, &r));
    StreamDescription d;
    uint32_t size = sizeof d;
    ASSERT_EQ(kNoErr, r->getProperty(kFilePropertyDataFormat, &size, &d));
    EXPECT_EQ(40u, size);
    EXPECT_EQ(StreamDescription::pcm16(c.rate, c.channels), d);
    EXPECT_EQ(12u, d.formatFlags);
    uint64_t count = 0;
    size = 8;
    ASSERT_EQ(kNoErr, r->getProperty(kFilePropertyAudioDataPacketCount, &size, &count));
    EXPECT_EQ(c.frames, count);
    uint32_t bound = 0;
    size = 4;
    ASSERT_EQ(kNoErr, r->getProperty(kFilePropertyPacketSizeUpperBound, &size, &bound));
    EXPECT_EQ(2 * c.channels, bound);
    std::vector<int16_t> back(c.frames * c.channels + 8);
    int64_t at = 0;
    for (;;) {
      uint32_t packets = 10240, bytes = uint32_t(10240 * bound);
      std::vector<int16_t> chunk(10240 * c.channels);
      ASSERT_EQ(kNoErr, r->readPackets(&bytes, nullptr, at, &packets, chunk.data()));
      if (!packets) break;
      EXPECT_EQ(packets * bound, bytes);
      std::copy_n(chunk.begin(), packets * c.channels, back.begin() + at * c.channels);
      at += packets;
    }
    back.resize(size_t(at) * c.channels);
    EXPECT_EQ(samples, back);
  }
}

TEST(CafFile, DataSizeMinusOneRunsToTheEndOfTheFile) {
  // A recording left open (a crash) keeps "data" size -1; both readers read every
  // whole packet, and a half-written last packet is left out.
  testsupport::TempDir dir;
  const std::string path = dir.file("open.caf");
  auto samples = mediatest::randomSamples(16000 + 321, 7);
  std::unique_ptr<AudioFile> f;
  ASSERT_EQ(kNoErr, AudioFile::create(path, kFileTypeCAF, StreamDescription::pcm16(16000, 1), true, &f));
  uint32_t n = uint32_t(samples.size());
  ASSERT_EQ(kNoErr, f->writePackets(n * 2, nullptr, 0, &n, samples.data()));
  std::string bytes = readBytes(path);  // as the crash left it
  f.reset();
  for (int extra : {0, 1}) {
    SCOPED_TRACE(extra);
    const std::string copy = dir.file("crashed.caf");
    mediatest::writeBytes(copy, bytes + std::string(size_t(extra), '\x7f'));
    size_t at = bytes.find("data");
    ASSERT_NE(std::string::npos, at);
    EXPECT_EQ(std::string(8, '\xff'), bytes.substr(at + 4, 8));
    std::unique_ptr<AudioFile> r;
    ASSERT_EQ(kNoErr, AudioFile::open(copy, &r));
    EXPECT_EQ(samples.size(), r->packetCount());
    EXPECT_TRUE(mediatest::ffmpegDecode(copy).substr(0, samples.size() * 2) == mediatest::asBytes(samples));
    std::vector<int16_t> back(samples.size());
    uint32_t bytesIo = uint32_t(back.size() * 2), packets = uint32_t(back.size());
    ASSERT_EQ(kNoErr, r->readPackets(&bytesIo, nullptr, 0, &packets, back.data()));
    EXPECT_EQ(samples, back);
  }
}

TEST(CafFile, VariablePacketsKeepTheirTableCookieAndCounts) {
  testsupport::TempDir dir;
  const std::string path = dir.file("vbr.caf");
  std::mt19937 rng(11);
  std::vector<std::string> packets;
  for (int i = 0; i < 300; ++i) {
    std::string p(1 + rng() % 700, '\0');
    for (auto& ch : p) ch = char(rng());
    packets.push_back(p);
  }
  const std::vector<uint8_t> cookie = {1, 2, 3, 4, 5};
  {
    std::unique_ptr<AudioFile> f;
    ASSERT_EQ(kNoErr, AudioFile::create(path, kFileTypeCAF, StreamDescription::aac(16000, 1), true, &f));
    ASSERT_EQ(kNoErr, f->setProperty(kFilePropertyMagicCookieData, 5, cookie.data()));
    PacketTableInfo info{0, 1024, 100};
    ASSERT_EQ(kNoErr, f->setProperty(kFilePropertyPacketTableInfo, sizeof info, &info));
    int64_t at = 0;
    for (size_t i = 0; i < packets.size();) {
      size_t n = std::min<size_t>(packets.size() - i, 1 + rng() % 9);
      std::string data;
      std::vector<PacketDescription> d;
      for (size_t k = 0; k < n; ++k) {
        d.push_back({int64_t(data.size()), 0, uint32_t(packets[i + k].size())});
        data += packets[i + k];
      }
      uint32_t io = uint32_t(n);
      // Appending only: a packet position other than the end is refused.
      uint32_t wrong = 1;
      EXPECT_EQ(kFileInvalidPacketOffsetError,
                f->writePackets(uint32_t(data.size()), d.data(), at + 1, &wrong, data.data()));
      ASSERT_EQ(kNoErr, f->writePackets(uint32_t(data.size()), d.data(), at, &io, data.data()));
      at += io;
      i += n;
    }
    EXPECT_EQ(kFileOperationNotSupportedError, f->setProperty(kFilePropertyMagicCookieData, 5, cookie.data()));
  }
  std::unique_ptr<AudioFile> r;
  ASSERT_EQ(kNoErr, AudioFile::open(path, &r));
  EXPECT_EQ(packets.size(), r->packetCount());
  uint32_t size = 0;
  bool writable = true;
  ASSERT_EQ(kNoErr, r->getPropertyInfo(kFilePropertyMagicCookieData, &size, &writable));
  EXPECT_EQ(5u, size);
  EXPECT_FALSE(writable);
  EXPECT_EQ(cookie, r->magicCookie());
  size_t largest = 0;
  for (auto& p : packets) largest = std::max(largest, p.size());
  EXPECT_EQ(largest, r->packetSizeUpperBound());
  PacketTableInfo info;
  size = sizeof info;
  ASSERT_EQ(kNoErr, r->getProperty(kFilePropertyPacketTableInfo, &size, &info));
  EXPECT_EQ(1024, info.primingFrames);
  EXPECT_EQ(100, info.remainderFrames);
  EXPECT_EQ(int64_t(packets.size()) * 1024 - 1124, info.numberValidFrames);
  // Read back in odd chunk sizes through a small buffer.
  size_t i = 0;
  while (i < packets.size()) {
    std::vector<uint8_t> buf(1500);
    std::vector<PacketDescription> d(7);
    uint32_t bytes = uint32_t(buf.size()), n = 7;
    ASSERT_EQ(kNoErr, r->readPackets(&bytes, d.data(), int64_t(i), &n, buf.data()));
    ASSERT_GT(n, 0u);
    for (uint32_t k = 0; k < n; ++k)
      ASSERT_EQ(packets[i + k], std::string(reinterpret_cast<char*>(buf.data()) + d[k].startOffset, d[k].dataByteSize));
    i += n;
  }
  uint32_t bytes = 100, n = 1;
  std::vector<uint8_t> buf(100);
  PacketDescription d;
  EXPECT_EQ(kNoErr, r->readPackets(&bytes, &d, int64_t(packets.size()), &n, buf.data()));
  EXPECT_EQ(0u, n);
}

// A file of packets with frame counts of their own (no fixed frames per
// packet): sizes 10, 20, 30... and the given frame counts in its table.
std::string variableFrames(const std::vector<int>& frames) {
  auto be = [](uint64_t v, int n) {
    std::string out;
    for (int i = n - 1; i >= 0; --i) out.push_back(char(v >> (8 * i)));
    return out;
  };
  std::string desc = be(0x40CF400000000000ull, 8) + "opus" + be(0, 4) + be(0, 4) + be(0, 4) + be(1, 4) + be(0, 4);
  std::string table = be(frames.size(), 8) + be(0, 8) + be(0, 4) + be(0, 4), audio;
  for (size_t i = 0; i < frames.size(); ++i) {
    table += char(10 * (i + 1));
    table += char(frames[i]);
    audio += std::string(10 * (i + 1), char('a' + i));
  }
  return std::string("caff\0\1\0\0", 8) + "desc" + be(32, 8) + desc + "pakt" + be(table.size(), 8) + table + "data" +
         be(audio.size() + 4, 8) + be(0, 4) + audio;
}

TEST(CafFile, DamagedFilesAnswerAStatusNotACrash) {
  testsupport::TempDir dir;
  const std::string good = dir.file("good.caf");
  {
    std::unique_ptr<AudioFile> f;
    ASSERT_EQ(kNoErr, AudioFile::create(good, kFileTypeCAF, StreamDescription::aac(16000, 1), true, &f));
    std::string data(4000, '\x55');
    std::vector<PacketDescription> d;
    for (int i = 0; i < 10; ++i) d.push_back({i * 400, 0, 400});
    uint32_t n = 10;
    ASSERT_EQ(kNoErr, f->writePackets(4000, d.data(), 0, &n, data.data()));
  }
  const std::string bytes = readBytes(good);
  struct Case {
    const char* name;
    std::string content;
    OSStatus expect;
    int64_t packets;  // when it opens
  } cases[] = {
      {"empty", "", kFileUnsupportedFileTypeError, -1},
      {"wav", "RIFF\x24\0\0\0WAVEfmt ", kFileUnsupportedFileTypeError, -1},
      {"header only", bytes.substr(0, 8), kFileInvalidFileError, -1},
      {"chunk runs past the end", bytes.substr(0, 8) + "desc" + std::string("\x7f\xff\xff\xff\xff\xff\xff\xff", 8),
       kFileInvalidFileError, -1},
      {"cut in the packet table", bytes.substr(0, bytes.size() - 5), kFileInvalidFileError, -1},
      // The packet table that follows the audio is gone: no packet can be split out.
      {"cut in the audio", bytes.substr(0, bytes.find("data") + 16 + 1000), kFileInvalidFileError, -1},
      {"a table entry of zero frames", variableFrames({5, 7, 0, 9}), kNoErr, 2},
      // Every packet said to be 4,156,498,904 bytes: readers would size their buffers by it.
      {"compressed packets of 4 GB", bytes.substr(0, 36) + "\xf7\xbf\x23\xd8" + bytes.substr(40), kFileInvalidFileError,
       -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("bad.caf");
    mediatest::writeBytes(path, c.content);
    std::unique_ptr<AudioFile> r;
    EXPECT_EQ(c.expect, AudioFile::open(path, &r));
    if (c.packets >= 0 && r) {
      EXPECT_EQ(uint64_t(c.packets), r->packetCount());
    }
  }
  std::unique_ptr<AudioFile> r;
  EXPECT_EQ(kFileNotFoundErr, AudioFile::open(dir.file("missing.caf"), &r));
  StreamDescription huge = StreamDescription::aac(16000, 1);
  huge.bytesPerPacket = 4156498904u;
  EXPECT_EQ(kFileUnsupportedDataFormatError, AudioFile::create(dir.file("huge.caf"), kFileTypeCAF, huge, true, &r));
  // Creating without erasing refuses an existing file and leaves it as it was.
  EXPECT_NE(kNoErr, AudioFile::create(good, kFileTypeCAF, StreamDescription::pcm16(16000, 1), false, &r));
  EXPECT_EQ(bytes, readBytes(good));
}

// Descriptions whose sizes disagree are refused by the reader as the writer
// refuses them: a 16-bit mono packet of 4,294,967,295 bytes (every reader would
// size its buffers by it), a 16-bit stereo packet of 1 byte (reads would run
// past their buffers), and the other kinds of lie. ffmpeg refuses the first.
TEST(CafFile, PcmDescriptionsWhoseSizesDisagreeAreRefused) {
  testsupport::TempDir dir;
  const std::string audio = mediatest::asBytes(mediatest::randomSamples(8192, 12));
  struct Case {
    const char* name;
    mediatest::CafPcmHeader header;
    bool opens;
  } cases[] = {
      {"16-bit mono", {16000, 2, 1, 1, 16}, true},
      {"16-bit stereo", {44100, 4, 1, 2, 16}, true},
      {"32-bit float stereo", {48000, 8, 1, 2, 32}, true},
      {"mono packet of 4,294,967,295 bytes", {16000, 4294967295u, 1, 1, 16}, false},
      {"stereo packet of 1 byte", {16000, 1, 1, 2, 16}, false},
      {"stereo packet of 2 bytes", {16000, 2, 1, 2, 16}, false},
      {"two frames per packet", {16000, 4, 2, 1, 16}, false},
      {"12-bit samples", {16000, 2, 1, 1, 12}, false},
      {"no sample size", {16000, 2, 1, 1, 0}, false},
      {"65 channels", {16000, 130, 1, 65, 16}, false},
      {"a packet of 2^31 channels", {16000, 0, 1, 0x80000000u, 16}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("lie.caf");
    mediatest::writeBytes(path, mediatest::cafPcmFile(c.header, audio));
    std::unique_ptr<AudioFile> r;
    EXPECT_EQ(c.opens ? kNoErr : kFileInvalidFileError, AudioFile::open(path, &r));
    if (c.opens) {
      ASSERT_TRUE(r);
      EXPECT_EQ(audio.size() / c.header.bytesPerPacket, r->packetCount());
      EXPECT_EQ(c.header.bytesPerPacket, r->packetSizeUpperBound());
    }
    // The writer takes what the reader takes.
    StreamDescription d;
    d.sampleRate = c.header.rate;
    d.formatID = kFormatLinearPCM;
    d.formatFlags = c.header.bits == 32 ? kFormatFlagIsFloat : kFormatFlagIsSignedInteger;
    d.bytesPerPacket = d.bytesPerFrame = c.header.bytesPerPacket;
    d.framesPerPacket = c.header.framesPerPacket;
    d.channelsPerFrame = c.header.channels;
    d.bitsPerChannel = c.header.bits;
    std::unique_ptr<AudioFile> w;
    EXPECT_EQ(c.opens ? kNoErr : kFileUnsupportedDataFormatError,
              AudioFile::create(dir.file("w.caf"), kFileTypeCAF, d, true, &w));
  }
}

// AAC in CAF without its packet table (a recording cut short, a file another
// writer left) cannot be split into packets: refused, as ffmpeg refuses it,
// instead of opening as an empty file that converts "successfully".
TEST(CafFile, AacWithoutAPacketTableIsRefused) {
  testsupport::TempDir dir;
  const std::string good = dir.file("good.caf");
  {
    auto speech = mediatest::speechLike(16000 * 2, 1, 16000, 31);
    std::unique_ptr<AACEncoder> enc;
    ASSERT_EQ(kNoErr, AACEncoder::make(16000, 1, 0, &enc));
    std::unique_ptr<AudioFile> f;
    ASSERT_EQ(kNoErr, AudioFile::create(good, kFileTypeCAF, enc->format(), true, &f));
    const std::vector<uint8_t> cookie = enc->esdsCookie();
    ASSERT_EQ(kNoErr, f->setProperty(kFilePropertyMagicCookieData, uint32_t(cookie.size()), cookie.data()));
    std::vector<uint8_t> data;
    std::vector<PacketDescription> d;
    ASSERT_EQ(kNoErr, enc->encode(speech.data(), speech.size(), data, d));
    ASSERT_EQ(kNoErr, enc->finish(data, d));
    uint32_t n = uint32_t(d.size());
    ASSERT_EQ(kNoErr, f->writePackets(uint32_t(data.size()), d.data(), 0, &n, data.data()));
    ASSERT_EQ(kNoErr, f->close());
  }
  const std::string bytes = readBytes(good);
  const size_t pakt = bytes.rfind("pakt");
  ASSERT_NE(std::string::npos, pakt);
  std::string cut = bytes.substr(0, pakt);
  std::string open = cut;  // as a crash leaves it: "data" still says -1
  open.replace(open.find("data") + 4, 8, std::string(8, '\xff'));
  struct Case {
    const char* name;
    std::string content;
    bool opens;
  } cases[] = {{"with its table", bytes, true}, {"table cut off", cut, false}, {"data size -1, no table", open, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file("in.caf");
    mediatest::writeBytes(path, c.content);
    std::unique_ptr<AudioFile> r;
    EXPECT_EQ(c.opens ? kNoErr : kFileInvalidFileError, AudioFile::open(path, &r));
    // ffprobe agrees.
    EXPECT_EQ(c.opens, testsupport::runCommand("ffprobe -v quiet '" + path + "'") == 0);
    std::unique_ptr<AudioDecoder> dec;
    EXPECT_EQ(c.opens ? kNoErr : kFileInvalidFileError, AudioDecoder::open(path, 0, 0, &dec));
    const std::string dst = dir.file("out.caf");
    ::unlink(dst.c_str());
    EXPECT_EQ(c.opens ? kNoErr : kFileInvalidFileError, AACFileConverter::convert(path, dst, 0));
    EXPECT_EQ(c.opens, std::ifstream(dst).good());
  }
}

// Only the rates the system plays are taken, by the file reader and writer and
// by the decoder, both for its sources and its output: a 2 KB file at 1 Hz would
// decode to 32 MB at 16 kHz, and 1e300 Hz cannot even become an integer.
TEST(CafFile, OnlyRatesTheSystemPlaysAreTaken) {
  testsupport::TempDir dir;
  const std::string audio = mediatest::asBytes(mediatest::randomSamples(1024, 13));
  const struct {
    double rate;
    bool plays;
  } cases[] = {{8000, true},   {11025, true},   {16000, true},  {22050, true},    {44100, true},
               {48000, true},  {96000, true},   {1, false},     {7999, false},    {15999.5, false},
               {96001, false}, {192000, false}, {1e300, false}, {4.9e-324, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rate);
    const std::string path = dir.file("rate.caf");
    mediatest::writeBytes(path, mediatest::cafPcmFile({c.rate, 2, 1, 1, 16}, audio));
    std::unique_ptr<AudioFile> r;
    EXPECT_EQ(c.plays ? kNoErr : kFileUnsupportedDataFormatError, AudioFile::open(path, &r));
    std::unique_ptr<AudioFile> w;
    EXPECT_EQ(c.plays ? kNoErr : kFileUnsupportedDataFormatError,
              AudioFile::create(dir.file("w.caf"), kFileTypeCAF, StreamDescription::pcm16(c.rate, 1), true, &w));
    std::vector<int16_t> out;
    EXPECT_EQ(c.plays ? kNoErr : kFileUnsupportedDataFormatError, decodeAudioFile(path, 16000, 1, out));
    // The same rate in a WAV file, read through libavformat.
    const std::string wav = dir.file("rate.wav");
    if (c.rate >= 1 && c.rate < 4294967296.0 && c.rate == std::floor(c.rate)) {
      mediatest::writeBytes(wav, mediatest::wavFile(uint32_t(c.rate), 1, audio));
      EXPECT_EQ(c.plays ? kNoErr : kFileUnsupportedDataFormatError, decodeAudioFile(wav, 16000, 1, out));
    }
    // As the output rate asked of the decoder.
    std::unique_ptr<AudioDecoder> dec;
    mediatest::writeBytes(path, mediatest::cafPcmFile({16000, 2, 1, 1, 16}, audio));
    EXPECT_EQ(c.plays ? kNoErr : kParamErr, AudioDecoder::open(path, c.rate, 1, &dec));
  }
}

// A disk that fills under the writer (a file-size limit here, as CI cannot
// mount a small disk): the write that fails answers kFileDiskFullErr and adds
// nothing, a packet cut short is not kept; when even the packet table no
// longer fits, close() drops the last packets until it does, so the file still
// reads, for ffprobe too. A file removed while written answers kFileNotFoundErr.
TEST(CafFile, AFullDiskKeepsWhatTheFileCanHold) {
  testsupport::TempDir dir;
  struct rlimit previous {};
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &previous));
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  auto limitTo = [&](rlim_t bytes) {
    struct rlimit limited = previous;
    limited.rlim_cur = bytes;
    return ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
  };
  const std::string aac = dir.file("aac.caf");
  const std::string pcm = dir.file("pcm.caf");
  const std::string packet(200, '\x21');
  uint32_t written = 0;
  {
    std::unique_ptr<AudioFile> f;
    ASSERT_EQ(kNoErr, AudioFile::create(aac, kFileTypeCAF, StreamDescription::aac(16000, 1), true, &f));
    PacketDescription d{0, 0, 200};
    uint32_t n = 1;
    ASSERT_EQ(kNoErr, f->writePackets(200, &d, 0, &n, packet.data()));
    // Room for exactly 40 packets: the table finds none.
    ASSERT_TRUE(limitTo(rlim_t(readBytes(aac).size()) + 39 * 200));
    for (written = 1;; ++written) {
      n = 1;
      const OSStatus s = f->writePackets(200, &d, written, &n, packet.data());
      if (s != kNoErr) {
        EXPECT_EQ(kFileDiskFullErr, s);
        EXPECT_EQ(0u, n);
        break;
      }
    }
    EXPECT_EQ(kNoErr, f->close());
  }
  {
    std::vector<int16_t> samples = mediatest::randomSamples(600, 17);
    std::unique_ptr<AudioFile> f;
    ASSERT_TRUE(limitTo(previous.rlim_cur));
    ASSERT_EQ(kNoErr, AudioFile::create(pcm, kFileTypeCAF, StreamDescription::pcm16(16000, 1), true, &f));
    uint32_t n = 600;
    ASSERT_EQ(kNoErr, f->writePackets(1200, nullptr, 0, &n, samples.data()));
    // The next 600 samples fit only in part.
    ASSERT_TRUE(limitTo(rlim_t(readBytes(pcm).size()) + 1001));
    n = 600;
    EXPECT_EQ(kFileDiskFullErr, f->writePackets(1200, nullptr, 600, &n, samples.data()));
    EXPECT_EQ(0u, n);
    EXPECT_EQ(kNoErr, f->close());
  }
  ::setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(40u, written);
  std::unique_ptr<AudioFile> r;
  ASSERT_EQ(kNoErr, AudioFile::open(aac, &r));
  EXPECT_GT(r->packetCount(), 0u);
  EXPECT_LT(r->packetCount(), 40u);
  auto p = mediatest::probe(aac);
  EXPECT_EQ(std::to_string(r->packetCount()), p["nb_read_packets"]);
  ASSERT_EQ(kNoErr, AudioFile::open(pcm, &r));
  EXPECT_EQ(600u, r->packetCount());
  EXPECT_EQ("600", mediatest::probe(pcm)["duration_ts"]);

  // Removed while written.
  const std::string gone = dir.file("gone.caf");
  std::unique_ptr<AudioFile> f;
  ASSERT_EQ(kNoErr, AudioFile::create(gone, kFileTypeCAF, StreamDescription::pcm16(16000, 1), true, &f));
  std::vector<int16_t> samples(100, 3);
  uint32_t n = 100;
  ASSERT_EQ(kNoErr, f->writePackets(200, nullptr, 0, &n, samples.data()));
  ASSERT_EQ(0, ::unlink(gone.c_str()));
  n = 100;
  EXPECT_EQ(kFileNotFoundErr, f->writePackets(200, nullptr, 100, &n, samples.data()));
  EXPECT_EQ(0u, n);
  EXPECT_EQ(kFileNotFoundErr, f->close());
}
