/*
 * Plays one URL at a time through a media::AudioStream, reading an offline file when there is one
 * and otherwise streaming through a scrambled cache file. Stream changes come back as
 * notifications, are matched against stream_ and reach the delegate as player states. Headset,
 * proximity and route notifications act on the same stream, with pauseFromInner_ telling a pause
 * made for a lost device from a requested one. A play call must come first: without a stream,
 * resume, pause and seek do nothing and the readings are fixed defaults.
 */
#include "Class/RUXI-Common/Media/Player/QVAudioPlayerX.h"

#include "Class/RUXI-Common/Media/Player/QVAudioRoute.h"
#include "Class/RUXI-Common/Media/Player/QVAudioRouteManager.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-network/NQ/NQDownloadCache.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/Media/AudioStream.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"

namespace {

// The stream caches and the offline downloads share the one scramble.
std::shared_ptr<const media::CacheScrambler> playerScrambler() {
  // Built on first use and then shared. Changing the byte would make files already stored with it
  // unreadable.
  static const auto scrambler = std::make_shared<const media::ByteScrambler>(NQHTTPRequest::kDownloadScrambleByte);
  return scrambler;
}

constexpr double kPlayerBufferSeconds = 16;

}  // namespace

QVAudioPlayerX::QVAudioPlayerX() {
  // Called for its side effect: the first call creates the manager, which registers its own
  // observer of stream states.
  QVAudioRouteManager::shared();
  auto& center = fnd::NotificationCenter::defaultCenter();
  // Not limited to one sender, so the streams of other players arrive here too; streamStateChanged
  // sorts them out.
  center.addObserver(this, media::kAudioStreamStateDidChangeNotification, [this](const fnd::Notification& n) {
    streamStateChanged(std::dynamic_pointer_cast<media::AudioStream>(n.object));
  });
  // The flag is read only when a stream is made, so it takes effect from the next play on.
  center.addObserver(this, media::kAudioStreamHardwareDecoderInUseNotification,
                     [this](const fnd::Notification&) { useSoftwareCodec_ = true; });
  center.addObserver(this, kQVHeadsetModeChangedNotification, [this](const fnd::Notification&) { resetAudioRoute(); });
  center.addObserver(this, media::kProximityStateDidChangeNotification, [this](const fnd::Notification&) {
    useHeadset(media::AudioSession::shared().proximityState() || QVAudioRouteEarpieceWanted());
  });
  // The session posts its route changes for every system version, so the
  // older listener interface is not needed here.
  center.addObserver(this, media::kSessionRouteChangeNotification, [this](const fnd::Notification& n) {
    routeChanged(n.userInfo[media::kSessionRouteChangeReasonKey].int64Value());
  });
}

QVAudioPlayerX::~QVAudioPlayerX() {
  // Observers go first: the callbacks capture this, and a state change caused by the stop below
  // must not reach an object being destroyed.
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
  if (stream_) stream_->stop();
}

// ---- Transport --------------------------------------------------------------------------------------

void QVAudioPlayerX::playWithUrlDurationStartTime(const std::optional<std::string>& url, double duration,
                                                  double startTime) {
  fnd::assertMainThread();
  url_ = url;
  presetDuration_ = duration;
  if (stream_) {
    // Its late reports no longer match the current stream.
    stream_->stop();
    stream_ = nullptr;
  }
  // An absent or empty URL ends here with the former stream stopped and dropped, so state() reads
  // 0.
  if (!url || url->empty()) return;
  auto offline = QVOfflineFileManager::getInstance();
  if (auto path = offline->cachedAudioPathWithAudioUrl(url)) {
    stream_ = media::AudioStream::make("", *path);
    // Offline files come in both forms; a plain one read through the scrambler would be garbled.
    if (offline->isCachedPostEncryptedWithAudioUrl(url)) stream_->setCacheScrambler(playerScrambler());
  } else {
    std::string cachePath = cachePathForUrl(*url);
    fnd::FileManager::createDirectory(segmentsCacheFolder(), true);
    stream_ = media::AudioStream::make(*url, cachePath);
    stream_->setCacheScrambler(playerScrambler());
  }
  // The settings and the seek all precede play(), so the stream begins at startTime with its
  // decoder, category and route already chosen.
  stream_->setUseSoftwareDecoder(useSoftwareCodec_);
  stream_->setFileType(media::kAudioStreamFileTypeMP3);
  stream_->setPresetDuration(duration);
  stream_->setMeteringEnabled(true);
  stream_->setBluetoothOutputEnabled(true);
  stream_->setBitRateCorrectionEnabled(true);
  stream_->setSessionCategory(media::kSessionCategoryPlayAndRecord);
  stream_->setBufferSeconds(kPlayerBufferSeconds);
  stream_->seekToTime(startTime);
  stream_->setHeadsetRouting(QVAudioRouteEarpieceWanted());
  stream_->play();
}

