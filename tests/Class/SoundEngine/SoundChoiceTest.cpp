// Sound choices: the server dictionary, the ".flt" archive round trip with its
// restore rules (read back by python as well), the filter-item base, the
// built-in list and the re-rooting of stored paths after the home moved.
#include <gtest/gtest.h>

#include "Class/Controllers/Publish/QVFilterItem.h"
#include "Class/Controllers/Publish/QVPublishItems.h"
#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterProvider.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Kits/MusicService.h"
#include "Platform/UI/Image.h"
#include "tests/Class/SoundEngine/SoundTestSupport.h"
#include "tests/support/TempAppHome.h"

namespace {

// Parses the literal text and hands the value straight to initWithDict, so the fields are read
// from real JSON types such as numbers and null.
std::shared_ptr<QVAudioFilterItem> choiceFromJson(const std::string& json) {
  return QVAudioFilterItem::initWithDict(fnd::parseJson(json));
}

TEST(SoundChoice, readsTheServerDictionary) {
  // The temporary home has to exist before the item, because the effect path and its folder
  // checked at the end lie under the caches path.
  testsupport::TempAppHome home;
  auto item = choiceFromJson(
      R"({"id": 12345, "btnText": "Rain", "type": 2, "audio": "http://m/a.mp3", "AudioTitle": "T",
          "AudioDuration": 12.5, "btnImage": "http://i/b.png", "tags": ["x", "y"], "message": null,
          "extraParam": "e", "loadingTip": "L", "maxLength": 60, "maxLengthTip": "M", "AudioType": 3,
          "atUsers": [{"id": "7", "nickname": "n"}, "junk"]})");
  // The id arrives as the JSON number 12345 and is expected back as text.
  EXPECT_EQ(item->filterId(), "12345");
  EXPECT_EQ(item->btnText(), "Rain");
  // The "type" key feeds filterType and "AudioType" feeds audioType. The values 2 and 3 differ so
  // that a mix-up of the two keys would show.
  EXPECT_EQ(item->filterType(), 2u);
  EXPECT_EQ(item->audioUrl(), "http://m/a.mp3");
  EXPECT_EQ(item->audioTitle(), "T");
  EXPECT_DOUBLE_EQ(item->audioDuration(), 12.5);
  EXPECT_EQ(item->btnImageUrl(), "http://i/b.png");
  EXPECT_EQ(item->tags().count(), 2u);
  // A null message counts as no message, so the default failure text takes its place.
  EXPECT_EQ(item->failedMessage(), "哎呀, 变声失败啦\n请稍后重试");
  EXPECT_EQ(item->maxLength(), 60u);
  EXPECT_EQ(item->audioType(), 3u);
  // The array holds one dictionary and one bare string. Only the dictionary becomes a person, and
  // the junk entry is dropped without failing the whole item.
  ASSERT_EQ(item->atPersonItems().size(), 1u);
  EXPECT_EQ(item->btnPlaceholderImageName(), "filter_default");
  // The path is built from the button text: "Rain" becomes Rain.caf inside the caches subfolder
  // named after the bundle identifier.
  const std::string folder =
      fnd::AppHome::cachesPath() + "/" + fnd::Bundle::main().bundleIdentifier() + ".audiofilters";
  EXPECT_EQ(item->localFilterPath(), folder + "/Rain.caf");
  // The test never creates this folder itself, so its presence shows that the item code did.
  EXPECT_TRUE(fnd::FileManager::fileExists(folder));
}

// A button name doubles as a file name, so a name with a separator, a dot name or an empty name
// must give no path at all. Both routes from name to path are held to this: the item built from a
// dictionary and the provider's own lookup.
TEST(SoundChoice, serverNamesBecomeFileNamesOnlyAsPlainTokens) {
  testsupport::TempAppHome home;
  for (const char* name : {"../../x", "a/b", ".", "..", ""}) {
    // Type 2 is the type for which "Rain" did get a path in the test above, so a missing path here
    // is due to the name alone.
    auto item = QVAudioFilterItem::initWithDict(fnd::Value::dict({{"btnText", name}, {"type", 2}}));
    EXPECT_FALSE(item->localFilterPath().has_value()) << name;
    EXPECT_FALSE(QVAudioFilterProvider::localPathForDownloadableBuildinFilterWithFilterName(name)) << name;
  }
}

