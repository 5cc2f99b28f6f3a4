// MusicLibrary: the device's music library, a folder of audio files the user
// put there. The folder is $RUXI_MUSIC_LIBRARY when set, else ~/Music; tests
// choose their own (setFolder). Its songs are the regular files directly in
// it that the generic decoder reads (by extension), sorted by name; title and
// artist come from the file's tags (the title falls back to the file name).
// A song's media type follows the platform's codes: 1 music, 2 podcast (genre
// tag "Podcast"), 4 audio book (genre "Audiobook"), 256 a movie (a file with a
// picture stream that is not its cover). Its artwork is the cover picture in
// its tags, else a picture file of the same name beside it (.png, .jpg).
//
// exportPassthrough cuts a time range of a song into a CAF file holding the
// song's own packets unchanged (MP3 and 16-bit PCM songs; other encodings are
// refused with kFileUnsupportedDataFormatError).
//
// Threading: any thread; the folder choice is guarded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Media/AudioTypes.h"

namespace media {

inline constexpr uint64_t kMediaTypeMusic = 1;
inline constexpr uint64_t kMediaTypePodcast = 1 << 1;
inline constexpr uint64_t kMediaTypeAudioBook = 1 << 2;
inline constexpr uint64_t kMediaTypeMovie = 1 << 8;

struct MediaItem {
  std::string assetURL;  // the file's path
  uint64_t persistentID = 0;
  std::string title;
  std::string artist;
  double duration = 0;  // seconds
  uint64_t mediaType = kMediaTypeMusic;
};

class MusicLibrary {
 public:
  static std::string folder();
  // An empty path goes back to the setting.
  static void setFolder(const std::string& path);
  static std::vector<MediaItem> items();
  // The natural time scale of the song's first audio track (its sample
  // rate), 0 when the file has none.
  static int32_t timeScaleOfFirstTrack(const std::string& assetURL);
  // The encoded picture (PNG or JPEG bytes) of the song's artwork; empty when
  // it has none.
  static std::vector<uint8_t> artworkData(const std::string& assetURL);
};

// Copies the packets of the song's first audio track whose start lies in
// [startSeconds, endSeconds) into a new CAF file at cafPath.
OSStatus exportPassthrough(const std::string& assetURL, const std::string& cafPath, int64_t startSeconds,
                           int64_t endSeconds);

}  // namespace media
