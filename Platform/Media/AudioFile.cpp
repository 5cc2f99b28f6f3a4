// CAF files written and read by our own code: the chunks, PCM and compressed
// packets with their packet table, a file a crash or a full disk left, headers
// that lie refused, and the file's properties.
#include "Platform/Media/AudioFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace media {

namespace {

// CAF's own flags for linear PCM.
constexpr uint32_t kCafPcmFloat = 1;
// Set for little-endian samples, the reverse sense of kFormatFlagIsBigEndian, so create() and
// parse() both invert it.
constexpr uint32_t kCafPcmLittleEndian = 2;
// No real file has a larger packet or cookie; bounds what a damaged file can ask of us.
constexpr uint64_t kCafMaxPacketBytes = 1u << 24;
// Also bounds a channel layout chunk in parse().
constexpr uint64_t kCafMaxCookieBytes = 1u << 20;
// Channels of one frame: bounds a frame's size (and every buffer sized by it).
constexpr uint32_t kCafMaxChannels = 64;

// Linear PCM whose sizes agree, as writing and reading both require: whole
// bytes per sample (at most 64 bits), one frame per packet, and a packet of
// exactly one frame of every channel. Sizes left 0 are filled in.
bool cafPcmSizesAgree(StreamDescription& f) {
  // Whole bytes only: 24 bits pass, 20 bits do not.
  if (f.bitsPerChannel == 0 || f.bitsPerChannel % 8 || f.bitsPerChannel > 64) return false;
  if (f.formatFlags & kFormatFlagIsNonInterleaved) return false;
  // Callers check channelsPerFrame against kCafMaxChannels first, so the product cannot overflow.
  // 16-bit stereo gives 2 * 2 = 4 bytes.
  const uint32_t frameBytes = f.bitsPerChannel / 8 * f.channelsPerFrame;  // at most 8 x 64
  if (f.framesPerPacket == 0) f.framesPerPacket = 1;
  // A size of 0 counts as not stated and is filled in; a stated size that contradicts the frame
  // size is refused, never corrected.
  if (f.framesPerPacket != 1 || (f.bytesPerFrame && f.bytesPerFrame != frameBytes) ||
      (f.bytesPerPacket && f.bytesPerPacket != frameBytes))
    return false;
  f.bytesPerFrame = f.bytesPerPacket = frameBytes;
  return true;
}

// Appends the low `bytes` bytes of v, highest first: 0x0102 in 4 bytes becomes 00 00 01 02.
void cafPutBE(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
}
uint64_t cafGetBE(const uint8_t* p, int bytes) {
  uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}
// Seven bits go in each byte, most significant group first, and the top bit marks that more
// follow. The loop collects groups from the low end, so they are emitted in reverse: 300 gives the
// groups 0x2c and 0x02, written as 82 2c. The do-while lets 0 still take one byte, and 10 groups
// are enough for 64 bits.
void cafPutVarint(std::vector<uint8_t>& out, uint64_t v) {
  uint8_t tmp[10];
  int n = 0;
  do {
    tmp[n++] = uint8_t(v & 0x7f);
    v >>= 7;
  } while (v);
  for (int i = n - 1; i >= 0; --i) out.push_back(uint8_t(tmp[i] | (i ? 0x80 : 0)));
}
// Reads one variable-length integer; false when it runs past the end or overflows.
bool cafGetVarint(const uint8_t*& p, const uint8_t* end, uint64_t& v) {
  v = 0;
  // Nine groups hold 63 bits, so the shift never pushes a bit out of v. The bytes 82 2c give (2 <<
  // 7) | 0x2c = 300.
  for (int i = 0; i < 9; ++i) {
    if (p >= end) return false;
    uint8_t b = *p++;
    v = (v << 7) | (b & 0x7f);
    if (!(b & 0x80)) return true;
  }
  return false;
}

// Loops because pwrite may take only part of the data. On failure errno is left as pwrite set it,
// and callers turn it into a status at once; some of the bytes may already be in the file.
bool cafWriteAll(int fd, const void* data, size_t n, int64_t offset) {
  auto* p = static_cast<const uint8_t*>(data);
  while (n) {
    ssize_t w = ::pwrite(fd, p, n, offset);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= size_t(w);
    offset += w;
  }
  return true;
}
bool cafReadAll(int fd, void* data, size_t n, int64_t offset) {
  auto* p = static_cast<uint8_t*>(data);
  while (n) {
    ssize_t r = ::pread(fd, p, n, offset);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // The file ended before n bytes. errno says nothing in this case, so callers answer a status
    // of their own instead of translating it.
    if (r == 0) return false;
    p += r;
    n -= size_t(r);
    offset += r;
  }
  return true;
}

// Must be given errno before another system call can change it.
OSStatus cafErrnoStatus(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR: return kFileNotFoundErr;
    case EACCES:
    case EPERM:
    case EROFS: return kFilePermissionsError;
    // finishData() treats the same three codes as a lack of room that dropping packets can cure.
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return kFileDiskFullErr;
    default: return kFileUnspecifiedError;
  }
}