// Archive and restore: which fields survive by type.
TEST(SoundChoice, archiveRoundTripFollowsTheRestoreRules) {
  testsupport::TempAppHome home;
  // keepsRemote covers the remote id, URL, length and success flag, which survive or vanish as a
  // group. keepsLibraryId covers customFilteredAudioId alone.
  struct Case {
    uint64_t type;
    bool keepsRemote;
    bool keepsLibraryId;
  };
  // Remote music keeps the remote result and loses the library id, custom mixes and local music do
  // the reverse, and presets, loops and the plain server type 2 keep neither.
  const Case cases[] = {
      {kQVAudioFilterTypePreset, false, false},     {kQVAudioFilterTypeLoop, false, false},
      {kQVAudioFilterTypeCustomMix, false, true},   {kQVAudioFilterTypeLocalMusic, false, true},
      {kQVAudioFilterTypeRemoteMusic, true, false}, {2, false, false},
  };
  for (const Case& c : cases) {
    // Each item is filled with the same values whatever its type, including values the type will
    // not keep, so any difference after the restore comes from the type.
    QVAudioFilterItem item(std::string("Cat"), std::string("Cat_Audio"), 1, std::string("uploadMusicButtonTouched"),
                           c.type);
    item.setFilterId(std::string("99"));
    item.setBtnImageUrl(std::string("http://i/1.png"));
    item.setAudioType(1);
    item.setAudioTitle(std::string("title"));
    item.setAudioDuration(3.25);
    item.setTags(fnd::Value::array({"a"}));
    item.setMaxLength(300);
    item.setCustomFilteredAudioId(std::string("lib-1"));
    item.setLocalFilterPath(std::string("/tmp/music.caf"));
    item.setLocalOriginalAudioPath(std::string("/tmp/r.caf"));
    item.setLocalFilteredAudioPath(std::string("/tmp/f.caf"));
    item.setRemoteFilteredAudioId(std::string("r-9"));
    item.setRemoteFilteredAudioUrl(std::string("http://s/9.mp3"));
    item.setRemoteFilteredAudioLength(42);
    item.setArtist(std::string("someone"));
    // New items start with the flag off, so it is set here to show that the archive carries it.
    item.setIsNew(true);
    // The same file is reused for each case, so each write must fully replace the archive of the
    // case before it.
    const std::string path = home.path() + "/choice.flt";
    ASSERT_TRUE(item.writeToDataFileAtomically(path, true));
    // The reader returns a base pointer. The cast succeeds only if the archive recorded the
    // derived class and the reader rebuilt it.
    auto restored = std::dynamic_pointer_cast<QVAudioFilterItem>(QVFilterItem::readFromDataFile(path));
    ASSERT_NE(restored, nullptr) << c.type;
    EXPECT_EQ(restored->filterType(), c.type);
    EXPECT_EQ(restored->btnText(), "Cat");
    EXPECT_EQ(restored->btnImageName(), "Cat_Audio");
    EXPECT_EQ(restored->selectionStyle(), 1u);
    EXPECT_EQ(restored->customSelector(), "uploadMusicButtonTouched");
    EXPECT_TRUE(restored->isNew());
    EXPECT_EQ(restored->filterId(), "99");
    EXPECT_EQ(restored->audioTitle(), "title");
    EXPECT_DOUBLE_EQ(restored->audioDuration(), 3.25);
    EXPECT_EQ(restored->maxLength(), 300u);
    EXPECT_EQ(restored->localFilterPath(), "/tmp/music.caf");
    EXPECT_EQ(restored->localOriginalAudioPath(), "/tmp/r.caf");
    EXPECT_EQ(restored->localFilteredAudioPath(), "/tmp/f.caf");
    EXPECT_EQ(restored->artist(), "someone");
    // Expected for each type here, remote music included, whereas the provider's freshly built
    // remote items further down report false.
    EXPECT_TRUE(restored->audioTouched());
    // No message was set on the item, so the default text is what comes back.
    EXPECT_EQ(restored->failedMessage(), "哎呀, 变声失败啦\n请稍后重试");
    // The success flag, id, URL and length must agree. For remote music the length 42 returns as
    // 42, while for a loop it falls back to 0 and the id and URL are unset.
    EXPECT_EQ(restored->remoteFilteredResultSucceed(), c.keepsRemote) << c.type;
    EXPECT_EQ(restored->remoteFilteredAudioId().has_value(), c.keepsRemote) << c.type;
    EXPECT_EQ(restored->remoteFilteredAudioUrl().has_value(), c.keepsRemote) << c.type;
    EXPECT_EQ(restored->remoteFilteredAudioLength(), c.keepsRemote ? 42 : 0) << c.type;
    EXPECT_EQ(restored->remoteFiltereAudioAvaliable(), c.keepsRemote) << c.type;
    EXPECT_EQ(restored->customFilteredAudioId().has_value(), c.keepsLibraryId) << c.type;
    EXPECT_FALSE(restored->isXiamiMusic());
  }
}

