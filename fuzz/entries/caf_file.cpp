// The CAF audio file reader (recordings, drafts left by a crash, downloaded
// loops). Whatever the file holds, a file that opens answers consistent facts:
// its packets read back whole, within the size bound, adding up to the audio
// byte count; written again by our writer and read back they are the same
// packets in the same format.
#include <sys/stat.h>

#include <fstream>

#include "Platform/Media/AudioFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

struct CafPackets {
  std::vector<std::string> packets;
  std::vector<uint32_t> frames;
};

CafPackets readAllPackets(media::AudioFile& f) {
  CafPackets out;
  const uint32_t bound = f.packetSizeUpperBound();
  const bool constant = f.dataFormat().bytesPerPacket != 0;
  int64_t at = 0;
  uint64_t bytes = 0;
  while (uint64_t(at) < f.packetCount()) {
    std::vector<uint8_t> buf(size_t(bound) * 16 + 1);
    std::vector<media::PacketDescription> d(16);
    uint32_t size = uint32_t(buf.size()), n = 16;
    media::OSStatus s = f.readPackets(&size, d.data(), at, &n, buf.data());
    FUZZ_CHECK(s == media::kNoErr, "a packet the file counts reads: " + std::to_string(s));
    FUZZ_CHECK(n > 0, "reading before the end gives packets");
    uint64_t sum = 0;
    for (uint32_t i = 0; i < n; ++i) {
      FUZZ_CHECK(d[i].dataByteSize > 0 && d[i].dataByteSize <= bound, "a packet within the size bound");
      FUZZ_CHECK(uint64_t(d[i].startOffset) == sum, "packets follow each other in the buffer");
      out.packets.emplace_back(reinterpret_cast<char*>(buf.data()) + d[i].startOffset, d[i].dataByteSize);
      out.frames.push_back(d[i].variableFramesInPacket);
      sum += d[i].dataByteSize;
    }
    FUZZ_CHECK(sum == size, "the byte count is the packets' sum");
    if (constant) FUZZ_CHECK(size == n * f.dataFormat().bytesPerPacket, "constant-size packets");
    bytes += size;
    at += n;
  }
  FUZZ_CHECK(bytes == f.dataByteCount(), "the packets add up to the audio byte count");
  std::vector<uint8_t> buf(std::min<size_t>(size_t(bound) + 1, 1 << 16));
  uint32_t n = 1, size = uint32_t(buf.size());
  media::PacketDescription d;
  FUZZ_CHECK(f.readPackets(&size, &d, at, &n, buf.data()) == media::kNoErr && n == 0, "the end reads nothing");
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string path = fuzzsupport::homeFile("in.caf");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::unique_ptr<media::AudioFile> f;
  if (media::AudioFile::open(path, &f) != media::kNoErr) return 0;
  FUZZ_CHECK(f != nullptr, "an opened file");
  CafPackets first = readAllPackets(*f);
  media::PacketTableInfo info = f->packetTableInfo();

  // Written again by our writer, the same packets come back.
  const std::string copy = fuzzsupport::homeFile("copy.caf");
  std::unique_ptr<media::AudioFile> w;
  media::OSStatus s = media::AudioFile::create(copy, media::kFileTypeCAF, f->dataFormat(), true, &w);
  if (s != media::kNoErr) return 0;  // a description our writer does not take (a float rate, an odd layout)
  if (!f->magicCookie().empty())
    FUZZ_CHECK(w->setProperty(media::kFilePropertyMagicCookieData, uint32_t(f->magicCookie().size()),
                              f->magicCookie().data()) == media::kNoErr,
               "a cookie is set before the packets");
  media::PacketTableInfo keep{0, info.primingFrames, info.remainderFrames};
  if (keep.primingFrames >= 0 && keep.remainderFrames >= 0)
    w->setProperty(media::kFilePropertyPacketTableInfo, sizeof keep, &keep);
  for (size_t i = 0; i < first.packets.size(); ++i) {
    media::PacketDescription d{0, first.frames[i], uint32_t(first.packets[i].size())};
    uint32_t n = 1;
    FUZZ_CHECK(w->writePackets(uint32_t(first.packets[i].size()), &d, int64_t(i), &n, first.packets[i].data()) ==
                       media::kNoErr &&
                   n == 1,
               "a packet that was read can be written");
  }
  FUZZ_CHECK(w->close() == media::kNoErr, "the copy closes");
  std::unique_ptr<media::AudioFile> r;
  FUZZ_CHECK(media::AudioFile::open(copy, &r) == media::kNoErr, "the copy opens");
  FUZZ_CHECK(r->dataFormat() == f->dataFormat(), "the copy has the same format");
  FUZZ_CHECK(r->magicCookie() == f->magicCookie(), "the copy has the same cookie");
  CafPackets second = readAllPackets(*r);
  FUZZ_CHECK(second.packets == first.packets, "the copy has the same packets");
  return 0;
}