// Copies a fixed-size property out. A larger buffer is accepted and *ioSize lowered to the real
// size; a smaller one is refused, so no value is ever cut. Copying bytes leaves the caller's
// buffer free of alignment demands.
template <typename T>
OSStatus cafAnswer(const T& value, uint32_t* ioSize, void* data) {
  if (!ioSize || !data) return kParamErr;
  if (*ioSize < sizeof(T)) return kFileBadPropertySizeError;
  std::memcpy(data, &value, sizeof(T));
  *ioSize = sizeof(T);
  return kNoErr;
}

}  // namespace

// Shows a status as its four characters when all are printable ASCII, else as a decimal number:
// 0x64617461 gives 'data' in quotes, while -50 has the bytes ff ff ff ce and gives -50.
std::string statusString(OSStatus status) {
  uint32_t u = uint32_t(status);
  char c[4] = {char(u >> 24), char(u >> 16), char(u >> 8), char(u)};
  bool printable = true;
  for (char ch : c) printable = printable && ch >= 0x20 && ch < 0x7f;
  if (printable && status > 0xffff) return "'" + std::string(c, 4) + "'";
  return std::to_string(status);
}

// Exact comparison is enough, since whole rates have exact double values; 44100.5 or NaN matches
// nothing. create() and parse() apply the same list, so a rate that can be written can be read
// back.
bool isPlayableSampleRate(double rate) {
  static constexpr double kRates[] = {8000,  11025, 12000, 16000, 22050, 24000,
                                      32000, 44100, 48000, 64000, 88200, 96000};
  return std::find(std::begin(kRates), std::end(kRates), rate) != std::end(kRates);
}

StreamDescription StreamDescription::pcm16(double rate, uint32_t channels) {
  StreamDescription d;
  d.sampleRate = rate;
  d.formatID = kFormatLinearPCM;
  // With the big-endian and non-interleaved flags left out, the result satisfies isPCM16() for any
  // nonzero channel count.
  d.formatFlags = kFormatFlagIsSignedInteger | kFormatFlagIsPacked;
  d.bytesPerPacket = 2 * channels;
  d.framesPerPacket = 1;
  d.bytesPerFrame = 2 * channels;
  d.channelsPerFrame = channels;
  d.bitsPerChannel = 16;
  return d;
}

StreamDescription StreamDescription::aac(double rate, uint32_t channels) {
  StreamDescription d;
  d.sampleRate = rate;
  d.formatID = kFormatMPEG4AAC;
  // A fixed frame count per packet means the packet table stores only each packet's size. At 48000
  // Hz one packet lasts 1024 / 48000 s, about 21.3 ms.
  d.framesPerPacket = 1024;
  d.channelsPerFrame = channels;
  return d;
}

bool StreamDescription::isPCM16() const {
  return formatID == kFormatLinearPCM && bitsPerChannel == 16 && !(formatFlags & kFormatFlagIsFloat) &&
         !(formatFlags & kFormatFlagIsBigEndian) && !(formatFlags & kFormatFlagIsNonInterleaved) &&
         channelsPerFrame > 0 && bytesPerFrame == 2 * channelsPerFrame && framesPerPacket == 1;
}

// ---- Writing ----

OSStatus AudioFile::create(const std::string& path, uint32_t fileType, const StreamDescription& format,
                           bool eraseExisting, std::unique_ptr<AudioFile>* out) {
  if (!out) return kParamErr;
  // Cleared first, so after any failure the caller holds no file.
  out->reset();
  if (fileType != kFileTypeCAF) return kFileUnsupportedFileTypeError;
  // A copy, because cafPcmSizesAgree() fills in missing sizes; the header and format_ must both
  // carry the completed values.
  StreamDescription f = format;
  // The channel bound has to be checked before cafPcmSizesAgree() multiplies by the channel count.
  if (!isPlayableSampleRate(f.sampleRate) || f.channelsPerFrame == 0 || f.channelsPerFrame > kCafMaxChannels ||
      f.formatID == 0)
    return kFileUnsupportedDataFormatError;
  if (f.formatID == kFormatLinearPCM) {
    if (!cafPcmSizesAgree(f)) return kFileUnsupportedDataFormatError;
  } else {
    if (f.bytesPerPacket > kCafMaxPacketBytes) return kFileUnsupportedDataFormatError;
    f.bytesPerFrame = 0;  // compressed: frames have no size of their own
  }
  // Without eraseExisting, O_EXCL makes an existing file fail with EEXIST instead of being
  // overwritten. Opening for reading too lets readPackets() work on a file still being written.
  int flags = O_RDWR | O_CREAT | O_CLOEXEC | (eraseExisting ? O_TRUNC : O_EXCL);
  int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) return errno == EEXIST ? kFilePermissionsError : cafErrnoStatus(errno);
  std::unique_ptr<AudioFile> file(new AudioFile);
  file->path_ = path;
  file->fd_ = fd;
  file->writable_ = true;
  file->format_ = f;
  // Header and description now; the data chunk follows the cookie at the first packet.
  std::vector<uint8_t> head;
  // File type, version 1 and no flags; parse() refuses any other version. With the 12-byte chunk
  // header and 32-byte description that follow, the header comes to 8 + 12 + 32 = 52 bytes.
  head.insert(head.end(), {'c', 'a', 'f', 'f', 0, 1, 0, 0});
  head.insert(head.end(), {'d', 'e', 's', 'c'});
  cafPutBE(head, 32, 8);
  // The rate is stored as the bit pattern of a 64-bit float, so its bits are copied into an
  // integer that cafPutBE() can order.
  uint64_t rateBits;
  std::memcpy(&rateBits, &f.sampleRate, 8);
  cafPutBE(head, rateBits, 8);
  cafPutBE(head, f.formatID, 4);
  // Only linear PCM flags are translated to CAF's own; a compressed format's flags go through
  // unchanged, as parse() takes them back.
  uint32_t cafFlags = f.formatFlags;
  if (f.formatID == kFormatLinearPCM)
    cafFlags = ((f.formatFlags & kFormatFlagIsFloat) ? kCafPcmFloat : 0) |
               ((f.formatFlags & kFormatFlagIsBigEndian) ? 0 : kCafPcmLittleEndian);
  cafPutBE(head, cafFlags, 4);
  cafPutBE(head, f.bytesPerPacket, 4);
  cafPutBE(head, f.framesPerPacket, 4);
  cafPutBE(head, f.channelsPerFrame, 4);
  cafPutBE(head, f.bitsPerChannel, 4);
  if (!cafWriteAll(fd, head.data(), head.size(), 0) || ::ftruncate(fd, off_t(head.size())) != 0) {
    // No room even for the header (a full disk): the file made here goes again.
    const OSStatus status = cafErrnoStatus(errno);
    ::close(fd);
    // Keeps the destructor from running close() on the descriptor just closed.
    file->fd_ = -1;
    ::unlink(path.c_str());
    return status;
  }
  *out = std::move(file);
  return kNoErr;
}

