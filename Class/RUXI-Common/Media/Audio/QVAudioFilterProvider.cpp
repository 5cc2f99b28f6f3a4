/*
 * Builds the sound choices for a recording, each a QVAudioFilterItem filled in for its kind.
 * Effects and mixes carry a filter path, the original recording's path or both, while finished
 * music carries a filtered path or a remote result. The two remote builders share
 * remoteMusicChoice, and the built-in list takes its paths from the function that also creates the
 * download folder. No state is kept here: the builders make new items on each call.
 */
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterProvider.h"

#include "Class/Controllers/Publish/QVPublishItems.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Kits/MusicService.h"

namespace QVAudioFilterProvider {

namespace {

// The image name follows from the choice's name: "Cat" gives "Cat_Audio".
std::string audioImageName(const std::string& name) { return name + "_Audio"; }

}  // namespace

std::shared_ptr<QVAudioFilterItem> originalAudioFilterWithOriginalAudioPath(const std::string& path) {
  auto item = std::make_shared<QVAudioFilterItem>(std::string("Original"), audioImageName("Original"), 0, std::nullopt,
                                                  kQVAudioFilterTypePreset);
  item->setLocalOriginalAudioPath(path);
  return item;
}

std::shared_ptr<QVAudioFilterItem> makeCustomAudioFilterWithNameImageFilterPath(const std::string& name,
                                                                                std::shared_ptr<ui::Image> image,
                                                                                const std::string& filterPath) {
  // The button shows the image handed in, so no image name is given. The recording's own path is
  // not set here, only the music to mix in.
  auto item = std::make_shared<QVAudioFilterItem>(name, std::nullopt, 0, std::nullopt, kQVAudioFilterTypeCustomMix);
  item->setBtnImage(std::move(image));
  item->setLocalFilterPath(filterPath);
  return item;
}

std::shared_ptr<QVAudioFilterItem> localMusicFilterWithNameArtistAudioPath(const std::string& name,
                                                                           const std::optional<std::string>& artist,
                                                                           const std::string& audioPath) {
  auto item = std::make_shared<QVAudioFilterItem>(name, std::nullopt, 2, std::nullopt, kQVAudioFilterTypeLocalMusic);
  item->setAudioTouched(false);
  // The music goes in as the already filtered result, not as a filter or an original.
  item->setLocalFilteredAudioPath(audioPath);
  item->setArtist(artist);
  return item;
}

namespace {
constexpr const char* kRemoteMusicCover = "pub_ipod_music_default_cover_audio.png";

// Common part of the two remote builders. It marks the remote result as succeeded before a URL is
// known; the callers fill in URL, length and id afterwards.
std::shared_ptr<QVAudioFilterItem> remoteMusicChoice(std::optional<std::string> name) {
  auto item = std::make_shared<QVAudioFilterItem>(std::move(name), std::nullopt, 2, std::nullopt,
                                                  kQVAudioFilterTypeRemoteMusic);
  item->setAudioTouched(false);
  item->setBtnPlaceholderImageName(std::string(kRemoteMusicCover));
  item->setRemoteFilteredResultSucceed(true);
  return item;
}
}  // namespace

std::shared_ptr<QVAudioFilterItem> remotMusicFilterWithMusicItem(const QVMusicItem& music) {
  auto item = remoteMusicChoice(music.songName());
  // A catalogue item may come without audio. URL, length and id then stay as the constructor left
  // them, while artist, people and tags are still set.
  if (const auto& audio = music.audioItem()) {
    item->setRemoteFilteredAudioUrl(audio->url());
    item->setRemoteFilteredAudioLength(audio->length());
    item->setRemoteFilteredAudioId(audio->qvId());
  }
  item->setArtist(music.artist());
  item->setAtPersonItems(music.atPersonItems());
  item->setTags(music.tags());
  return item;
}

std::shared_ptr<QVAudioFilterItem> remotMusicFilterWithXiamiSong(const kits::MusicSong& song) {
  auto item = remoteMusicChoice(song.name);
  item->setRemoteFilteredAudioUrl(song.location);
  item->setRemoteFilteredAudioLength(0);
  // The id is kept as decimal text, so 1234 becomes "1234"; the cast makes the argument match %ld.
  item->setRemoteFilteredAudioId(fnd::format("%ld", static_cast<long>(song.songId)));
  item->setIsXiamiMusic(true);
  item->setArtist(song.artist);
  return item;
}

std::string filterDownloadFolder() {
  const std::string folder =
      fnd::AppHome::cachesPath() + "/" + fnd::Bundle::main().bundleIdentifier() + ".audiofilters";
  // Runs on every call, so the folder is made again if the caches were emptied in between.
  fnd::FileManager::createDirectory(folder, true);
  return folder;
}

std::optional<std::string> localPathForDownloadableBuildinFilterWithFilterName(const std::string& name) {
  // The name may come from the server: it becomes a file name only as a plain
  // token.
  if (!fnd::isSafePathComponent(name)) return std::nullopt;
  // Says where the file belongs, not that it is there. A refused name returns earlier and so does
  // not create the folder either.
  return filterDownloadFolder() + "/" + name + ".caf";
}

std::vector<std::shared_ptr<QVAudioFilterItem>> buildinAudioFiltersWithOriginalAudioPath(const std::string& path) {
  const auto constants = WSQVUserSettings::sharedConstantItem();
  // Missing constants count as not forbidden, so the full list is offered.
  const bool forbidden = constants && constants->audioFilterForbidden();
  const std::vector<std::string> names =
      forbidden ? std::vector<std::string>{"Cat", "Cow", "Accelerate", "Stage"}
                : std::vector<std::string>{"Happy", "HipHop", "Relax", "Cat", "Cow", "Accelerate", "Stage"};
  std::vector<std::shared_ptr<QVAudioFilterItem>> out;
  for (const std::string& name : names) {
    // The same three names are left out of the shorter list above. A new loop has to be added in
    // both places: here for its type, there to be offered.
    const bool loop = name == "Happy" || name == "HipHop" || name == "Relax";
    auto item = std::make_shared<QVAudioFilterItem>(name, audioImageName(name), 0, std::nullopt,
                                                    loop ? kQVAudioFilterTypeLoop : kQVAudioFilterTypePreset);
    item->setLocalFilterPath(localPathForDownloadableBuildinFilterWithFilterName(name));
    item->setLocalOriginalAudioPath(path);
    out.push_back(std::move(item));
  }
  return out;
}

std::shared_ptr<QVAudioFilterItem> uploadMusicFilter() {
  // An action name takes the place of audio: no path or URL is set on this item.
  return std::make_shared<QVAudioFilterItem>(std::string("UploadMusic"), audioImageName("UploadMusic"), 2,
                                             std::string("uploadMusicButtonTouched"), 0);
}

}  // namespace QVAudioFilterProvider
