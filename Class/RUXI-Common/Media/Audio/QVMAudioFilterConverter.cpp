/*
 * Runs a mono 16-bit recording through a filter in blocks and writes the result, or only chosen
 * regions of it, to a new file. start() does this on a thread of its own and then calls a block;
 * run() does the same work on the caller's thread and only returns the result. The samples go into
 * a part file that is renamed to the destination as the last step. Cancelling sets a flag that the
 * loop checks before each block, so the block in hand is finished first.
 */
#include "Class/RUXI-Common/Media/Audio/QVMAudioFilterConverter.h"

#include <unistd.h>

#include <algorithm>
#include <exception>
#include <thread>

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilter.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AudioFile.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

constexpr uint32_t kConverterBlockPackets = 10240;
// One count for all converters in the process; the process id in the part name tells processes
// apart.
std::atomic<uint64_t> gFilterConverterPartNumber{0};

}  // namespace

std::shared_ptr<QVMAudioFilterConverter> QVMAudioFilterConverter::initWithFilterItem(
    const QVAudioFilterItem& item, float bgMusicVolume, std::string srcFilePath, std::string dstFilePath,
    Block successBlock, Block failureBlock) {
  LOG::debug("Audio", "QVMAudio filter %@ init", item.btnText().value_or("(null)"));
  auto filter = QVMAudioFilter::filterWithItemBgMusicVolume(&item, bgMusicVolume);
  // An item that yields no filter yields no converter, so callers have to check for null.
  if (!filter) return nullptr;
  return std::make_shared<QVMAudioFilterConverter>(std::move(filter), std::move(srcFilePath), std::move(dstFilePath),
                                                   std::move(successBlock), std::move(failureBlock));
}

QVMAudioFilterConverter::QVMAudioFilterConverter(std::shared_ptr<QVMAudioFilter> filter, std::string srcFilePath,
                                                 std::string dstFilePath, Block successBlock, Block failureBlock)
    : filter_(std::move(filter)),
      srcFilePath_(std::move(srcFilePath)),
      dstFilePath_(std::move(dstFilePath)),
      successBlock_(std::move(successBlock)),
      failureBlock_(std::move(failureBlock)) {}

QVMAudioFilterConverter::~QVMAudioFilterConverter() { LOG::debug("Audio", "QVMAudioFilter dealloc"); }

std::optional<QVMAudioFilterConverter::Regions> QVMAudioFilterConverter::regionsFromValue(const fnd::Value& regions) {
  const fnd::Array* list = regions.arrayPtr();
  // Anything but a list means no regions were chosen, and the whole output is kept. An empty list
  // is different: it keeps nothing.
  if (!list) return std::nullopt;
  Regions out;
  for (const fnd::Value& pair : *list) {
    const fnd::Array* p = pair.arrayPtr();
    // A malformed pair is skipped and the rest still count.
    if (!p || p->size() < 2 || !(*p)[0].isNumber() || !(*p)[1].isNumber()) continue;
    out.emplace_back(static_cast<uint32_t>(items::integerOf((*p)[0])),
                     static_cast<uint32_t>(items::integerOf((*p)[1])));
  }
  return out;
}

void QVMAudioFilterConverter::setRegions(const fnd::Value& regions) { regions_ = regionsFromValue(regions); }

void QVMAudioFilterConverter::cancel() { canceled_->store(true); }

void QVMAudioFilterConverter::start() {
  if (started_) return;
  started_ = true;
  converting_->store(true);
  fnd::Activity::begin();
  // The thread keeps the converter alive until it is done.
  std::thread([self = std::static_pointer_cast<QVMAudioFilterConverter>(shared_from_this())] {
    const Result result = self->run();
    // Both blocks run on this worker thread. The flag is asked again because cancel() may come
    // after run() has finished: the file is then in place, but no block is called.
    if (result == Result::Success && !self->canceled() && self->successBlock_) self->successBlock_();
    if (result == Result::Failure && !self->canceled() && self->failureBlock_) self->failureBlock_();
    fnd::Activity::end();
  }).detach();
}

QVMAudioFilterConverter::Result QVMAudioFilterConverter::run() {
  // A name of its own, so a cancelled conversion still finishing never meets a
  // newer one to the same destination.
  const std::string partPath =
      dstFilePath_ + ".filtering-" + std::to_string(::getpid()) + "-" + std::to_string(++gFilterConverterPartNumber);
  // Runs on a thread of its own: nothing may leave it as an exception.
  try {
    return runUnguarded(partPath);
  } catch (const std::exception& e) {
    LOG::error("Audio", "converter failed: %@", std::string(e.what()));
  }
  ::unlink(partPath.c_str());
  return Result::Failure;
}