// Writes the optional layout and cookie chunks and the data chunk's header, once. From then on
// dataStart_ is set, and setProperty() refuses a new cookie or layout. Both writePackets() and
// close() come through here, so even a file without packets gets a data chunk.
OSStatus AudioFile::startData() {
  if (dataStart_ >= 0) return kNoErr;
  struct stat st {};
  // The file's present length is where the new chunks are appended.
  if (::fstat(fd_, &st) != 0) return kFileUnspecifiedError;
  std::vector<uint8_t> chunk;
  if (!channelLayout_.empty()) {
    chunk.insert(chunk.end(), {'c', 'h', 'a', 'n'});
    cafPutBE(chunk, channelLayout_.size(), 8);
    chunk.insert(chunk.end(), channelLayout_.begin(), channelLayout_.end());
  }
  if (!cookie_.empty()) {
    chunk.insert(chunk.end(), {'k', 'u', 'k', 'i'});
    cafPutBE(chunk, cookie_.size(), 8);
    chunk.insert(chunk.end(), cookie_.begin(), cookie_.end());
  }
  chunk.insert(chunk.end(), {'d', 'a', 't', 'a'});
  // Taken between the tag and the size, so it is the file offset of the size field that
  // finishData() patches. With no layout or cookie after the 52-byte header, the field is at 52 +
  // 4 = 56 and the audio starts at 52 + 16 = 68.
  int64_t sizeField = st.st_size + int64_t(chunk.size());
  cafPutBE(chunk, ~uint64_t(0), 8);  // -1: to the end of the file
  cafPutBE(chunk, 0, 4);             // edit count
  if (!cafWriteAll(fd_, chunk.data(), chunk.size(), st.st_size)) return cafErrnoStatus(errno);
  dataSizeField_ = sizeField;
  dataStart_ = st.st_size + int64_t(chunk.size());
  return kNoErr;
}

