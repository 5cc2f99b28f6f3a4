// AAC in CAF: our encoder and writer against ffprobe and ffmpeg, our decoder
// against ffmpeg's decode of the same file, and the file converter on the main
// run loop.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AACDecoder.h"
#include "Platform/Media/AACEncoder.h"
#include "Platform/Media/AACFileConverter.h"
#include "Platform/Media/AudioDecoder.h"
#include "Platform/Media/AudioFile.h"
#include "tests/Platform/Media/MediaTestUtil.h"

using namespace media;

namespace {

// Any stat failure counts as absent, so a path that cannot be reached reads the same as one that
// does not exist.
bool aacTestFileExists(const std::string& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0;
}

// Samples are interleaved, and a PCM packet is one frame, so the packet count is the sample count
// over the channels and no descriptions are passed. An ASSERT here ends only this helper; the
// calling test goes on.
void writePcmCaf(const std::string& path, const std::vector<int16_t>& s, double rate, uint32_t channels) {
  std::unique_ptr<AudioFile> f;
  ASSERT_EQ(kNoErr, AudioFile::create(path, kFileTypeCAF, StreamDescription::pcm16(rate, channels), true, &f));
  uint32_t n = uint32_t(s.size() / channels);
  if (n) {
    ASSERT_EQ(kNoErr, f->writePackets(uint32_t(s.size() * 2), nullptr, 0, &n, s.data()));
  }
  ASSERT_EQ(kNoErr, f->close());
}

// Encodes like the recorder's input queue does: packets appended as they come,
// no cookie, no packet-table priming.
void writeAacCafWithoutCookie(const std::string& path, const std::vector<int16_t>& s, double rate) {
  std::unique_ptr<AACEncoder> enc;
  ASSERT_EQ(kNoErr, AACEncoder::make(rate, 1, 0, &enc));
  std::unique_ptr<AudioFile> f;
  ASSERT_EQ(kNoErr, AudioFile::create(path, kFileTypeCAF, enc->format(), true, &f));
  std::vector<uint8_t> data;
  std::vector<PacketDescription> d;
  int64_t at = 0;
  // The bound runs one pass beyond the samples, and that pass calls finish exactly once. With
  // 48005 samples, i = 48000 encodes the last 5 and i = 56000 finishes; with 16000, i = 8000
  // encodes the last chunk and i = 16000 finishes.
  for (size_t i = 0; i < s.size() + 8000; i += 8000) {
    if (i < s.size()) {
      ASSERT_EQ(kNoErr, enc->encode(s.data() + i, std::min<size_t>(8000, s.size() - i), data, d));
    } else {
      ASSERT_EQ(kNoErr, enc->finish(data, d));
    }
    for (auto& p : d) EXPECT_LE(p.dataByteSize, 768u);
    uint32_t n = uint32_t(d.size());
    // A pass may complete no packet: 48000 samples end 896 into a 1024-frame packet, and 5 more do
    // not fill it.
    if (n) {
      ASSERT_EQ(kNoErr, f->writePackets(uint32_t(data.size()), d.data(), at, &n, data.data()));
    }
    // at is the file-wide index of the next batch's first packet, while the descriptions' offsets
    // count from the start of data, so data and d are cleared together.
    at += n;
    data.clear();
    d.clear();
  }
  ASSERT_EQ(kNoErr, f->close());
}

}  // namespace