QVMAudioFilterConverter::Result QVMAudioFilterConverter::runUnguarded(const std::string& partPath) {
  converting_->store(true);
  // Clears the converting flag on every way out of the function, exceptions included.
  struct Done {
    std::atomic<bool>& flag;
    ~Done() { flag.store(false); }
  } done{*converting_};
  std::unique_ptr<media::AudioFile> src;
  std::unique_ptr<media::AudioFile> dst;
  // Common exit for errors up to the end of the loop. dst is still null when the failure comes
  // before the part file is created.
  auto fail = [&](const char* text, media::OSStatus status) {
    LOG::errorMessageError("Audio", text, status);
    if (dst) dst->close();
    dst.reset();
    ::unlink(partPath.c_str());
    return Result::Failure;
  };
  media::OSStatus status = media::AudioFile::open(srcFilePath_, &src);
  if (status != media::kNoErr) return fail("converter open audio file", status);
  uint64_t packetCount = 0;
  uint32_t size = sizeof packetCount;
  status = src->getProperty(media::kFilePropertyAudioDataPacketCount, &size, &packetCount);
  if (status != media::kNoErr) return fail("converter read audio file property (AudioDataPacketCount)", status);
  media::StreamDescription format;
  size = sizeof format;
  status = src->getProperty(media::kFilePropertyDataFormat, &size, &format);
  if (status != media::kNoErr) return fail("converter read audio file property (DataFormat)", status);
  // The filters work on 16-bit mono samples only.
  if (!format.isPCM16() || format.channelsPerFrame != 1) {
    return fail("converter read audio file property (DataFormat)", media::kFileUnsupportedDataFormatError);
  }
  ::unlink(dstFilePath_.c_str());
  // The earlier file at the destination is already removed at this point, so a failure or cancel
  // from here on does not bring it back.
  status = media::AudioFile::create(partPath, media::kFileTypeCAF, format, true, &dst);
  if (status != media::kNoErr) return fail("converter create url", status);
  uint32_t upperBound = 0;
  size = sizeof upperBound;
  status = src->getProperty(media::kFilePropertyPacketSizeUpperBound, &size, &upperBound);
  // One mono 16-bit sample is one packet of 2 bytes. The code below relies on this: packet counts
  // are used as sample counts, and byte counts are twice that.
  if (status != media::kNoErr || upperBound != 2) {
    return fail("converter read audio file property (PacketSizeUpperBound)",
                status != media::kNoErr ? status : media::kFileUnsupportedDataFormatError);
  }

  std::vector<int16_t> block(kConverterBlockPackets);
  uint64_t S = 0;  // read position
  int64_t W = 0;   // write position
  // Appends at W and moves it on. A write that takes fewer samples than asked is an error, so W
  // matches what the file holds.
  auto write = [&](const int16_t* samples, uint32_t count) {
    uint32_t written = count;
    const media::OSStatus s = dst->writePackets(count * 2, nullptr, W, &written, samples);
    if (s != media::kNoErr || written != count) return s != media::kNoErr ? s : media::kFileUnspecifiedError;
    W += written;
    return media::kNoErr;
  };
  while (!canceled()) {
    // For 25000 packets k is 10240, 10240, 4520 and then 0. The inner min keeps the unsigned
    // subtraction from wrapping once S has passed the end.
    uint32_t k =
        static_cast<uint32_t>(std::min<uint64_t>(kConverterBlockPackets, packetCount - std::min(S, packetCount)));
    if (k > 0) {
      uint32_t bytes = k * 2;
      uint32_t read = k;
      status = src->readPackets(&bytes, nullptr, static_cast<int64_t>(S), &read, block.data());
      if (status != media::kNoErr || read == 0) {
        return fail("converter read audio file", status != media::kNoErr ? status : media::kFileEndOfFileError);
      }
      k = read;
    } else {
      // The source is used up, so the filter is fed silence to let a tail such as an echo ring
      // out. It is told of each silent block before it is asked whether to stop. A filter has to
      // say stop at some point, or only cancel() ends the loop.
      filter_->addStoppedSampleCount(kConverterBlockPackets);
      if (filter_->shouldStop()) break;
      std::fill(block.begin(), block.end(), 0);
      k = kConverterBlockPackets;
    }
    // The filter works in place and answers how many samples to keep; the min holds that to what
    // the block contains.
    const uint32_t h = std::min(filter_->doFilterSampleNumber(block.data(), k), k);
    if (!regions_) {
      status = write(block.data(), h);
      if (status != media::kNoErr) return fail("converter write file", status);
    } else {
      const uint64_t blockEnd = S + h;
      for (const auto& [a, b] : *regions_) {
        // Region 15000 to 25000 meets the block at 10240 with from 15000 and to 20480: 5480
        // samples, taken from offset 4760. The next block adds the 4520 up to 25000, so the end is
        // exclusive. Regions are visited in list order within each block, and samples shared by
        // two regions are written twice.
        if (!(a < blockEnd && b >= S)) continue;
        const uint64_t from = std::max<uint64_t>(a, S);
        const uint64_t to = std::min<uint64_t>(b, blockEnd);
        if (to <= from) continue;
        const uint32_t count = static_cast<uint32_t>(to - from);
        LOG::debug("Audio", "write samples from %lu -> %lu", static_cast<unsigned long>(W),
                   static_cast<unsigned long>(W + count));
        status = write(block.data() + (from - S), count);
        if (status != media::kNoErr) return fail("converter write file", status);
      }
    }
    // Moves by the samples fed in, not by h, so regions stay tied to source positions. It also
    // runs on past the end during the tail.
    S += k;
  }
  status = src->close();
  if (status != media::kNoErr) LOG::errorMessageError("Audio", "converter close audio file", status);
  status = dst->close();
  dst.reset();
  if (status != media::kNoErr) {
    LOG::errorMessageError("Audio", "converter close out file", status);
    ::unlink(partPath.c_str());
    // A cancel takes precedence over the close error, so the caller is not told of a failure.
    return canceled() ? Result::Cancelled : Result::Failure;
  }
  if (canceled()) {
    ::unlink(partPath.c_str());
    return Result::Cancelled;
  }
  // The part file lies beside the destination, so the rename stays on one file system and the
  // finished file appears there in one step.
  if (::rename(partPath.c_str(), dstFilePath_.c_str()) != 0) {
    LOG::errorMessageError("Audio", "converter close out file", media::kFilePermissionsError);
    ::unlink(partPath.c_str());
    return Result::Failure;
  }
  return Result::Success;
}

RUXI_STATELESS(QVMAudioFilterConverterParts, "a counter that only makes part file names unique");