// Constant-size packets may be written at any index, over old ones or past the end. Variable-size
// packets can only be appended, because their place in the file is the sum of the sizes before
// them. Counts and tables change only after the bytes were written, so a failed call reports 0
// packets and leaves the bookkeeping as it was.
OSStatus AudioFile::writePackets(uint32_t numBytes, const PacketDescription* descriptions, int64_t startPacket,
                                 uint32_t* ioNumPackets, const void* buffer) {
  if (fd_ < 0) return kFileNotOpenError;
  if (!writable_) return kFilePermissionsError;
  if (!ioNumPackets || (!buffer && *ioNumPackets)) return kParamErr;
  if (startPacket < 0) return kFileInvalidPacketOffsetError;
  uint32_t want = *ioNumPackets;
  *ioNumPackets = 0;
  if (wasRemoved()) return kFileNotFoundErr;  // what is written now would go nowhere
  if (OSStatus s = startData()) return s;
  // Tested after startData(), so a call with 0 packets still fixes the cookie and layout and opens
  // the data chunk.
  if (want == 0) return kNoErr;
  if (isConstantSize()) {
    uint32_t bpp = format_.bytesPerPacket;
    // Only whole packets the buffer really holds are written: with 4-byte packets, 10 bytes and 3
    // wanted, 2 go out and the count says 2.
    uint32_t n = std::min<uint32_t>(want, numBytes / bpp);
    if (n == 0) return kParamErr;
    uint64_t offset = uint64_t(startPacket) * bpp;
    // Dividing back exposes a product that wrapped around 64 bits. The limit of half the int64_t
    // range leaves room to add dataStart_ and the length of the write.
    if (offset / bpp != uint64_t(startPacket) || offset > uint64_t(std::numeric_limits<int64_t>::max() / 2))
      return kFileInvalidPacketOffsetError;
    if (!cafWriteAll(fd_, buffer, size_t(n) * bpp, dataStart_ + int64_t(offset))) return cafErrnoStatus(errno);
    // Rewriting must not shrink the file: with 10 packets present, writing 3 at index 2 leaves 10.
    // Writing 5 at index 20 makes 25, and the skipped packets 10 to 19 read as zeros.
    cbrPackets_ = std::max<uint64_t>(cbrPackets_, uint64_t(startPacket) + n);
    dataBytes_ = cbrPackets_ * bpp;
    *ioNumPackets = n;
    return kNoErr;
  }
  if (!descriptions) return kParamErr;
  if (uint64_t(startPacket) != packetSizes_.size()) return kFileInvalidPacketOffsetError;
  const auto* bytes = static_cast<const uint8_t*>(buffer);
  // Gather the packets into one write.
  std::vector<uint8_t> block;
  // Every description is checked before anything is written, so one bad packet refuses the whole
  // call.
  for (uint32_t i = 0; i < want; ++i) {
    const PacketDescription& d = descriptions[i];
    if (d.startOffset < 0 || d.dataByteSize == 0 || d.dataByteSize > kCafMaxPacketBytes ||
        uint64_t(d.startOffset) + d.dataByteSize > numBytes)
      return kParamErr;
    // When the format fixes no frame count, each packet must bring its own; parse() would stop at
    // a packet of 0 frames.
    if (format_.framesPerPacket == 0 && d.variableFramesInPacket == 0) return kParamErr;
    // Gaps between packets in the caller's buffer are dropped. In the file packets lie end to end,
    // which readPackets() needs to fetch several with one read.
    block.insert(block.end(), bytes + d.startOffset, bytes + d.startOffset + d.dataByteSize);
  }
  // Goes right after the last counted packet. If it fails part way, dataBytes_ still points there,
  // so the next write covers the fragment or finishData() cuts it off.
  if (!cafWriteAll(fd_, block.data(), block.size(), dataStart_ + int64_t(dataBytes_))) return cafErrnoStatus(errno);
  for (uint32_t i = 0; i < want; ++i) {
    const PacketDescription& d = descriptions[i];
    packetOffsets_.push_back(dataBytes_);
    packetSizes_.push_back(d.dataByteSize);
    // Stays empty when the format has a fixed frame count, so it must not be indexed without
    // testing framesPerPacket.
    if (format_.framesPerPacket == 0) packetFrames_.push_back(d.variableFramesInPacket);
    maxPacketSize_ = std::max(maxPacketSize_, d.dataByteSize);
    dataBytes_ += d.dataByteSize;
  }
  *ioNumPackets = want;
  return kNoErr;
}

// Finishes a written file: data chunk, final size, packet table, then a flush to disk. The first
// failure is the status returned, but the descriptor is closed in every case, so a second call
// answers kFileNotOpenError.
OSStatus AudioFile::close() {
  if (fd_ < 0) return kFileNotOpenError;
  OSStatus status = kNoErr;
  if (writable_) {
    status = startData();
    if (!status) status = finishData();
    if (::fsync(fd_) != 0 && !status) status = cafErrnoStatus(errno);
    if (!status && wasRemoved()) status = kFileNotFoundErr;  // finished, but nobody can read it
  }
  ::close(fd_);
  fd_ = -1;
  return status;
}

// A file deleted while open still accepts writes but has no link left. A mere rename keeps the
// link and does not count, nor does a failing fstat.
bool AudioFile::wasRemoved() const {
  struct stat st {};
  return ::fstat(fd_, &st) == 0 && st.st_nlink == 0;
}

// Builds the table that parse() reads back: a packet count, valid, priming and remainder frames
// (24 bytes), then each packet's size and, if the format has no fixed count, its frames. Two
// packets of 300 and 100 bytes with fixed frames add 82 2c 64, making a body of 27 bytes.
std::vector<uint8_t> AudioFile::packetTableChunk() const {
  std::vector<uint8_t> pakt;
  pakt.insert(pakt.end(), {'p', 'a', 'k', 't'});
  std::vector<uint8_t> body;
  PacketTableInfo info = packetTableInfo();
  cafPutBE(body, packetSizes_.size(), 8);
  cafPutBE(body, uint64_t(info.numberValidFrames), 8);
  cafPutBE(body, uint32_t(info.primingFrames), 4);
  cafPutBE(body, uint32_t(info.remainderFrames), 4);
  for (size_t i = 0; i < packetSizes_.size(); ++i) {
    cafPutVarint(body, packetSizes_[i]);
    if (format_.framesPerPacket == 0) cafPutVarint(body, packetFrames_[i]);
  }
  cafPutBE(pakt, body.size(), 8);
  pakt.insert(pakt.end(), body.begin(), body.end());
  return pakt;
}

