// AudioFile: CAF files of linear PCM or of packets of a compressed codec (AAC),
// read and written by our own code.
//
// Contract:
// - create() writes a CAF file ('caff', version 1) with the given description,
//   erasing any file at the path when asked (else an existing file is an error).
//   While the file is open its "data" chunk says size -1 ("to the end of the
//   file"), so a file left by a crash stays readable; close() (or the
//   destructor) patches the size and, for variable-size packets, appends the
//   packet table ("pakt").
// - A write that fails leaves the file as it was before it (a partial packet
//   is cut at close()); a full disk answers kFileDiskFullErr. Once the file has
//   been removed from its folder, writes and close() answer kFileNotFoundErr.
//   When a full disk leaves no room for the packet table, close() drops the
//   last packets until it fits, so the file still reads.
// - Constant-size packets (PCM) are written at any packet position (random
//   access; a gap reads as silence). Variable-size packets are appended: their
//   start packet must be the current packet count, and each packet comes with
//   its description (offset into the buffer, size, frames when the format has no
//   fixed frame count).
// - open() reads a CAF file: PCM and compressed packets with a packet table, a
//   "data" chunk of size -1 running to the end of the file, a truncated file
//   answering the whole packets it holds. Anything else is a clear status, never
//   a crash. A description is refused, as create() refuses it, when its sizes
//   disagree (a PCM packet other than one frame of whole-byte samples of every
//   channel), it has more than 64 channels or compressed packets said to be
//   larger than 16 MiB each, so no reader sizes a buffer by a
//   lying header. Rates the system cannot play are refused both ways
//   (isPlayableSampleRate), and so are variable-size packets without a packet
//   table (nothing can split them).
// - Properties by four-character code, as the platform's callers ask for them:
//   'dfmt' StreamDescription (40 bytes), 'pcnt' packet count (u64), 'bcnt' audio
//   byte count (u64), 'pkub' and 'psze' packet size upper bound (u32: 2 for mono
//   16-bit PCM, the largest packet for AAC), 'mgic' the codec cookie (settable
//   before the first packet; size 0 when the file has none), 'pnfo' the packet
//   table info (16 bytes; priming and remainder settable), 'edur' the estimated
//   duration in seconds (f64).
// - CAF format flags are not the description's flags: a little-endian signed
//   16-bit description (flags 12) is stored with CAF flag 2 and reads back as 12.
//
// Threading: one object is used by one thread at a time; any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Media/AudioTypes.h"

namespace media {

inline constexpr uint32_t kFilePropertyDataFormat = fourCC("dfmt");
inline constexpr uint32_t kFilePropertyAudioDataPacketCount = fourCC("pcnt");
inline constexpr uint32_t kFilePropertyAudioDataByteCount = fourCC("bcnt");
inline constexpr uint32_t kFilePropertyPacketSizeUpperBound = fourCC("pkub");
inline constexpr uint32_t kFilePropertyMaximumPacketSize = fourCC("psze");
inline constexpr uint32_t kFilePropertyMagicCookieData = fourCC("mgic");
inline constexpr uint32_t kFilePropertyPacketTableInfo = fourCC("pnfo");
inline constexpr uint32_t kFilePropertyEstimatedDuration = fourCC("edur");
inline constexpr uint32_t kFilePropertyFileFormat = fourCC("ffmt");
// The channel layout: tag, bitmap, description count and the descriptions
// (12 bytes + 20 a description), written as the "chan" chunk before the audio.
inline constexpr uint32_t kFilePropertyChannelLayout = fourCC("cmap");
inline constexpr uint32_t kChannelLayoutTagStereo = (101u << 16) | 2;

class AudioFile {
 public:
  static OSStatus create(const std::string& path, uint32_t fileType, const StreamDescription& format,
                         bool eraseExisting, std::unique_ptr<AudioFile>* out);
  static OSStatus open(const std::string& path, std::unique_ptr<AudioFile>* out);
  ~AudioFile();
  AudioFile(const AudioFile&) = delete;
  AudioFile& operator=(const AudioFile&) = delete;

  // Finishes a written file (size, packet table) and closes it. A second call
  // answers kFileNotOpenError.
  OSStatus close();

  OSStatus getPropertyInfo(uint32_t property, uint32_t* size, bool* writable) const;
  OSStatus getProperty(uint32_t property, uint32_t* ioSize, void* data) const;
  OSStatus setProperty(uint32_t property, uint32_t size, const void* data);

  // Reads up to *ioNumPackets packets from startPacket into buffer, whose
  // capacity is *ioNumBytes: on return both hold what was read (fewer when the
  // buffer fills or the file ends; 0 packets and kNoErr at the end). For
  // variable-size packets descriptions must be given (offsets into buffer).
  OSStatus readPackets(uint32_t* ioNumBytes, PacketDescription* descriptions, int64_t startPacket,
                       uint32_t* ioNumPackets, void* buffer);
  // Writes *ioNumPackets packets at startPacket from buffer (numBytes long);
  // *ioNumPackets returns how many were written.
  OSStatus writePackets(uint32_t numBytes, const PacketDescription* descriptions, int64_t startPacket,
                        uint32_t* ioNumPackets, const void* buffer);

  // Typed reads of the same facts.
  const StreamDescription& dataFormat() const { return format_; }
  uint64_t packetCount() const;
  uint64_t dataByteCount() const;
  uint32_t packetSizeUpperBound() const;
  const std::vector<uint8_t>& magicCookie() const { return cookie_; }
  PacketTableInfo packetTableInfo() const;
  double estimatedDuration() const;
  bool isWritable() const { return writable_; }
  const std::string& path() const { return path_; }

 private:
  AudioFile() = default;
  bool isConstantSize() const { return format_.bytesPerPacket != 0; }
  OSStatus startData();
  OSStatus finishData();
  std::vector<uint8_t> packetTableChunk() const;
  bool wasRemoved() const;
  OSStatus parse();

  std::string path_;
  int fd_ = -1;
  bool writable_ = false;
  StreamDescription format_;
  std::vector<uint8_t> cookie_;
  std::vector<uint8_t> channelLayout_;  // as the "chan" chunk holds it (big-endian)
  int64_t dataStart_ = -1;              // file offset of the first audio byte
  int64_t dataSizeField_ = -1;          // file offset of the "data" chunk's size
  uint64_t dataBytes_ = 0;              // audio bytes (constant size: up to the last packet written)
  uint64_t cbrPackets_ = 0;
  // Variable-size packets: sizes, frames (when not fixed) and running offsets.
  std::vector<uint32_t> packetSizes_;
  std::vector<uint32_t> packetFrames_;
  std::vector<uint64_t> packetOffsets_;
  uint32_t maxPacketSize_ = 0;
  int64_t validFrames_ = -1;  // from the packet table; -1 = all frames
  int32_t priming_ = 0;
  int32_t remainder_ = 0;
};

}  // namespace media
