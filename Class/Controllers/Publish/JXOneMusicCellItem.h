// JXOneMusicCellItem: the row of one piece of music on a music list. Its raw
// object is a server music item (QVMusicItem), a song of the device library
// (JXLibrarySong) or a song of the music service (JXServiceSong); the row
// answers the song's name, its artist ("未知歌手" when it has none), the address
// to play, a library song's artwork, its length in seconds (0 for a
// music-service song until it has played) with the length as shown, whether it
// is the chosen row and whether its preview plays. 65 points high.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/JXBaseCellItem.h"
#include "Platform/Kits/MusicService.h"
#include "Platform/Media/MusicLibrary.h"
#include "Platform/UI/Image.h"

// A song of the device's music library as a row's raw object.
class JXLibrarySong : public fnd::Object {
 public:
  RUXI_CLASS(JXLibrarySong, fnd::Object)
  explicit JXLibrarySong(media::MediaItem item) : item_(std::move(item)) {}
  const media::MediaItem& item() const { return item_; }

 private:
  media::MediaItem item_;
};

// A song of the music service as a row's raw object.
class JXServiceSong : public fnd::Object {
 public:
  RUXI_CLASS(JXServiceSong, fnd::Object)
  explicit JXServiceSong(kits::MusicSong song) : song_(std::move(song)) {}
  const kits::MusicSong& song() const { return song_; }

 private:
  kits::MusicSong song_;
};

class JXOneMusicCellItem : public JXBaseCellItem {
 public:
  RUXI_CLASS(JXOneMusicCellItem, JXBaseCellItem)
  static constexpr double kRowHeight = 65;
  static constexpr double kArtworkSide = 144;

  // A row for the song (a QVMusicItem, JXLibrarySong or JXServiceSong object).
  static std::shared_ptr<JXOneMusicCellItem> cellItemWithSong(const fnd::ObjectRef& song);

  void initSettings() override;

  std::string songName() const;
  std::string artist() const;
  std::optional<std::string> songUrl() const;
  // A library song's artwork, 144 x 144; nil for other songs or none.
  ui::ImageRef artworkImage() const;
  double playDuration() const;
  // Above 0 also sets the shown length; 0 keeps it.
  void setPlayDuration(double seconds);
  const std::string& playDurationString() const;
  bool ticked() const { return ticked_; }
  void setTicked(bool v) { ticked_ = v; }
  bool isPlaying() const { return isPlaying_; }
  void setIsPlaying(bool v) { isPlaying_ = v; }

 private:
  std::optional<double> learnedDuration_;
  mutable std::optional<std::string> durationString_;
  mutable std::optional<ui::ImageRef> artwork_;
  bool ticked_ = false;
  bool isPlaying_ = false;
};