// Requires startData() to have succeeded, as it relies on dataStart_ and dataSizeField_. Each pass
// cuts, patches and appends afresh, because dropping packets changes the data size and the table
// alike.
OSStatus AudioFile::finishData() {
  for (int attempt = 1;; ++attempt) {
    // Anything past the last whole packet (a write cut short) goes; then the
    // size is patched and, for variable-size packets, the table appended.
    if (::ftruncate(fd_, off_t(dataStart_ + int64_t(dataBytes_))) != 0) return cafErrnoStatus(errno);
    std::vector<uint8_t> size;
    // The chunk's size counts the 4-byte edit count before the audio; parse() subtracts it again.
    cafPutBE(size, dataBytes_ + 4, 8);
    if (!cafWriteAll(fd_, size.data(), size.size(), dataSizeField_)) return cafErrnoStatus(errno);
    if (isConstantSize()) return kNoErr;
    const std::vector<uint8_t> pakt = packetTableChunk();
    if (cafWriteAll(fd_, pakt.data(), pakt.size(), dataStart_ + int64_t(dataBytes_))) return kNoErr;
    // Saved at once, before any later call can overwrite errno.
    const int err = errno;
    // On a full disk the table may not fit, and packets it does not describe
    // cannot be read: the last packets make room for it (a page more at each
    // try), so the file keeps every packet it can.
    if ((err != ENOSPC && err != EFBIG && err != EDQUOT) || packetSizes_.empty() || attempt > 16)
      return cafErrnoStatus(err);
    uint64_t freed = 0;
    // Drops packets from the end until they free the table's size plus 4096 bytes for each earlier
    // try. With a table of 3000 bytes the first try frees at least 3000, the second at least 7096
    // if its table were as large. The space is really given back by the ftruncate of the next
    // pass.
    while (!packetSizes_.empty() && freed < pakt.size() + uint64_t(attempt - 1) * 4096) {
      freed += packetSizes_.back();
      packetSizes_.pop_back();
      packetOffsets_.pop_back();
      if (!packetFrames_.empty()) packetFrames_.pop_back();
    }
    dataBytes_ -= freed;
    remainder_ = 0;  // the padded last packet is gone
    // The largest packet may be among those dropped, so the maximum is found again.
    maxPacketSize_ = packetSizes_.empty() ? 0 : *std::max_element(packetSizes_.begin(), packetSizes_.end());
  }
}

// Finishes a file still open, but the status is lost; a writer that must know whether the file is
// complete has to call close() itself.
AudioFile::~AudioFile() {
  if (fd_ >= 0) close();
}

// ---- Reading ----

OSStatus AudioFile::open(const std::string& path, std::unique_ptr<AudioFile>* out) {
  if (!out) return kParamErr;
  out->reset();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return cafErrnoStatus(errno);
  std::unique_ptr<AudioFile> file(new AudioFile);
  file->path_ = path;
  file->fd_ = fd;
  // On failure the unique_ptr destroys the half-read file, which closes its descriptor; *out stays
  // empty.
  if (OSStatus s = file->parse()) return s;
  *out = std::move(file);
  return kNoErr;
}