// Takes each source to an AAC file, through the converter or the bare encoder, then checks the
// file three ways: our reader's header fields, ffprobe's view, and our decode against both
// ffmpeg's samples and the source.
TEST(AacCaf, FilesDecodeElsewhereWithTheirCountsAndLength) {
  // 80077 frames leave 205 after 78 whole packets, 1024 fill one packet exactly and 1 is a single
  // frame. The last case is mono because the writer without a cookie makes a mono encoder.
  struct Case {
    double rate;
    uint32_t channels;
    size_t frames;
    bool cookie;
  } cases[] = {{16000, 1, 16000 * 5 + 77, true},
               {16000, 1, 1024, true},
               {16000, 1, 1, true},
               {44100, 2, 44100 * 2 + 5, true},
               {16000, 1, 16000 * 3 + 5, false}};
  testsupport::TempDir dir;
  uint32_t seed = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz x" << c.channels << ", " << c.frames << " frames, cookie "
                                    << c.cookie);
    auto source = mediatest::speechLike(c.frames, c.channels, c.rate, seed++);
    const std::string src = dir.file("src.caf"), dst = dir.file("out.caf");
    if (c.cookie) {
      writePcmCaf(src, source, c.rate, c.channels);
      ASSERT_EQ(kNoErr, AACFileConverter::convert(src, dst, 0));
    } else {
      writeAacCafWithoutCookie(dst, source, c.rate);
    }
    std::unique_ptr<AudioFile> r;
    ASSERT_EQ(kNoErr, AudioFile::open(dst, &r));
    EXPECT_EQ(kFormatMPEG4AAC, r->dataFormat().formatID);
    EXPECT_EQ(1024u, r->dataFormat().framesPerPacket);
    EXPECT_EQ(0u, r->dataFormat().bytesPerPacket);
    EXPECT_LE(r->packetSizeUpperBound(), 768u * c.channels);
    EXPECT_EQ(c.cookie, !r->magicCookie().empty());
    const uint64_t packets = r->packetCount();

    auto p = mediatest::probe(dst);
    EXPECT_EQ("aac", p["codec_name"]);
    if (c.cookie) {
      EXPECT_EQ("LC", p["profile"]);  // without a cookie ffprobe cannot name it
    }
    EXPECT_EQ(std::to_string(int(c.rate)), p["sample_rate"]);
    EXPECT_EQ(std::to_string(c.channels), p["channels"]);
    EXPECT_EQ(std::to_string(packets), p["nb_read_packets"]);

    // Our decode has exactly the source's length (priming and remainder dropped
    // by the packet table) and sounds like it.
    std::vector<int16_t> ours;
    ASSERT_EQ(kNoErr, decodeAudioFile(dst, 0, 0, ours));
    if (c.cookie) {
      EXPECT_EQ(source.size(), ours.size());
      double seconds = 0;
      ASSERT_EQ(kNoErr, audioFileDuration(dst, &seconds));
      EXPECT_DOUBLE_EQ(double(c.frames) / c.rate, seconds);
    }
    // ffmpeg decodes every packet (priming included): ours is the same samples
    // shifted by the priming.
    std::string theirs = mediatest::ffmpegDecode(dst);
    // Without a packet table our decode keeps the encoder delay as ffmpeg's does, so both start
    // alike and nothing is skipped.
    const size_t priming = c.cookie ? 1024 : 0;
    EXPECT_EQ(packets * 1024 * c.channels * 2, theirs.size());
    ASSERT_GE(theirs.size(), (priming * c.channels + ours.size()) * 2);
    // Offsets are in bytes: in stereo the priming is 1024 * 2 * 2 = 4096.
    EXPECT_TRUE(theirs.substr(priming * c.channels * 2, ours.size() * 2) == mediatest::asBytes(ours));
    if (c.frames >= 16000) {
      // Without a packet table's priming the decode starts with the encoder delay.
      const size_t shift = c.cookie ? 0 : 1024 * c.channels;
      // Without the packet table our decode can run past the source by the padding of the last
      // packet, so the compared length is cut to the shorter.
      size_t n = std::min(ours.size() - shift, source.size());
      const int16_t* a = source.data();
      const int16_t* b = ours.data() + shift;
      double err = 0, sig = 0;
      for (size_t i = 0; i < n; ++i) {
        err += double(a[i] - b[i]) * (a[i] - b[i]);
        sig += double(a[i]) * a[i];
      }
      // Over 10 dB means the error has less than a tenth of the signal's power.
      EXPECT_GT(10 * std::log10(sig / err), 10.0) << "signal to noise of the round trip";
    }
  }
}

TEST(AacCaf, DecoderTakesEveryCookieForm) {
  std::unique_ptr<AACEncoder> enc;
  ASSERT_EQ(kNoErr, AACEncoder::make(16000, 1, 0, &enc));
  const std::vector<uint8_t> asc = enc->audioSpecificConfig();
  ASSERT_GE(asc.size(), 2u);
  // The bits run 00010 for the object type, 1000 for rate index 8, 0001 for one channel and three
  // zeros: 0x14 0x08.
  EXPECT_EQ(0x14, asc[0]);  // LC, 16 kHz, mono
  EXPECT_EQ(0x08, asc[1]);
  std::vector<uint8_t> prefixed = enc->esdsCookie();
  // Four zero bytes of version and flags come before 0x03, the tag of the ES descriptor; bare is
  // the same cookie without those four.
  ASSERT_EQ((std::vector<uint8_t>{0, 0, 0, 0, 0x03}), std::vector<uint8_t>(prefixed.begin(), prefixed.begin() + 5));
  std::vector<uint8_t> bare(prefixed.begin() + 4, prefixed.end());
  for (const auto& cookie : {bare, prefixed, asc}) EXPECT_EQ(asc, audioSpecificConfigFromCookie(cookie));
  // The descriptor claims 127 bytes and one follows, so no config comes out.
  EXPECT_TRUE(audioSpecificConfigFromCookie({0x03, 0x7f, 0}).empty());
  EXPECT_EQ((std::vector<uint8_t>{0x12, 0x10}), makeAudioSpecificConfig(44100, 2));
  // 15000 Hz has no index in the AAC rate table.
  EXPECT_TRUE(makeAudioSpecificConfig(15000, 1).empty());
}