// The archive read by python: the class chain, every key in the order written
// and the default failure text stored.
TEST(SoundChoice, archiveReadsBackInPython) {
  testsupport::TempAppHome home;
  // No image is passed, and the expected key list below holds no image key: an unset object leaves
  // no key behind. MaxLength is listed although the test never sets it.
  auto item = QVAudioFilterProvider::makeCustomAudioFilterWithNameImageFilterPath("Mix", nullptr, "/m/x.caf");
  item->setCustomFilteredAudioId(std::string("123"));
  const std::string path = home.path() + "/a.flt";
  ASSERT_TRUE(item->writeToDataFileAtomically(path, true));
  // The script finds the root object through $top and follows UID references into $objects, as a
  // keyed archive stores them. The loaded dictionary keeps the stored order, so printing its keys
  // shows the order in which they were written.
  const std::string out = soundtest::python(
      "import plistlib\n"
      "d = plistlib.loads(open('" +
      path +
      "','rb').read())\n"
      "assert d['$archiver'] == 'NSKeyedArchiver' and d['$version'] == 100000\n"
      "objs = d['$objects']\n"
      "root = objs[d['$top']['root'].data]\n"
      "def val(v):\n"
      "    return objs[v.data] if isinstance(v, plistlib.UID) else v\n"
      "cls = objs[root['$class'].data]\n"
      "print(cls['$classname'], ','.join(cls['$classes']))\n"
      "print(','.join(k for k in root if not k.startswith('$')))\n"
      "print(val(root['AudioFilterType']), val(root['CustomFilteredAudioId']), val(root['LocalFilterPath']), "
      "repr(val(root['Message'])))\n");
  // The key names and their order are the stored format, so a change to the writer shows up here.
  // The filter type 9223372036854775805 is two below the largest signed 64-bit value and must
  // survive as an exact integer. repr turns the line break in the message into a visible backslash
  // and n, which keeps the output at three lines.
  EXPECT_EQ(out,
            "QVAudioFilterItem QVAudioFilterItem,QVFilterItem,NSObject\n"
            "BtnText,SelectionStyle,IsNew,AudioType,AudioDuration,AtPerons,AudioFilterType,MaxLength,Message,"
            "CustomFilteredAudioId,LocalFilterPath,RemoteFilteredAudioLength\n"
            "9223372036854775805 123 /m/x.caf '哎呀, 变声失败啦\\n请稍后重试'");
}

