/*
 * Converts one sound file to AAC on a worker thread and reports the result on the main queue.
 * start copies what the thread needs and shares only the flags and the two blocks with it, so a
 * queued result can outlive the converter. convert decodes a block, encodes it and writes the
 * packets in a loop, then adds the packet table, closes the temporary file and renames it. cancel
 * raises the flag that the loop polls and joins the thread.
 */
#include "Platform/Media/AACFileConverter.h"

#include <unistd.h>

#include <exception>
#include <new>
#include <vector>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AACEncoder.h"
#include "Platform/Media/AudioDecoder.h"
#include "Platform/Media/AudioFile.h"

namespace media {

struct AACFileConverter::Shared {
  std::atomic<bool> cancelled{false};
  std::atomic<bool> running{false};
  std::function<void()> success;
  std::function<void(OSStatus)> failure;
};

AACFileConverter::AACFileConverter(std::string srcPath, std::string dstPath, std::function<void()> success,
                                   std::function<void(OSStatus)> failure)
    : src_(std::move(srcPath)), dst_(std::move(dstPath)), shared_(std::make_shared<Shared>()) {
  shared_->success = std::move(success);
  shared_->failure = std::move(failure);
}

AACFileConverter::~AACFileConverter() { cancel(); }

bool AACFileConverter::isRunning() const { return shared_->running.load(); }

void AACFileConverter::start() {
  if (thread_.joinable()) return;  // once
  shared_->running = true;
  // The activity is open before the thread exists and is closed only after the result is queued,
  // so there is no gap between the two in which neither stands for the work.
  fnd::Activity::begin();
  thread_ = std::thread([shared = shared_, src = src_, dst = dst_, rate = bitRate_] {
    OSStatus status = convert(src, dst, rate, &shared->cancelled);
    // The blocks run on the main queue; a cancel seen there drops them.
    fnd::dispatchMain([shared, status] {
      shared->running = false;
      if (shared->cancelled) return;
      if (status == kNoErr) {
        if (shared->success) shared->success();
      } else if (shared->failure) {
        shared->failure(status);
      }
    });
    fnd::Activity::end();
  });
}

void AACFileConverter::cancel() {
  // The flag has to be raised before the join, or the wait would last for the whole conversion. A
  // result already queued sees it too and drops its blocks.
  shared_->cancelled = true;
  if (thread_.joinable()) thread_.join();
}

namespace {

OSStatus aacConvertUnguarded(const std::string& srcPath, const std::string& dstPath, uint32_t bitRate,
                             const std::atomic<bool>* cancelled) {
  std::unique_ptr<AudioDecoder> probe;
  // Zero for rate and channels keeps the source's own, so this decoder can do the real work as
  // well when the encoder takes that rate.
  if (OSStatus s = AudioDecoder::open(srcPath, 0, 0, &probe)) return s;
  double rate = probe->sourceFormat().sampleRate;
  uint32_t channels = probe->sourceFormat().channelsPerFrame;
  if (channels == 0 || channels > 2) return kFileUnsupportedDataFormatError;
  std::unique_ptr<AACEncoder> encoder;
  if (AACEncoder::make(rate, channels, bitRate, &encoder) != kNoErr) {
    // A rate of 37800 ends up here and is resampled to 16000, while 44100 stays; the decoder must
    // then be opened again, as its output rate is fixed at opening.
    rate = 16000;
    if (OSStatus s = AACEncoder::make(rate, channels, bitRate, &encoder)) return s;
  }
  std::unique_ptr<AudioDecoder> decoder = std::move(probe);
  if (rate != decoder->sourceFormat().sampleRate) {
    decoder.reset();
    if (OSStatus s = AudioDecoder::open(srcPath, rate, channels, &decoder)) return s;
  }
  const std::string tmp = dstPath + ".converting";
  std::unique_ptr<AudioFile> out;
  if (OSStatus s = AudioFile::create(tmp, kFileTypeCAF, encoder->format(), true, &out)) return s;
  auto fail = [&](OSStatus s) {
    out.reset();
    ::unlink(tmp.c_str());
    return s;
  };
  std::vector<uint8_t> cookie = encoder->esdsCookie();
  if (OSStatus s = out->setProperty(kFilePropertyMagicCookieData, uint32_t(cookie.size()), cookie.data()))
    return fail(s);
  constexpr int64_t kBlock = 10240;
  std::vector<int16_t> pcm(size_t(kBlock) * channels);
  std::vector<uint8_t> data;
  std::vector<PacketDescription> packets;
  int64_t written = 0;
  // The descriptions hold offsets into data, so both are emptied together. written is the number
  // of the next packet in the file, and an empty round is normal while the encoder holds back its
  // first packets.
  auto flush = [&]() -> OSStatus {
    if (packets.empty()) return kNoErr;
    uint32_t n = uint32_t(packets.size());
    if (OSStatus s = out->writePackets(uint32_t(data.size()), packets.data(), written, &n, data.data())) return s;
    written += n;
    data.clear();
    packets.clear();
    return kNoErr;
  };
  for (;;) {
    if (cancelled && cancelled->load()) return fail(kConverterCancelledError);
    int64_t n = 0;
    if (OSStatus s = decoder->read(pcm.data(), kBlock, &n)) return fail(s);
    if (n == 0) break;
    if (OSStatus s = encoder->encode(pcm.data(), size_t(n), data, packets)) return fail(s);
    if (OSStatus s = flush()) return fail(s);
  }
  if (OSStatus s = encoder->finish(data, packets)) return fail(s);
  if (OSStatus s = flush()) return fail(s);
  // The padding at the end is known only after finish has counted the last packet, so the table is
  // written here.
  PacketTableInfo info;
  info.primingFrames = int32_t(encoder->primingFrames());
  info.remainderFrames = int32_t(encoder->remainderFrames());
  if (OSStatus s = out->setProperty(kFilePropertyPacketTableInfo, sizeof info, &info)) return fail(s);
  // The status of closing is checked before the rename, so a file that could not be completed
  // never takes the destination's name.
  OSStatus closed = out->close();
  out.reset();
  if (closed) return fail(closed);
  if (cancelled && cancelled->load()) return fail(kConverterCancelledError);
  if (::rename(tmp.c_str(), dstPath.c_str()) != 0) return fail(kFilePermissionsError);
  return kNoErr;
}

}  // namespace

OSStatus AACFileConverter::convert(const std::string& srcPath, const std::string& dstPath, uint32_t bitRate,
                                   const std::atomic<bool>* cancelled) {
  // Runs on the converter's own thread: nothing may leave it as an exception.
  OSStatus status = kNoErr;
  // bad_alloc is itself a std::exception and must be caught first to keep its own status. By then
  // unwinding has destroyed the open AudioFile, and the leftover can be removed.
  try {
    return aacConvertUnguarded(srcPath, dstPath, bitRate, cancelled);
  } catch (const std::bad_alloc&) {
    status = kMemFullErr;
  } catch (const std::exception&) {
    status = kFileUnspecifiedError;
  }
  ::unlink((dstPath + ".converting").c_str());  // what the failed conversion left
  return status;
}

}  // namespace media