void QVAudioPlayerX::resume() {
  if (!stream_) return;
  // A stream whose data ended early (the transfer failed, was cut or refused)
  // has nothing more to play: a new stream of the URL goes on from where it
  // stopped, asking the network for what the cache lacks.
  if (stream_->state() == media::AudioStream::kPaused && stream_->error() && url_) {
    // Copied first because the play call takes its URL by reference while assigning url_, and a
    // delegate that calls stop() during it would clear urlId_. A 180 s clip whose data ended at 42
    // s restarts with duration 180 and start time 42, read before the old stream is dropped.
    const std::optional<std::string> url = url_, urlId = urlId_;
    playWithUrlDurationStartTime(url, presetDuration_, stream_->currentTime());
    urlId_ = urlId;
    return;
  }
  stream_->play();
}

void QVAudioPlayerX::pause() {
  // Buffering (1) is not pausable here; only state 2 passes.
  if (state() != 2) return;
  stream_->pause();
  // Clears the mark so that a device connected later does not undo this pause.
  pauseFromInner_ = false;
}

void QVAudioPlayerX::stop() {
  // With url_ empty, a later resume() cannot take its restart branch and just calls play() on the
  // kept stream.
  url_.reset();
  urlId_.reset();
  if (stream_) stream_->stop();
}

void QVAudioPlayerX::seekToProgress(float progress) {
  // Progress is a fraction of the duration: 0.25 of a 200 s clip seeks to 50 s.
  if (stream_) stream_->seekToTime(double(progress) * stream_->duration());
}

void QVAudioPlayerX::useHeadset(bool headset) {
  if (stream_) stream_->setHeadsetRouting(headset);
}

void QVAudioPlayerX::resetAudioRoute() { useHeadset(QVAudioRouteEarpieceWanted()); }

// ---- Reading ----------------------------------------------------------------------------------------

unsigned long QVAudioPlayerX::playerStateForStreamState(int streamState) {
  // The two numberings clash at 5, which is failed for the stream but finished for the player, so
  // raw stream numbers must not reach callers.
  switch (streamState) {
    case media::AudioStream::kFinished: return 5;
    case media::AudioStream::kFailed: return 3;
    default: return static_cast<unsigned long>(streamState);
  }
}

unsigned long QVAudioPlayerX::state() const { return stream_ ? playerStateForStreamState(stream_->state()) : 0; }
double QVAudioPlayerX::duration() const { return stream_ ? stream_->duration() : 0; }
double QVAudioPlayerX::currentTime() const { return stream_ ? stream_->currentTime() : 0; }
double QVAudioPlayerX::progress() const { return stream_ ? stream_->progress() : 0; }
float QVAudioPlayerX::power() const { return stream_ ? stream_->power() : -120; }

// ---- Observed ---------------------------------------------------------------------------------------

void QVAudioPlayerX::streamStateChanged(const std::shared_ptr<media::AudioStream>& stream) {
  if (!stream || stream != stream_) return;
  auto delegate = delegate_.lock();
  // Passes the state as it is now, not the one carried by the notification.
  if (delegate) delegate->audioPlayerStateChanged(*this, state());
}

