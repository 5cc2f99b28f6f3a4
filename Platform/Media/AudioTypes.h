// Audio value types shared by the file, codec, queue and session stand-ins:
// stream and packet descriptions laid out as the platform's audio services lay
// them out, status codes as four-character codes, and the format constants the
// callers use.
#pragma once

#include <cstdint>
#include <string>

namespace media {

// Status of an audio call: 0 is success, anything else an error, usually a
// four-character code ('hwiu', '!act', 'typ?') read as a big-endian integer.
using OSStatus = int32_t;

constexpr uint32_t fourCC(const char (&s)[5]) {
  return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8) |
         uint32_t(uint8_t(s[3]));
}
// "'hwiu'" for a printable code, the decimal number otherwise (logs).
std::string statusString(OSStatus status);

// ---- Stream description (40 bytes) ----
struct StreamDescription {
  double sampleRate = 0;
  uint32_t formatID = 0;
  uint32_t formatFlags = 0;
  uint32_t bytesPerPacket = 0;
  uint32_t framesPerPacket = 0;
  uint32_t bytesPerFrame = 0;
  uint32_t channelsPerFrame = 0;
  uint32_t bitsPerChannel = 0;
  uint32_t reserved = 0;

  bool operator==(const StreamDescription&) const = default;
  // Signed 16-bit interleaved little-endian PCM.
  static StreamDescription pcm16(double rate, uint32_t channels);
  // AAC-LC: 1024 frames per packet, variable packet size.
  static StreamDescription aac(double rate, uint32_t channels);
  bool isPCM16() const;
};
static_assert(sizeof(StreamDescription) == 40);

// The sample rates the system plays, and so records, converts and decodes:
// 8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200
// and 96000 Hz. Every other rate is refused where it comes in (a file's
// description, a queue's format, a decoder's source or output), before it is
// turned into an integer.
bool isPlayableSampleRate(double rate);

// One packet of a variable-size stream (16 bytes).
struct PacketDescription {
  int64_t startOffset = 0;
  uint32_t variableFramesInPacket = 0;
  uint32_t dataByteSize = 0;
  bool operator==(const PacketDescription&) const = default;
};
static_assert(sizeof(PacketDescription) == 16);

// Level of one channel in decibels (0 is full scale).
struct LevelMeterState {
  float averagePower = -120;
  float peakPower = -120;
};
static_assert(sizeof(LevelMeterState) == 8);

// Packet table facts of a compressed file.
struct PacketTableInfo {
  int64_t numberValidFrames = 0;
  int32_t primingFrames = 0;
  int32_t remainderFrames = 0;
};

// ---- Formats ----
inline constexpr uint32_t kFormatLinearPCM = fourCC("lpcm");
inline constexpr uint32_t kFormatMPEG4AAC = fourCC("aac ");
inline constexpr uint32_t kFileTypeCAF = fourCC("caff");

inline constexpr uint32_t kFormatFlagIsFloat = 1u << 0;
inline constexpr uint32_t kFormatFlagIsBigEndian = 1u << 1;
inline constexpr uint32_t kFormatFlagIsSignedInteger = 1u << 2;
inline constexpr uint32_t kFormatFlagIsPacked = 1u << 3;
inline constexpr uint32_t kFormatFlagIsNonInterleaved = 1u << 5;

// ---- Status codes ----
inline constexpr OSStatus kNoErr = 0;
inline constexpr OSStatus kParamErr = -50;
inline constexpr OSStatus kMemFullErr = -108;
inline constexpr OSStatus kFileNotFoundErr = -43;
inline constexpr OSStatus kFileDiskFullErr = -34;
inline constexpr OSStatus kFileUnspecifiedError = OSStatus(fourCC("wht?"));
inline constexpr OSStatus kFileUnsupportedFileTypeError = OSStatus(fourCC("typ?"));
inline constexpr OSStatus kFileUnsupportedDataFormatError = OSStatus(fourCC("fmt?"));
inline constexpr OSStatus kFileUnsupportedPropertyError = OSStatus(fourCC("pty?"));
inline constexpr OSStatus kFileBadPropertySizeError = OSStatus(fourCC("!siz"));
inline constexpr OSStatus kFilePermissionsError = OSStatus(fourCC("prm?"));
inline constexpr OSStatus kFileInvalidFileError = OSStatus(fourCC("dta?"));
inline constexpr OSStatus kFileInvalidPacketOffsetError = OSStatus(fourCC("pck?"));
inline constexpr OSStatus kFileNotOpenError = -38;
inline constexpr OSStatus kFileEndOfFileError = -39;
inline constexpr OSStatus kFilePositionError = -40;
inline constexpr OSStatus kFileOperationNotSupportedError = OSStatus(fourCC("op??"));

// Codec and converter failures.
inline constexpr OSStatus kCodecUnsupportedFormatError = OSStatus(fourCC("!dat"));
inline constexpr OSStatus kCodecFailedError = OSStatus(fourCC("!cod"));
inline constexpr OSStatus kConverterCancelledError = OSStatus(fourCC("cncl"));

// Queue and session failures.
inline constexpr OSStatus kQueueInvalidBufferError = -66687;
inline constexpr OSStatus kQueueBufferEmptyError = -66686;
inline constexpr OSStatus kQueueDisposalPendingError = -66685;
inline constexpr OSStatus kQueueInvalidPropertyError = -66684;
inline constexpr OSStatus kQueueInvalidPropertySizeError = -66683;
inline constexpr OSStatus kQueueInvalidParameterError = -66682;
inline constexpr OSStatus kQueueCannotStartError = -66681;
inline constexpr OSStatus kQueueInvalidDeviceError = -66680;
inline constexpr OSStatus kQueueBufferInQueueError = -66679;
inline constexpr OSStatus kQueueInvalidRunStateError = -66678;
inline constexpr OSStatus kQueueInvalidQueueTypeError = -66677;
inline constexpr OSStatus kQueuePermissionsError = -66676;
inline constexpr OSStatus kQueueInvalidPropertyValueError = -66675;
inline constexpr OSStatus kQueueUnsupportedFormatError = OSStatus(fourCC("fmt?"));
inline constexpr OSStatus kSessionHardwareInUse = OSStatus(fourCC("hwiu"));
inline constexpr OSStatus kSessionNotActive = OSStatus(fourCC("!act"));
inline constexpr OSStatus kSessionAlreadyInitialized = OSStatus(fourCC("init"));
inline constexpr OSStatus kSessionNotInitialized = OSStatus(fourCC("!ini"));
inline constexpr OSStatus kSessionBadProperty = OSStatus(fourCC("pty?"));
inline constexpr OSStatus kSessionNoInput = OSStatus(fourCC("!inp"));

}  // namespace media
