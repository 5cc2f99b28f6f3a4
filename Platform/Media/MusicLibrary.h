// MusicLibrary: the device's music library, a folder of audio files the user
// put there. The folder is $RUXI_MUSIC_LIBRARY when set, else ~/Music; tests
// choose their own (setFolder). Its songs are the regular files directly in
// it that the generic decoder reads (by extension), sorted by name; title and
// artist come from the file's tags (the title falls back to the file name).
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

struct MediaItem {
  std::string assetURL;  // the file's path
  uint64_t persistentID = 0;
  std::string title;
  std::string artist;
  double duration = 0;  // seconds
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
};

// Copies the packets of the song's first audio track whose start lies in
// [startSeconds, endSeconds) into a new CAF file at cafPath.
OSStatus exportPassthrough(const std::string& assetURL, const std::string& cafPath, int64_t startSeconds,
                           int64_t endSeconds);

}  // namespace media
