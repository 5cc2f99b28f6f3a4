// QVAudioFilterProvider: the sound choices the publishing screens offer, and
// where downloadable loop files live.
//
// Threading: main thread (reads the server constants).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QVAudioFilterItem;
class QVMusicItem;

namespace kits {
struct MusicSong;
}

namespace ui {
class Image;
}

namespace QVAudioFilterProvider {

// "Original": no effect, on the recording at the path.
std::shared_ptr<QVAudioFilterItem> originalAudioFilterWithOriginalAudioPath(const std::string& path);
// The recording mixed with exported library music.
std::shared_ptr<QVAudioFilterItem> makeCustomAudioFilterWithNameImageFilterPath(const std::string& name,
                                                                                std::shared_ptr<ui::Image> image,
                                                                                const std::string& filterPath);
// Library music instead of a recording.
std::shared_ptr<QVAudioFilterItem> localMusicFilterWithNameArtistAudioPath(const std::string& name,
                                                                           const std::optional<std::string>& artist,
                                                                           const std::string& audioPath);
// A song of the server's music catalogue, already mixed by the server: its
// audio's URL, length and id are the remote result.
std::shared_ptr<QVAudioFilterItem> remotMusicFilterWithMusicItem(const QVMusicItem& music);
// A song of the music service, streamed from its location.
std::shared_ptr<QVAudioFilterItem> remotMusicFilterWithXiamiSong(const kits::MusicSong& song);
// The loop file of a built-in or server choice: <download folder>/<name>.caf;
// nil when the name is not a plain file-name token.
std::optional<std::string> localPathForDownloadableBuildinFilterWithFilterName(const std::string& name);
// Caches/<bundle identifier>.audiofilters, created when missing.
std::string filterDownloadFolder();
// The built-in choices: four when the server forbids the loops, else seven.
std::vector<std::shared_ptr<QVAudioFilterItem>> buildinAudioFiltersWithOriginalAudioPath(const std::string& path);
// The "UploadMusic" action button.
std::shared_ptr<QVAudioFilterItem> uploadMusicFilter();

}  // namespace QVAudioFilterProvider
