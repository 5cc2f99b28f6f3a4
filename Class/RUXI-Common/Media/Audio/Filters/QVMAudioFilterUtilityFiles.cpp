/*
 * File-level helpers that measure an audio file, join two files and start a regioned boost.
 * Measuring and joining work synchronously on packets, and the join copies them without decoding.
 * The regioned boost only sets up a QVMAudioAutoBoostConverter and reports its outcome through the
 * caller's blocks.
 */
#include <memory>
#include <vector>

#include "Class/RUXI-Common/Media/Audio/Filters/QVMAudioFilterUtility.h"
#include "Class/RUXI-Common/Media/Audio/QVMAudioAutoBoostConverter.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Media/AudioFile.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace QVMAudioFilterUtility {

double durationWithAudioFileUrl(const std::string& path) {
  std::unique_ptr<media::AudioFile> file;
  if (media::AudioFile::open(path, &file) != media::kNoErr) return 0;
  const media::StreamDescription format = file->dataFormat();
  uint64_t packets = 0;
  uint32_t size = sizeof packets;
  if (file->getProperty(media::kFilePropertyAudioDataPacketCount, &size, &packets) != media::kNoErr) return 0;
  // Guards the division below. For example, 160000 packets of one frame at 16000 Hz last 10
  // seconds.
  if (format.sampleRate <= 0) return 0;
  return static_cast<double>(packets) * format.framesPerPacket / format.sampleRate;
}

namespace {

// Copies packets until a read succeeds with a count of 0, which marks the end. The position
// belongs to the caller and moves on with each block, so a second call continues where the first
// stopped.
bool appendJointPackets(media::AudioFile& from, media::AudioFile& to, int64_t* position) {
  constexpr uint32_t kJointBlock = 10240;
  const uint32_t upperBound = from.packetSizeUpperBound();
  if (upperBound == 0) return false;
  std::vector<uint8_t> buffer(static_cast<size_t>(upperBound) * kJointBlock);
  for (int64_t at = 0;;) {
    uint32_t count = kJointBlock;
    // Both counts are passed by pointer and can come back smaller, so they are set afresh for each
    // read.
    uint32_t bytes = static_cast<uint32_t>(buffer.size());
    if (from.readPackets(&bytes, nullptr, at, &count, buffer.data()) != media::kNoErr) return false;
    if (count == 0) return true;
    uint32_t written = count;
    // A short write counts as a failure, since going on would leave a gap in the output.
    if (to.writePackets(bytes, nullptr, *position, &written, buffer.data()) != media::kNoErr || written != count) {
      return false;
    }
    at += count;
    *position += count;
  }
}

}  // namespace

bool jointAudioFileWithAudioFileOutputFile(const std::string& first, const std::string& second,
                                           const std::string& output) {
  std::unique_ptr<media::AudioFile> a, b, out;
  if (media::AudioFile::open(first, &a) != media::kNoErr) return false;
  if (media::AudioFile::open(second, &b) != media::kNoErr) return false;
  const media::StreamDescription format = a->dataFormat();
  // Packets are copied as they are: both files must share one constant format.
  if (format.bytesPerPacket == 0 || !(b->dataFormat() == format)) return false;
  if (media::AudioFile::create(output, media::kFileTypeCAF, format, true, &out) != media::kNoErr) return false;
  int64_t position = 0;
  // The second file is appended only if the first was copied completely, and it starts at the
  // position the first one reached.
  const bool ok = appendJointPackets(*a, *out, &position) && appendJointPackets(*b, *out, &position);
  // Closing comes first in the expression so that it also happens after a failed copy, and an
  // error on closing fails the join too.
  return out->close() == media::kNoErr && ok;
}

bool makeRegionedAudioFileWithSourceFileRegionsSuccessBlockFailureBlock(
    const std::string& sourceFile, const fnd::Value& regions, std::function<void(const std::string&)> successBlock,
    std::function<void()> failureBlock) {
  // On this early return neither block is called; a return of true means only that the converter
  // was started.
  if (sourceFile.empty() || !fnd::FileManager::fileExists(sourceFile)) return false;
  // A source "voice.m4a" gives "voice_regioned.caf" in the same folder.
  const std::string output =
      (sourceFile.size() >= 4 ? sourceFile.substr(0, sourceFile.size() - 4) : std::string()) + "_regioned.caf";
  // The blocks capture the paths and callbacks by value, so they do not depend on this function's
  // locals after it returns.
  auto converter = std::make_shared<QVMAudioAutoBoostConverter>(
      sourceFile, output,
      [output, successBlock] {
        LOG::debug("Audio", "auto boost converter done, dst: %@", output);
        if (successBlock) successBlock(output);
      },
      [sourceFile, failureBlock] {
        LOG::warn("Audio", "auto boost converter failed, src: %@", sourceFile);
        if (failureBlock) failureBlock();
      });
  converter->setRegions(regions);
  converter->start();
  return true;
}

}  // namespace QVMAudioFilterUtility