// Walks the chunks once, keeping the description, layout, cookie and raw packet table, and only
// then works out the packets. The table has to wait because it may stand before or after the
// audio, and splitting packets needs both the format and the data size.
OSStatus AudioFile::parse() {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return kFileUnspecifiedError;
  // Everything below relies on a fixed file size and reads at offsets, which a pipe or device does
  // not offer.
  if (!S_ISREG(st.st_mode)) return kFileInvalidFileError;
  const int64_t fileSize = st.st_size;
  uint8_t head[8];
  // Up to the version check a mismatch means another kind of file, hence the unsupported type
  // status; later damage is answered as an invalid file.
  if (fileSize < 8 || !cafReadAll(fd_, head, 8, 0)) return kFileUnsupportedFileTypeError;
  if (std::memcmp(head, "caff", 4) != 0 || cafGetBE(head + 4, 2) != 1) return kFileUnsupportedFileTypeError;
  bool haveDesc = false;
  bool havePakt = false;
  std::vector<uint8_t> pakt;
  int64_t pos = 8;
  int64_t dataSize = -1;
  // Fewer than 12 bytes left cannot hold a chunk header, so such a tail is ignored.
  while (pos + 12 <= fileSize) {
    uint8_t ch[12];
    if (!cafReadAll(fd_, ch, 12, pos)) return kFileInvalidFileError;
    uint32_t type = uint32_t(cafGetBE(ch, 4));
    int64_t size = int64_t(cafGetBE(ch + 4, 8));
    int64_t body = pos + 12;
    // The description must be the first chunk, so format_ is known before any other is handled.
    if (!haveDesc && type != fourCC("desc")) return kFileInvalidFileError;
    if (type == fourCC("data")) {
      // Apart from -1, the size must at least cover the edit count.
      if (size != -1 && size < 4) return kFileInvalidFileError;
      dataStart_ = body + 4;
      if (dataStart_ > fileSize) return kFileInvalidFileError;
      int64_t avail = fileSize - dataStart_;
      // A size of 1004 promises 1000 audio bytes; if only 600 follow, dataSize is 600.
      dataSize = (size == -1) ? avail : std::min(size - 4, avail);  // a cut file holds what it holds
      // The audio reaches the end of the file, so no chunk can follow it.
      if (size == -1 || size - 4 >= avail) break;
      // Goes on past the audio, since finishData() puts the packet table there.
      pos = dataStart_ + (size - 4);
      continue;
    }
    // Compared by subtraction because body + size could overflow for a huge stated size. This also
    // keeps the packet table's buffer no larger than the file itself.
    if (size < 0 || size > fileSize - body) return kFileInvalidFileError;
    if (type == fourCC("desc")) {
      if (size < 32) return kFileInvalidFileError;
      uint8_t d[32];
      if (!cafReadAll(fd_, d, 32, body)) return kFileInvalidFileError;
      uint64_t rateBits = cafGetBE(d, 8);
      std::memcpy(&format_.sampleRate, &rateBits, 8);
      format_.formatID = uint32_t(cafGetBE(d + 8, 4));
      uint32_t cafFlags = uint32_t(cafGetBE(d + 12, 4));
      format_.bytesPerPacket = uint32_t(cafGetBE(d + 16, 4));
      format_.framesPerPacket = uint32_t(cafGetBE(d + 20, 4));
      format_.channelsPerFrame = uint32_t(cafGetBE(d + 24, 4));
      format_.bitsPerChannel = uint32_t(cafGetBE(d + 28, 4));
      // Written as !(rate > 0) so that NaN is refused as well.
      if (!(format_.sampleRate > 0) || !std::isfinite(format_.sampleRate) || format_.channelsPerFrame == 0 ||
          format_.channelsPerFrame > kCafMaxChannels)
        return kFileInvalidFileError;
      // The file is well formed but its rate is not one the system plays, hence a different status
      // from the check above.
      if (!isPlayableSampleRate(format_.sampleRate)) return kFileUnsupportedDataFormatError;
      if (format_.formatID == kFormatLinearPCM) {
        format_.formatFlags = ((cafFlags & kCafPcmFloat) ? kFormatFlagIsFloat : kFormatFlagIsSignedInteger) |
                              kFormatFlagIsPacked | ((cafFlags & kCafPcmLittleEndian) ? 0 : kFormatFlagIsBigEndian);
        // A packet size that disagrees with the sample size and channels would
        // have every reader size its buffers by a lie.
        if (format_.bytesPerPacket == 0 || format_.framesPerPacket != 1 || !cafPcmSizesAgree(format_))
          return kFileInvalidFileError;
      } else {
        format_.formatFlags = cafFlags;
        format_.bytesPerFrame = 0;
        // Constant-size compressed packets are bounded as a table's packets are.
        if (format_.bytesPerPacket > kCafMaxPacketBytes) return kFileInvalidFileError;
      }
      haveDesc = true;
    } else if (type == fourCC("chan")) {
      // A layout is 12 bytes of tag, bitmap and count, then 20 bytes for each description: two
      // descriptions make 52.
      if (size < 12 || uint64_t(size) > kCafMaxCookieBytes || (size - 12) % 20 != 0) return kFileInvalidFileError;
      channelLayout_.resize(size_t(size));
      if (!cafReadAll(fd_, channelLayout_.data(), size_t(size), body)) return kFileInvalidFileError;
    } else if (type == fourCC("kuki")) {
      if (uint64_t(size) > kCafMaxCookieBytes) return kFileInvalidFileError;
      cookie_.resize(size_t(size));
      if (size && !cafReadAll(fd_, cookie_.data(), size_t(size), body)) return kFileInvalidFileError;
    } else if (type == fourCC("pakt")) {
      if (size < 24) return kFileInvalidFileError;
      pakt.resize(size_t(size));
      if (!cafReadAll(fd_, pakt.data(), size_t(size), body)) return kFileInvalidFileError;
      havePakt = true;
    }
    // Chunks of other types are skipped by their size alone.
    pos = body + size;
  }
  if (!haveDesc) return kFileInvalidFileError;
  if (dataStart_ < 0) {  // no audio yet
    dataStart_ = fileSize;
    dataSize = 0;
  }
  if (isConstantSize()) {
    // Rounds down, so a partial last packet is left out: 1003 bytes of 4-byte packets give 250
    // packets and 1000 bytes.
    cbrPackets_ = uint64_t(dataSize) / format_.bytesPerPacket;
    dataBytes_ = cbrPackets_ * format_.bytesPerPacket;
    // Constant-size packets need no table to be found; only its frame counts are taken.
    if (havePakt) {
      validFrames_ = int64_t(cafGetBE(pakt.data() + 8, 8));
      priming_ = int32_t(cafGetBE(pakt.data() + 16, 4));
      remainder_ = int32_t(cafGetBE(pakt.data() + 20, 4));
    }
    return kNoErr;
  }
  // Variable-size packets without a table (a recording cut short) cannot be
  // split out: refused, as other readers refuse it, rather than read as empty.
  if (!havePakt) return kFileInvalidFileError;
  uint64_t declared = cafGetBE(pakt.data(), 8);
  validFrames_ = int64_t(cafGetBE(pakt.data() + 8, 8));
  priming_ = int32_t(cafGetBE(pakt.data() + 16, 4));
  remainder_ = int32_t(cafGetBE(pakt.data() + 20, 4));
  const uint8_t* p = pakt.data() + 24;
  const uint8_t* end = pakt.data() + pakt.size();
  uint64_t offset = 0;
  // The declared count is only an upper limit and reserves no memory. The loop also ends where the
  // table or the audio runs out, so an absurd count does no more work than the file's bytes allow.
  for (uint64_t i = 0; i < declared; ++i) {
    uint64_t bytes = format_.bytesPerPacket, frames = format_.framesPerPacket;
    // Only what the description leaves at 0 is stored per packet, in the order size, then frames.
    if (!bytes && !cafGetVarint(p, end, bytes)) break;
    if (!frames && !cafGetVarint(p, end, frames)) break;
    if (bytes == 0 || bytes > kCafMaxPacketBytes || frames == 0 || frames > std::numeric_limits<uint32_t>::max())
      break;                                         // a damaged table: the packets before it stay readable
    if (offset + bytes > uint64_t(dataSize)) break;  // the rest was cut off
    packetOffsets_.push_back(offset);
    packetSizes_.push_back(uint32_t(bytes));
    if (!format_.framesPerPacket) packetFrames_.push_back(uint32_t(frames));
    maxPacketSize_ = std::max(maxPacketSize_, uint32_t(bytes));
    offset += bytes;
  }
  // The sum of the packets kept, which can be less than the data chunk holds.
  dataBytes_ = offset;
  return kNoErr;
}