TEST(AacConverter, RunsOffTheMainThreadAndAnswersOnItOnce) {
  testsupport::VirtualTime time;
  testsupport::TempDir dir;
  const std::string src = dir.file("rec.caf");
  auto source = mediatest::speechLike(16000 * 2, 1, 16000, 9);
  writePcmCaf(src, source, 16000, 1);
  mediatest::writeBytes(dir.file("junk.caf"), "caff\0\1\0\0junk");
  // Descriptions that lie about their packet size: the decoder's buffer was
  // sized by the first (an exception on the converter's thread ends the
  // process) and overrun by the second.
  const std::string audio = mediatest::asBytes(source);
  // One-frame packets of 16-bit samples need 2 bytes in mono and 4 in stereo; these claim
  // 4294967295 and 1.
  mediatest::writeBytes(dir.file("huge.caf"), mediatest::cafPcmFile({16000, 4294967295u, 1, 1, 16}, audio));
  mediatest::writeBytes(dir.file("tiny.caf"), mediatest::cafPcmFile({16000, 1, 1, 2, 16}, audio));

  struct Case {
    const char* name;
    std::string src;
    bool succeeds;
  } cases[] = {{"recording", src, true},
               {"missing source", dir.file("none.caf"), false},
               {"damaged source", dir.file("junk.caf"), false},
               {"packets larger than their frames", dir.file("huge.caf"), false},
               {"packets smaller than their frames", dir.file("tiny.caf"), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case writes to the same name, so the file of an earlier success is removed; left there,
    // it would pass for the output of a failing case.
    const std::string dst = dir.file("out.aac");
    ::unlink(dst.c_str());
    int successes = 0, failures = 0;
    bool onMain = true;
    OSStatus failure = kNoErr;
    auto conv = std::make_unique<AACFileConverter>(
        c.src, dst, [&] { ++successes, onMain = onMain && fnd::RunLoop::isMainThread(); },
        [&](OSStatus s) { ++failures, failure = s, onMain = onMain && fnd::RunLoop::isMainThread(); });
    conv->start();
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return successes + failures > 0; }));
    // Runs what is still queued, so that a second answer would show in the exact counts below.
    fnd::RunLoop::main().drain();
    EXPECT_TRUE(onMain);
    EXPECT_EQ(c.succeeds ? 1 : 0, successes);
    EXPECT_EQ(c.succeeds ? 0 : 1, failures);
    EXPECT_EQ(c.succeeds, aacTestFileExists(dst));
    EXPECT_FALSE(aacTestFileExists(dst + ".converting"));
    if (c.succeeds) {
      std::unique_ptr<AudioFile> r;
      ASSERT_EQ(kNoErr, AudioFile::open(dst, &r));
      EXPECT_EQ(1u, r->dataFormat().channelsPerFrame);
      EXPECT_EQ(16000, r->dataFormat().sampleRate);
    } else {
      EXPECT_NE(kNoErr, failure);
    }
  }
  // Cancelled: neither block, no file.
  const std::string dst = dir.file("cancelled.aac");
  int calls = 0;
  auto conv = std::make_unique<AACFileConverter>(
      src, dst, [&] { ++calls; }, [&](OSStatus) { ++calls; });
  conv->start();
  conv->cancel();
  fnd::RunLoop::main().drain();
  // The predicate never holds, so the loop runs its whole second and gives a late answer the time
  // to show.
  fnd::RunLoop::main().runUntil([] { return false; }, 1);
  EXPECT_EQ(0, calls);
  EXPECT_FALSE(aacTestFileExists(dst));
  EXPECT_FALSE(aacTestFileExists(dst + ".converting"));
}