// Follows a plain base item through three paths: the archive, which leaves some fields out, the
// field copy, which carries more, and input that must be refused.
TEST(SoundChoice, filterItemBaseArchiveAndCopy) {
  testsupport::TempAppHome home;
  QVFilterItem plain(std::string("A"), std::string("img"), 2);
  EXPECT_FALSE(plain.isNew());
  plain.setFilterId(std::string("id"));
  // The 4 by 3 image needs exactly 12 pixels, one per vector element.
  plain.setBtnImage(ui::Image::fromPixels(4, 3, std::vector<uint32_t>(12, 0xff0000ffu)));
  const std::string path = home.path() + "/p.flt";
  ASSERT_TRUE(plain.writeToDataFileAtomically(path, false));
  auto back = QVFilterItem::readFromDataFile(path);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->className(), "QVFilterItem");
  EXPECT_FALSE(back->filterId().has_value());  // not part of the base archive
  EXPECT_FALSE(back->customSelector().has_value());
  EXPECT_EQ(back->btnText(), "A");
  EXPECT_EQ(back->selectionStyle(), 2u);
  ASSERT_NE(back->btnImage(), nullptr);
  // Comparing the PNG encodings checks size and pixels in one step.
  EXPECT_EQ(back->btnImage()->pngData(), plain.btnImage()->pngData());
  // Copy overwrites fields the source has empty.
  QVFilterItem target(std::string("B"), std::string("other"), 0, std::string("sel"));
  target.setBtnImageUrl(std::string("u"));
  target.copyValueFrom(plain);
  // The copy carries the filter id although the archive above leaves it out, so the two must not
  // be taken for the same set of fields.
  EXPECT_EQ(target.filterId(), "id");
  EXPECT_EQ(target.btnText(), "A");
  EXPECT_FALSE(target.btnImageUrl().has_value());
  EXPECT_FALSE(target.customSelector().has_value());
  // Missing, corrupt and foreign files read as nothing.
  EXPECT_EQ(QVFilterItem::readFromDataFile(home.path() + "/none.flt"), nullptr);
  // Two stray bytes form no archive, and the reader is expected to return null just as it does for
  // the missing file.
  ASSERT_TRUE(fnd::FileManager::writeFile(home.path() + "/bad.flt", fnd::Bytes{'x', 'y'}, true));
  EXPECT_EQ(QVFilterItem::readFromDataFile(home.path() + "/bad.flt"), nullptr);
  // The class name inside the value decides what gets built. A name that is not a filter item's
  // gives null, so the archive cannot bring in an object of another kind.
  EXPECT_EQ(QVFilterItem::unarchivedValue(fnd::Value::dict({{"$class", "QVPostItem"}})), nullptr);
  EXPECT_EQ(QVFilterItem::unarchivedValue(fnd::Value::dict({{"$class", "LOG"}})), nullptr);
}

TEST(SoundChoice, builtInListFollowsTheServerConstant) {
  testsupport::TempAppHome home;
  struct Case {
    bool forbidden;
    std::vector<std::string> names;
  };
  // With the flag on, the three loops disappear and the four presets keep their order, so the list
  // shrinks from seven to four.
  const Case cases[] = {{false, {"Happy", "HipHop", "Relax", "Cat", "Cow", "Accelerate", "Stage"}},
                        {true, {"Cat", "Cow", "Accelerate", "Stage"}}};
  for (const Case& c : cases) {
    // The constant item is shared, so this setting stays in force until it is changed or reset.
    WSQVUserSettings::sharedConstantItem()->setAudioFilterForbidden(c.forbidden);
    const auto list = QVAudioFilterProvider::buildinAudioFiltersWithOriginalAudioPath("/r.caf");
    ASSERT_EQ(list.size(), c.names.size());
    for (size_t i = 0; i < list.size(); ++i) {
      // Happy, HipHop and Relax are the loops; the other names are expected to be presets.
      const bool loop = c.names[i] == "Happy" || c.names[i] == "HipHop" || c.names[i] == "Relax";
      EXPECT_EQ(list[i]->btnText(), c.names[i]);
      EXPECT_EQ(list[i]->btnImageName(), c.names[i] + "_Audio");
      EXPECT_EQ(list[i]->filterType(), loop ? kQVAudioFilterTypeLoop : kQVAudioFilterTypePreset);
      // The path follows from the name alone. Nothing in this test puts a file there.
      EXPECT_EQ(list[i]->localFilterPath(), QVAudioFilterProvider::filterDownloadFolder() + "/" + c.names[i] + ".caf");
      EXPECT_EQ(list[i]->localOriginalAudioPath(), "/r.caf");
    }
  }
  // The last case left the flag on, so the shared settings are reset to keep it from reaching
  // later tests in the same process.
  WSQVUserSettings::getInstance()->resetMemoryForTesting();
  auto original = QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath("/r.caf");
  EXPECT_EQ(original->btnText(), "Original");
  EXPECT_EQ(original->btnImageName(), "Original_Audio");
  EXPECT_EQ(original->filterType(), kQVAudioFilterTypePreset);
  auto upload = QVAudioFilterProvider::uploadMusicFilter();
  EXPECT_EQ(upload->customSelector(), "uploadMusicButtonTouched");
  EXPECT_EQ(upload->selectionStyle(), 2u);
  auto music = QVAudioFilterProvider::localMusicFilterWithNameArtistAudioPath("Song", std::string("A"), "/s.caf");
  EXPECT_TRUE(music->isMusicFilterType());
  EXPECT_EQ(music->filterType(), kQVAudioFilterTypeLocalMusic);
  // For local music the song file itself serves as the finished audio, with no separate filtering
  // result.
  EXPECT_EQ(music->localFilteredAudioPath(), "/s.caf");
}

