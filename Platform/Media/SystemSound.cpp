/*
 * Decodes sounds into memory under numeric ids and plays each through a new output queue. One
 * process-wide state holds the sounds, the queues still running and the names played. play()
 * copies the samples into its queue's buffer, so disposing a sound does not touch a playing that
 * has begun. The playing set keeps a queue alive until its listener sees it stop and takes it out.
 */
#include "Platform/Media/SystemSound.h"

#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Media/AudioDecoder.h"
#include "Platform/Media/AudioQueue.h"

namespace media {

namespace {

struct SystemSoundEntry {
  std::string name;
  double rate = 0;
  uint32_t channels = 0;
  std::vector<int16_t> samples;
};

struct SystemSoundState {
  std::map<SystemSound::SoundID, SystemSoundEntry> sounds;
  std::set<std::shared_ptr<AudioQueue>> playing;
  std::vector<std::string> played;
  SystemSound::SoundID next = 4096;
};

SystemSoundState& systemSounds() {
  static SystemSoundState* s = new SystemSoundState;  // lives for the process
  return *s;
}

}  // namespace

OSStatus SystemSound::create(const std::string& path, SoundID* out) {
  fnd::assertMainThread("SystemSound::create");
  if (!out) return kParamErr;
  std::unique_ptr<AudioDecoder> dec;
  if (OSStatus s = AudioDecoder::open(path, 0, 0, &dec)) return s;
  SystemSoundEntry e;
  e.rate = dec->outputFormat().sampleRate;
  e.channels = dec->outputFormat().channelsPerFrame;
  if (e.channels > 2) return kFileUnsupportedDataFormatError;
  if (OSStatus s = dec->readAll(e.samples)) return s;
  auto slash = path.find_last_of('/');
  e.name = slash == std::string::npos ? path : path.substr(slash + 1);
  // The id is given out only once decoding has succeeded, so a failed create() leaves *out and the
  // table unchanged.
  SystemSoundState& st = systemSounds();
  *out = st.next++;
  st.sounds[*out] = std::move(e);
  return kNoErr;
}

OSStatus SystemSound::play(SoundID id) {
  fnd::assertMainThread("SystemSound::play");
  SystemSoundState& st = systemSounds();
  auto it = st.sounds.find(id);
  if (it == st.sounds.end()) return kParamErr;
  const SystemSoundEntry& e = it->second;
  // Recorded before the samples are looked at, so an empty sound counts as played though it gets
  // no queue.
  st.played.push_back(e.name);
  if (e.samples.empty()) return kNoErr;
  std::shared_ptr<AudioQueue> q;
  if (OSStatus s = AudioQueue::newOutput(StreamDescription::pcm16(e.rate, e.channels), nullptr, &q)) return s;
  AudioQueueBuffer* b = nullptr;
  uint32_t bytes = uint32_t(e.samples.size() * 2);
  if (OSStatus s = q->allocateBuffer(bytes, &b)) return s;
  std::memcpy(b->data, e.samples.data(), bytes);
  b->byteSize = bytes;
  q->enqueueBuffer(b);
  // A shared pointer captured here would let the queue own itself through its listener. The one
  // locked inside keeps the queue alive while the set drops its own.
  std::weak_ptr<AudioQueue> weak = q;
  q->addPropertyListener(kQueuePropertyIsRunning, [weak](AudioQueue& queue, uint32_t) {
    if (queue.isRunning()) return;
    if (auto self = weak.lock()) {
      self->dispose(true);
      systemSounds().playing.erase(self);
    }
  });
  if (OSStatus s = q->start()) return s;
  // Stopping with false lets the buffer just enqueued drain first; the listener then disposes the
  // queue.
  q->stop(false);
  st.playing.insert(q);
  return kNoErr;
}

OSStatus SystemSound::dispose(SoundID id) { return systemSounds().sounds.erase(id) ? kNoErr : kParamErr; }

std::vector<std::string> SystemSound::played() { return systemSounds().played; }

size_t SystemSound::playing() { return systemSounds().playing.size(); }

void SystemSound::resetForTesting() {
  // The id counter is left running, so an id from before the reset is not matched to a later
  // sound.
  SystemSoundState& st = systemSounds();
  for (auto& q : st.playing) q->dispose(true);
  st.playing.clear();
  st.sounds.clear();
  st.played.clear();
}

}  // namespace media

// After the hardware: its devices are stopped, so disposing the sounds' queues
// mixes nothing more.
RUXI_RESET_HOOK(SystemSound, 2) { media::SystemSound::resetForTesting(); }