// Gives as many whole packets as are wanted, exist and fit in *ioNumBytes, then sets both counts
// to what was given. Reading at or past the end is kNoErr with 0 packets; a buffer too small for
// even one packet is kParamErr, so a caller's loop can tell the two apart.
OSStatus AudioFile::readPackets(uint32_t* ioNumBytes, PacketDescription* descriptions, int64_t startPacket,
                                uint32_t* ioNumPackets, void* buffer) {
  if (fd_ < 0) return kFileNotOpenError;
  if (!ioNumBytes || !ioNumPackets || (!buffer && *ioNumPackets)) return kParamErr;
  if (startPacket < 0) return kFileInvalidPacketOffsetError;
  uint32_t want = *ioNumPackets;
  uint32_t capacity = *ioNumBytes;
  *ioNumPackets = 0;
  *ioNumBytes = 0;
  uint64_t total = packetCount();
  if (uint64_t(startPacket) >= total || want == 0) return kNoErr;
  uint64_t n = std::min<uint64_t>(want, total - uint64_t(startPacket));
  if (isConstantSize()) {
    uint32_t bpp = format_.bytesPerPacket;
    n = std::min<uint64_t>(n, capacity / bpp);
    if (n == 0) return kParamErr;
    if (!cafReadAll(fd_, buffer, size_t(n * bpp), dataStart_ + int64_t(uint64_t(startPacket) * bpp)))
      return kFileInvalidFileError;
    if (descriptions)
      for (uint64_t i = 0; i < n; ++i) descriptions[i] = {int64_t(i * bpp), 0, bpp};
    *ioNumPackets = uint32_t(n);
    *ioNumBytes = uint32_t(n * bpp);
    return kNoErr;
  }
  // Without descriptions the caller could not find where one variable-size packet ends and the
  // next begins.
  if (!descriptions) return kParamErr;
  size_t first = size_t(startPacket);
  uint64_t bytes = 0;
  // Packets are added while the next still fits: sizes 300, 100 and 500 with a capacity of 450
  // give 2 packets and 400 bytes.
  uint64_t count = 0;
  while (count < n && bytes + packetSizes_[first + count] <= capacity) bytes += packetSizes_[first + count++];
  if (count == 0) return kParamErr;
  if (!cafReadAll(fd_, buffer, size_t(bytes), dataStart_ + int64_t(packetOffsets_[first])))
    return kFileInvalidFileError;
  uint64_t off = 0;
  for (uint64_t i = 0; i < count; ++i) {
    // 0 tells the caller that the format's fixed frame count applies.
    uint32_t frames = format_.framesPerPacket ? 0 : packetFrames_[first + i];
    // Offsets count from the start of the caller's buffer, not of the file, as writePackets()
    // expects them too.
    descriptions[i] = {int64_t(off), frames, packetSizes_[first + i]};
    off += packetSizes_[first + i];
  }
  *ioNumPackets = uint32_t(count);
  *ioNumBytes = uint32_t(bytes);
  return kNoErr;
}

// ---- Properties ----

uint64_t AudioFile::packetCount() const { return isConstantSize() ? cbrPackets_ : packetSizes_.size(); }
uint64_t AudioFile::dataByteCount() const { return dataBytes_; }
uint32_t AudioFile::packetSizeUpperBound() const { return isConstantSize() ? format_.bytesPerPacket : maxPacketSize_; }

// A file opened for reading answers the valid frame count its table states. Otherwise the count is
// derived from the packets: 10 packets of 1024 frames with 2112 priming and 128 remainder frames
// give 10240 - 2240 = 8000. It is held at 0 when the trimming exceeds the frames present.
PacketTableInfo AudioFile::packetTableInfo() const {
  PacketTableInfo info;
  info.primingFrames = priming_;
  info.remainderFrames = remainder_;
  int64_t frames = 0;
  if (format_.framesPerPacket)
    frames = int64_t(packetCount()) * format_.framesPerPacket;
  else
    for (uint32_t f : packetFrames_) frames += f;
  info.numberValidFrames =
      (!writable_ && validFrames_ >= 0) ? validFrames_ : std::max<int64_t>(0, frames - priming_ - remainder_);
  return info;
}

double AudioFile::estimatedDuration() const {
  return format_.sampleRate > 0 ? double(packetTableInfo().numberValidFrames) / format_.sampleRate : 0;
}