// Paths stored under an earlier home are moved onto the current Documents and
// Caches folders by the part after them; untouched choices are not rewritten.
TEST(SoundChoice, storedPathsFollowTheMovedHome) {
  testsupport::TempAppHome home;
  // Both folders are read after the temporary home is in place, so they stand for the current
  // home.
  const std::string d = fnd::AppHome::documentsPath();
  const std::string c = fnd::AppHome::cachesPath();
  // A home that differs from the temporary one, so a path under it only becomes valid once its
  // front part is replaced.
  const std::string old = "/var/mobile/Containers/Data/Application/OLD-ID";
  // The first three paths are what the item holds, the next three what it must hold afterwards,
  // and rewritten tells whether the archive must be saved.
  struct Case {
    std::optional<std::string> original, filter, filtered;
    std::optional<std::string> wantOriginal, wantFilter, wantFiltered;
    bool rewritten;
  };
  // For example, the old home plus /Documents/x.caf becomes the current Documents folder plus
  // /x.caf. One moved path is enough to trigger the rewrite, as in the second row. A filter path
  // already in the current caches folder also counts as rewritten though its text stays the same.
  // The last row, with current Documents paths and a filter path outside both folders, is left
  // alone.
  const Case cases[] = {
      {old + "/Documents/RUXI_Publish_v1/1/R.caf", std::nullopt, std::nullopt, d + "/RUXI_Publish_v1/1/R.caf",
       std::nullopt, std::nullopt, true},
      {d + "/RUXI_Publish_v1/1/R.caf", std::nullopt, old + "/Documents/x.caf", d + "/RUXI_Publish_v1/1/R.caf",
       std::nullopt, d + "/x.caf", true},
      {std::nullopt, old + "/Library/Caches/app.audiofilters/Happy.caf", std::nullopt, std::nullopt,
       c + "/app.audiofilters/Happy.caf", std::nullopt, true},
      {std::nullopt, c + "/app.audiofilters/Happy.caf", std::nullopt, std::nullopt, c + "/app.audiofilters/Happy.caf",
       std::nullopt, true},
      {d + "/a.caf", "/elsewhere/music.caf", d + "/b.caf", d + "/a.caf", "/elsewhere/music.caf", d + "/b.caf", false},
  };
  int n = 0;
  for (const Case& k : cases) {
    // Each case gets its own file, so an archive from an earlier case cannot pass for this one.
    // The counter moves on here, so the messages below print one more than the number in the file
    // name: c0.flt is reported as 1.
    const std::string path = home.path() + "/c" + std::to_string(n++) + ".flt";
    QVAudioFilterItem item(std::string("Happy"), std::nullopt, 0, std::nullopt, kQVAudioFilterTypeLoop);
    item.setLocalOriginalAudioPath(k.original);
    item.setLocalFilterPath(k.filter);
    item.setLocalFilteredAudioPath(k.filtered);
    EXPECT_EQ(item.updateCacheFilterPathsWithFilterItemPath(path), k.rewritten) << n;
    EXPECT_EQ(item.localOriginalAudioPath(), k.wantOriginal) << n;
    EXPECT_EQ(item.localFilterPath(), k.wantFilter) << n;
    EXPECT_EQ(item.localFilteredAudioPath(), k.wantFiltered) << n;
    auto stored = std::dynamic_pointer_cast<QVAudioFilterItem>(QVFilterItem::readFromDataFile(path));
    // The test never writes the archive itself, so a file at this path proves that the update
    // saved it, and its absence proves that nothing was written.
    EXPECT_EQ(stored != nullptr, k.rewritten) << n;
    if (stored) {
      // The saved copy must already hold the moved path, not the one from before the update.
      EXPECT_EQ(stored->localOriginalAudioPath(), k.wantOriginal) << n;
    }
  }
}

}  // namespace