void QVAudioPlayerX::routeChanged(int64_t reason) {
  if (!stream_) return;
  media::AudioSession& session = media::AudioSession::shared();
  // Evaluated at each call, so play-and-record is restored only where the stream is in the
  // playback category at that moment.
  auto playbackOnly = [&] { return stream_->currentCategory() == media::kSessionCategoryPlayback; };
  if (reason == media::kRouteChangeNewDeviceAvailable) {
    if (pauseFromInner_) {
      // Cleared whatever the state, so one lost device leads to at most one automatic resume; a
      // stream that has since left state 3 stays as it is.
      pauseFromInner_ = false;
      if (state() == 3) resume();
    }
    if (stream_->bluetoothOutputAvailable()) {
      // Stream and session are switched together, here and below, to keep their categories in
      // step.
      stream_->setSessionCategory(media::kSessionCategoryPlayback);
      session.setCategory(media::kSessionCategoryPlayback);
      resetAudioRoute();
    }
  } else if (reason == media::kRouteChangeOldDeviceUnavailable) {
    if (state() == 2) {
      // Pauses the stream directly, since pause() would mark the pause as the user's.
      stream_->pause();
      pauseFromInner_ = true;
      if (playbackOnly()) {
        stream_->setSessionCategory(media::kSessionCategoryPlayAndRecord);
        session.setCategory(media::kSessionCategoryPlayAndRecord);
      }
      resetAudioRoute();
    } else if (playbackOnly()) {
      stream_->setSessionCategory(media::kSessionCategoryPlayAndRecord);
      session.setCategory(media::kSessionCategoryPlayAndRecord);
      resetAudioRoute();
    }
  }
}

// ---- The caches -------------------------------------------------------------------------------------

std::string QVAudioPlayerX::segmentsCacheFolder() {
  // The response cache's current folder, as it keeps its name.
  fnd::Value kept = fnd::UserDefaults::standard().objectForKey(NQDownloadCache::kFolderName);
  std::string folder = NQDownloadCache::kFolderName;
  // A stored name counts only if it is a string, extends the standard name and is a single path
  // component; otherwise the standard name is used.
  if (kept.isString() && fnd::hasPrefix(kept.string(), NQDownloadCache::kFolderName) &&
      fnd::isSafePathComponent(kept.string()))
    folder = kept.string();
  std::string path = fnd::appendPathComponent(fnd::AppHome::cachesPath(), folder);
  path = fnd::appendPathComponent(path, NQDownloadCache::kPermanentStoreName);
  path = fnd::appendPathComponent(path, "segments2");
  // Even a mere path lookup creates the folder, so callers can write to the result at once.
  if (!fnd::FileManager::isDirectory(path)) fnd::FileManager::createDirectory(path, true);
  return path;
}

std::string QVAudioPlayerX::cachePathForUrl(const std::string& url) {
  // The hash turns a URL of any length, slashes included, into one file name, and the same URL
  // finds the same file again.
  return fnd::appendPathComponent(segmentsCacheFolder(), NSStringRuXiOriginTools::md5Hash(url));
}

std::optional<std::string> QVAudioPlayerX::completedCachePathForUrl(const std::optional<std::string>& url) {
  if (!url) return std::nullopt;
  std::string path = cachePathForUrl(*url);
  // A partly filled file counts as absent, so a caller cannot take a truncated recording for a
  // whole one.
  if (!media::AudioStream::isCacheFileComplete(path)) return std::nullopt;
  return path;
}

bool QVAudioPlayerX::audioAlreadyCachedWithUrl(const std::optional<std::string>& url) {
  if (!url) return false;
  // The offline cache is asked first; the segment file is examined only when that has nothing.
  return QVOfflineFileManager::getInstance()->cachedAudioPathWithAudioUrl(url) || completedCachePathForUrl(url);
}