// The sizes here must match what getProperty() copies, as callers size their buffers by them.
// Either output may be null.
OSStatus AudioFile::getPropertyInfo(uint32_t property, uint32_t* size, bool* writable) const {
  if (fd_ < 0) return kFileNotOpenError;
  uint32_t s = 0;
  bool w = false;
  switch (property) {
    case kFilePropertyDataFormat: s = sizeof(StreamDescription); break;
    case kFilePropertyAudioDataPacketCount:
    case kFilePropertyAudioDataByteCount: s = 8; break;
    case kFilePropertyPacketSizeUpperBound:
    case kFilePropertyMaximumPacketSize:
    case kFilePropertyFileFormat: s = 4; break;
    case kFilePropertyMagicCookieData:
      s = uint32_t(cookie_.size());
      // The cookie can change only until startData() has placed the data chunk; the layout below
      // follows the same rule.
      w = writable_ && dataStart_ < 0;
      break;
    case kFilePropertyPacketTableInfo:
      s = sizeof(PacketTableInfo);
      // Stays writable during the audio, because the table is written only when the file is
      // finished.
      w = writable_;
      break;
    case kFilePropertyEstimatedDuration: s = 8; break;
    case kFilePropertyChannelLayout:
      // Is 0 when there is no layout, a case in which getProperty() answers
      // kFileUnsupportedPropertyError.
      s = uint32_t(channelLayout_.size());
      w = writable_ && dataStart_ < 0;
      break;
    default: return kFileUnsupportedPropertyError;
  }
  if (size) *size = s;
  if (writable) *writable = w;
  return kNoErr;
}

OSStatus AudioFile::getProperty(uint32_t property, uint32_t* ioSize, void* data) const {
  if (fd_ < 0) return kFileNotOpenError;
  switch (property) {
    case kFilePropertyDataFormat: return cafAnswer(format_, ioSize, data);
    case kFilePropertyAudioDataPacketCount: return cafAnswer<uint64_t>(packetCount(), ioSize, data);
    case kFilePropertyAudioDataByteCount: return cafAnswer<uint64_t>(dataByteCount(), ioSize, data);
    case kFilePropertyPacketSizeUpperBound:
    case kFilePropertyMaximumPacketSize: return cafAnswer<uint32_t>(packetSizeUpperBound(), ioSize, data);
    case kFilePropertyFileFormat: return cafAnswer<uint32_t>(kFileTypeCAF, ioSize, data);
    case kFilePropertyPacketTableInfo: return cafAnswer(packetTableInfo(), ioSize, data);
    case kFilePropertyEstimatedDuration: return cafAnswer<double>(estimatedDuration(), ioSize, data);
    case kFilePropertyMagicCookieData:
      // An empty cookie is a valid answer of size 0, for which data may be null.
      if (!ioSize || (!data && !cookie_.empty())) return kParamErr;
      if (*ioSize < cookie_.size()) return kFileBadPropertySizeError;
      if (!cookie_.empty()) std::memcpy(data, cookie_.data(), cookie_.size());
      *ioSize = uint32_t(cookie_.size());
      return kNoErr;
    case kFilePropertyChannelLayout: {
      // Answered in native order: tag, bitmap, count, then the descriptions' words.
      if (channelLayout_.empty()) return kFileUnsupportedPropertyError;
      if (!ioSize || !data || *ioSize < channelLayout_.size()) return kFileBadPropertySizeError;
      auto* words = static_cast<uint32_t*>(data);
      // The layout is kept as big-endian bytes, as in the file, so each 32-bit word is converted
      // on its way out.
      for (size_t i = 0; i + 4 <= channelLayout_.size(); i += 4) {
        words[i / 4] = uint32_t(cafGetBE(channelLayout_.data() + i, 4));
      }
      *ioSize = uint32_t(channelLayout_.size());
      return kNoErr;
    }
    default: return kFileUnsupportedPropertyError;
  }
}

// Only the cookie, the channel layout and the packet table's trimming can be set, and only on a
// file made by create().
OSStatus AudioFile::setProperty(uint32_t property, uint32_t size, const void* data) {
  if (fd_ < 0) return kFileNotOpenError;
  if (!writable_) return kFilePermissionsError;
  switch (property) {
    case kFilePropertyMagicCookieData:
      if (dataStart_ >= 0) return kFileOperationNotSupportedError;  // the cookie goes before the audio
      if (size > kCafMaxCookieBytes || (size && !data)) return kParamErr;
      cookie_.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
      return kNoErr;
    case kFilePropertyChannelLayout: {
      if (dataStart_ >= 0) return kFileOperationNotSupportedError;  // the layout goes before the audio
      if (size < 12 || (size - 12) % 20 != 0 || !data) return kFileBadPropertySizeError;
      const auto* words = static_cast<const uint32_t*>(data);
      // The description count inside the layout must agree with its size: 52 bytes mean (52 - 12)
      // / 20 = 2.
      if (words[2] != (size - 12) / 20) return kParamErr;
      channelLayout_.clear();
      // Stored in the file's byte order, so startData() can copy it out as it is.
      for (uint32_t i = 0; i < size / 4; ++i) cafPutBE(channelLayout_, words[i], 4);
      return kNoErr;
    }
    case kFilePropertyPacketTableInfo: {
      if (size != sizeof(PacketTableInfo) || !data) return kFileBadPropertySizeError;
      PacketTableInfo info;
      std::memcpy(&info, data, sizeof info);
      // A negative count would add frames to the valid ones instead of trimming them.
      if (info.primingFrames < 0 || info.remainderFrames < 0) return kParamErr;
      // The caller's numberValidFrames is not kept; packetTableInfo() derives it from the packets
      // written.
      priming_ = info.primingFrames;
      remainder_ = info.remainderFrames;
      return kNoErr;
    }
    default: return kFileUnsupportedPropertyError;
  }
}

}  // namespace media