namespace {

// Remote music: a catalogue song carries the server's mixed audio; a song of
// the music service streams from its location. Both are untouched remote
// results with the music cover; the catalogue song's mentioned people become
// mention items of the own network.
TEST(SoundChoice, remoteMusicFromTheCatalogueAndTheMusicService) {
  testsupport::TempAppHome home;
  QVMusicItem music;
  // The second entry of atUsers is a bare number, which must be skipped, as the person check below
  // confirms.
  music.initWithDict(fnd::parseJson(
      R"({"name": "晚风", "artist": "乐队", "tags": ["夏天"],
          "audio": {"id": 88, "url": "http://m.example/88.m4a", "length": 215},
          "atUsers": [{"id": "7", "name": "小七", "avatar": {"urlPattern": "http://i.example/7_{w}x{h}.jpg"},
                       "verified": true}, 5]})"));
  auto song = QVAudioFilterProvider::remotMusicFilterWithMusicItem(music);
  auto radio = QVAudioFilterProvider::remotMusicFilterWithXiamiSong(
      kits::MusicSong{1773094511, "Song", "Singer", "http://stream.example/s.mp3"});
  // Both sources run through one set of expectations. Only the service flag and the row's own
  // values tell them apart.
  struct Row {
    std::shared_ptr<QVAudioFilterItem> item;
    std::string name, url, id, artist;
    int64_t length;
    bool service;
  };
  // Both ids are numbers at the source and are expected as decimal text. The music service song
  // brings no length, so its length reads 0.
  const Row rows[] = {
      {song, "晚风", "http://m.example/88.m4a", "88", "乐队", 215, false},
      {radio, "Song", "http://stream.example/s.mp3", "1773094511", "Singer", 0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const QVAudioFilterItem& i = *r.item;
    EXPECT_EQ(i.btnText(), r.name);
    EXPECT_EQ(i.btnImageName(), std::nullopt);
    EXPECT_EQ(i.selectionStyle(), 2u);
    EXPECT_EQ(i.filterType(), kQVAudioFilterTypeRemoteMusic);
    EXPECT_TRUE(i.isMusicFilterType());
    EXPECT_FALSE(i.audioTouched());
    // With no image name of its own, the item relies on this placeholder for its cover.
    EXPECT_EQ(i.btnPlaceholderImageName(), "pub_ipod_music_default_cover_audio.png");
    EXPECT_TRUE(i.remoteFilteredResultSucceed());
    EXPECT_EQ(i.remoteFilteredAudioUrl(), r.url);
    EXPECT_EQ(i.remoteFilteredAudioLength(), r.length);
    EXPECT_EQ(i.remoteFilteredAudioId(), r.id);
    EXPECT_EQ(i.artist(), r.artist);
    EXPECT_EQ(i.isXiamiMusic(), r.service);
  }
  EXPECT_EQ(song->tags().count(), 1u);
  ASSERT_EQ(song->atPersonItems().size(), 1u);
  auto ticks = song->mentionedPersonTickItems();
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_EQ(ticks[0]->qvId(), "7");
  EXPECT_EQ(ticks[0]->personName(), "小七");
  // The server entry has a single name, which fills both the person name and the nickname.
  EXPECT_EQ(ticks[0]->nickname(), "小七");
  ASSERT_TRUE(ticks[0]->avatar().has_value());
  EXPECT_EQ(ticks[0]->avatar(), song->atPersonItems()[0]->avatarUrlM());
  // Only the part before the size placeholders is compared, so the check holds whatever size gets
  // filled in.
  EXPECT_NE(ticks[0]->avatar()->find("http://i.example/7_"), std::string::npos);
  EXPECT_TRUE(ticks[0]->verified());
  EXPECT_EQ(ticks[0]->type(), 1);
  EXPECT_EQ(ticks[0]->typeString(), "tamsel");
  // The music service song names no people, so the result is an empty list.
  EXPECT_TRUE(radio->mentionedPersonTickItems().empty());
}

}  // namespace
