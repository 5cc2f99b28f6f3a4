/*
 * Answers a music row's questions by testing which kind of song object the row wraps and reading
 * the matching field. A raw object of none of the known kinds gives empty or zero values, and the
 * artist falls back to a fixed text. Artwork and the duration text are computed on first request
 * and cached in mutable members, so const getters fill them. A duration learned later overrides
 * the one from the song.
 */
#include "Class/Controllers/Publish/JXOneMusicCellItem.h"

#include "Class/Controllers/Publish/JXOneMusicCell.h"
#include "Class/Controllers/Publish/QVPublishItems.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"

RUXI_HJ_CELL_LINK(JXOneMusicCell)

namespace {
constexpr const char* kJXOneMusicUnknownArtist = "未知歌手";
}  // namespace

std::shared_ptr<JXOneMusicCellItem> JXOneMusicCellItem::cellItemWithSong(const fnd::ObjectRef& song) {
  return QVHJBaseCellItem::cellItemWithRawItem<JXOneMusicCellItem>(fnd::Value(song));
}

void JXOneMusicCellItem::initSettings() {
  JXBaseCellItem::initSettings();
  setCellHeight(kRowHeight);
  setSelectable(true);
  setDefaultWhiteBgColor(false);
}

std::string JXOneMusicCellItem::songName() const {
  if (auto music = rawObject().objectAs<QVMusicItem>()) return music->songName().value_or("");
  if (auto song = rawObject().objectAs<JXLibrarySong>()) return song->item().title;
  if (auto song = rawObject().objectAs<JXServiceSong>()) return song->song().name;
  return "";
}

std::string JXOneMusicCellItem::artist() const {
  std::string artist;
  if (auto music = rawObject().objectAs<QVMusicItem>()) artist = music->artist().value_or("");
  if (auto song = rawObject().objectAs<JXLibrarySong>()) artist = song->item().artist;
  if (auto song = rawObject().objectAs<JXServiceSong>()) artist = song->song().artist;
  // The fallback covers both a song with an empty artist and a raw object of no known kind.
  return artist.empty() ? kJXOneMusicUnknownArtist : artist;
}

std::optional<std::string> JXOneMusicCellItem::songUrl() const {
  std::string url;
  if (auto music = rawObject().objectAs<QVMusicItem>()) {
    if (music->audioItem()) url = music->audioItem()->url().value_or("");
  } else if (auto song = rawObject().objectAs<JXLibrarySong>()) {
    url = song->item().assetURL;
  } else if (auto song = rawObject().objectAs<JXServiceSong>()) {
    url = song->song().location;
  }
  // An empty address is turned into nullopt, so callers have one case to test for nothing to play.
  if (url.empty()) return std::nullopt;
  return url;
}

ui::ImageRef JXOneMusicCellItem::artworkImage() const {
  // The outer optional records that the lookup was done, and the image inside may be null. A song
  // without artwork is therefore not looked up again.
  if (artwork_) return *artwork_;
  ui::ImageRef artwork;
  if (auto song = rawObject().objectAs<JXLibrarySong>()) {
    if (auto picture = ui::Image::fromData(media::MusicLibrary::artworkData(song->item().assetURL))) {
      artwork = UIImageDrawing::scaleToSizeForce(picture, {kArtworkSide, kArtworkSide}, true);
    }
  }
  artwork_ = artwork;
  return artwork;
}

double JXOneMusicCellItem::playDuration() const {
  // A learned length wins even when it is 0.
  if (learnedDuration_) return *learnedDuration_;
  if (auto music = rawObject().objectAs<QVMusicItem>()) {
    return music->audioItem() ? static_cast<double>(music->audioItem()->length()) : 0;
  }
  if (auto song = rawObject().objectAs<JXLibrarySong>()) return song->item().duration;
  return 0;
}

void JXOneMusicCellItem::setPlayDuration(double seconds) {
  learnedDuration_ = seconds;
  // The cached text is replaced here because playDurationString would otherwise keep returning the
  // old one. With 0 the number changes but the text stays.
  if (seconds > 0) durationString_ = NSStringRUXI::stringWithRXAudioLength(seconds);
}

const std::string& JXOneMusicCellItem::playDurationString() const {
  if (!durationString_) {
    const double seconds = playDuration();
    // An unknown length is cached as an empty string, which a later setPlayDuration above 0
    // replaces.
    durationString_ = seconds > 0 ? NSStringRUXI::stringWithRXAudioLength(seconds) : std::string();
  }
  return *durationString_;
}
