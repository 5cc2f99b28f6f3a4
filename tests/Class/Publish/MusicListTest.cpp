// The music lists' base, on the device library's list: a library folder of real
// songs (tags, covers, a podcast and a movie among them) listed, ticked and
// auditioned one at a time, cut to 6 minutes into the job's folder (checked
// with soxi, file and md5sum) and turned into the job's sound choice; server
// music and music-service songs by their length.
#include <gtest/gtest.h>

#include "Platform/Foundation/Clock.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Publish/JXBaseMusicListViewController.h"
#include "Class/Controllers/Publish/JXOneMusicCell.h"
#include "Class/Controllers/Publish/JXOneMusicCellItem.h"
#include "Class/Controllers/Publish/JXPublishCameraViewController.h"
#include "Class/Controllers/Publish/JXPublishIndexViewController.h"
#include "Class/Controllers/Publish/JXPublishManager.h"
#include "Class/Controllers/Publish/JXSearchMusicViewController.h"
#include "Class/Controllers/RUXI-Common/QVSearchBar.h"
#include "Class/RUXI-Common/Lists/QVLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/QVPlaceholderCellItem.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Kits/MusicPlayerManager.h"
#include "Class/Controllers/Publish/JXiPodMusicListViewController.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishItems.h"
#include "Class/Controllers/RUXI-Common/JXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/JXNavigationController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Lists/QVEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/QVHJDataSource.h"
#include "Class/RUXI-Common/Lists/QVTableView.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/MusicLibrary.h"
#include "Platform/Media/RecordingSink.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/TestDriver.h"
#include "tests/Class/Publish/PublishTestSupport.h"
#include "tests/Class/SoundEngine/SoundTestSupport.h"
#include "tests/Class/Publish/PublishTabTestSupport.h"
#include "tests/support/client/ScreenHost.h"
#include "tests/support/client/DrawnToast.h"

namespace {

using publishtest::run;
using testsupport::pixels::blue;
using testsupport::pixels::green;
using testsupport::pixels::red;

bool isMusicRed(uint32_t p) { return red(p) > 170 && green(p) < 110 && blue(p) < 110; }

std::string md5Of(const std::string& text) { return run("printf '%s' '" + text + "' | md5sum | cut -c1-32"); }

class MusicList : public publishtest::PublishFixture {
 protected:
  void SetUp() override {
    TZAlertCenter::resetForTesting();
    ui::ProgressHUD::resetForTesting();
    media::AudioHardware::shared().setOutputDevice(sink);
    media::MusicLibrary::setFolder(library.path());
    // No rating prompt over the main tabs: it was answered a moment ago.
    WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
  }
  void TearDown() override { media::MusicLibrary::setFolder(""); }

  // A 16 kHz tone of the length in the library folder, without tags.
  void addWav(const std::string& file, double seconds, double hz = 440) {
    soundtest::writeWav(library.file(file), soundtest::tone(hz, seconds, 6000));
  }
  // An MP3 made by ffmpeg with its tags and, when asked, a cover of one colour.
  void addMp3(const std::string& file, double seconds, const std::string& title, const std::string& artist,
              const std::string& genre = "", const std::string& coverColour = "") {
    std::string command =
        "ffmpeg -v error -y -f lavfi -i 'sine=frequency=660:sample_rate=44100:duration=" + std::to_string(seconds) +
        "'";
    if (!coverColour.empty()) {
      command += " -f lavfi -i 'color=c=" + coverColour + ":s=200x200:d=1' -frames:v 1 -map 0:a -map 1:v -c:v png" +
                 " -disposition:v attached_pic -id3v2_version 3";
    }
    command += " -c:a libmp3lame -b:a 64k -metadata title='" + title + "' -metadata artist='" + artist + "'";
    if (!genre.empty()) command += " -metadata genre='" + genre + "'";
    ASSERT_EQ(run(command + " '" + library.file(file) + "'"), "");
  }
  std::shared_ptr<JXiPodMusicListViewController> openList() {
    job = QVPostSession::init();
    auto list = std::make_shared<JXiPodMusicListViewController>(job);
    // In the compose flow's own navigation controller, as the publish home pushes it.
    host.open<JXBaseViewController>();
    compose = std::make_shared<JXNavigationController>(list);
    host.navigationController()->presentViewController(compose, false);
    host.settle();
    EXPECT_TRUE(host.waitFor([&] { return !list->dataSource()->isEmpty(); }, 10));
    return list;
  }
  std::shared_ptr<JXOneMusicCell> cellAt(const std::shared_ptr<JXiPodMusicListViewController>& list, long row) {
    return std::dynamic_pointer_cast<JXOneMusicCell>(list->tableView()->cellForRowAtIndexPath({0, row}));
  }
  void choose(const std::shared_ptr<JXiPodMusicListViewController>& list, long row) {
    auto table = list->tableView();
    const auto rect = table->convertRectToView(table->rectForRowAtIndexPath({0, row}), nullptr);
    host.driver().tap({rect.x() + 60, rect.midY()});
    host.settle();
  }
  // The publish home's search field tapped: the search screen once it has
  // settled (nil when it did not open).
  std::shared_ptr<JXSearchMusicViewController> openCatalogueSearch(JXPublishIndexViewController& home) {
    host.driver().tapView(*home.searchMusicButton());
    std::shared_ptr<JXSearchMusicViewController> search;
    if (!host.waitFor([&] {
          search =
              std::dynamic_pointer_cast<JXSearchMusicViewController>(home.navigationController()->topViewController());
          return search != nullptr;
        }))
      return nullptr;
    host.waitFor([] { return false; }, 1);
    return search;
  }
  void passTime(double seconds) {
    host.waitFor([] { return false; }, seconds);
  }

  testsupport::ScreenHost host;
  testsupport::TempDir library;
  std::shared_ptr<QVPostSession> job;
  std::shared_ptr<JXNavigationController> compose;
  std::shared_ptr<media::RecordingSink> sink = std::make_shared<media::RecordingSink>(16000, 1);
};

TEST_F(MusicList, ThePublishHomeOpensTheLibrarysMusicWithTagsLengthsAndArtwork) {
  addMp3("a.mp3", 44.2, "云雀", "林", "", "red");
  addWav("b.wav", 59.2);
  addMp3("c.mp3", 3, "播客", "某台", "Podcast");
  ASSERT_EQ(run("ffmpeg -v error -y -f lavfi -i testsrc=duration=2:size=64x64:rate=10 -f lavfi -i "
                "sine=duration=2 -shortest -c:v mpeg4 -c:a aac '" +
                library.file("d.mp4") + "'"),
            "");
  // The library stand-in knows all four, with their kinds.
  const auto items = media::MusicLibrary::items();
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[2].mediaType, media::kMediaTypePodcast);
  EXPECT_EQ(items[3].mediaType, media::kMediaTypeMovie);

  // Signed in, the publish tab opens the publish home, whose "本地音乐" opens the list.
  auto home = publishtest::openPublishHomeFromTabs(host);
  ASSERT_TRUE(home);
  host.driver().tapView(*home->localMusicButton());
  std::shared_ptr<JXiPodMusicListViewController> list;
  ASSERT_TRUE(host.waitFor([&] {
    list = std::dynamic_pointer_cast<JXiPodMusicListViewController>(home->navigationController()->topViewController());
    return list && list->musicRows().size() == 2;
  }));
  EXPECT_EQ(list->session(), home->postSession());
  EXPECT_EQ(list->title(), "本地音乐");
  auto rows = list->musicRows();
  EXPECT_EQ(rows[0]->songName(), "云雀");
  EXPECT_EQ(rows[0]->artist(), "林");
  EXPECT_EQ(rows[0]->playDurationString(), "45\"");
  EXPECT_EQ(rows[1]->songName(), "b");
  EXPECT_EQ(rows[1]->artist(), "未知歌手");
  EXPECT_EQ(rows[1]->playDurationString(), "01:00");
  EXPECT_EQ(rows[0]->cellHeight(), 65);
  ASSERT_NE(rows[0]->artworkImage(), nullptr);
  EXPECT_EQ(rows[0]->artworkImage()->size(), (ui::Size{144, 144}));
  EXPECT_EQ(rows[1]->artworkImage(), nullptr);
  EXPECT_FALSE(list->confrimButton()->isEnabled());
  auto cell = cellAt(list, 1);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->durationLabel()->text(), "01:00");
  EXPECT_TRUE(cell->tickView()->isHidden());

  // Drawn once the push of the list has ended.
  host.finishAnimations();
  auto picture = host.render();
  picture.write("library-list");
  // The red names of both rows, under the bar.
  EXPECT_GT(picture.countWhere({15, 64 + 15, 100, 20}, isMusicRed), 40u);
  EXPECT_GT(picture.countWhere({15, 64 + 65 + 15, 100, 20}, isMusicRed), 10u);
  // No tick yet; the red confirm mark at the right of the bottom bar.
  EXPECT_EQ(picture.countWhere({375 - 80, 64 + 65, 40, 65}, isMusicRed), 0u);
  EXPECT_GT(picture.countWhere({375 - 50, 667 - 50, 50, 50}, isMusicRed), 20u);
}

TEST_F(MusicList, AnEmptyLibrarySaysSo) {
  addMp3("talk.mp3", 2, "播客", "某台", "Podcast");
  auto list = openList();
  ASSERT_EQ(list->dataSource()->cellItemsCount(), 1u);
  EXPECT_TRUE(list->musicRows().empty());
  auto empty = std::dynamic_pointer_cast<QVEmptyCellItem>(list->dataSource()->cellItemForRow(0));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->tip(), "没有找到音乐");
  auto picture = host.render();
  picture.write("empty-library");
  // The tip's grey text in the list's middle.
  EXPECT_GT(picture.countWhere({0, 250, 375, 200}, [](uint32_t p) { return red(p) < 200 && green(p) < 200; }), 100u);
}

TEST_F(MusicList, ATapTicksAndAuditionsOneSongAtATimeAndTheTickOutlivesTheCoverScreen) {
  addWav("一.wav", 3, 440);
  addWav("二.wav", 3, 880);
  auto list = openList();
  auto rows = list->musicRows();
  ASSERT_EQ(rows.size(), 2u);

  choose(list, 0);
  ASSERT_TRUE(host.waitFor([&] { return list->player()->isPlaying(); }, 2));
  EXPECT_TRUE(rows[0]->ticked());
  EXPECT_TRUE(rows[0]->isPlaying());
  EXPECT_EQ(list->currentCellItem(), rows[0]);
  EXPECT_EQ(list->currentAudioId(), std::to_string(media::MusicLibrary::items()[0].persistentID));
  EXPECT_TRUE(list->confrimButton()->isEnabled());
  EXPECT_EQ(list->player()->avPlayer()->path(), library.file("一.wav"));
  auto picture = host.render();
  picture.write("ticked-playing");
  // The red tick left of the play button of the first row only.
  EXPECT_GT(picture.countWhere({375 - 70, 64, 40, 65}, isMusicRed), 30u);
  EXPECT_EQ(picture.countWhere({375 - 70, 64 + 65, 40, 65}, isMusicRed), 0u);

  // The play button of the same song pauses and resumes it.
  host.driver().tapView(*cellAt(list, 0)->playButton());
  host.waitFor([] { return false; }, 0.1);
  EXPECT_TRUE(list->player()->isPaused());
  EXPECT_FALSE(rows[0]->isPlaying());
  host.driver().tapView(*cellAt(list, 0)->playButton());
  ASSERT_TRUE(host.waitFor([&] { return list->player()->isPlaying(); }, 2));
  EXPECT_TRUE(rows[0]->isPlaying());

  // The other song's button stops the first before the second starts.
  host.driver().tapView(*cellAt(list, 1)->playButton());
  ASSERT_TRUE(host.waitFor([&] { return list->player()->avPlayer()->path() == library.file("二.wav"); }, 2));
  EXPECT_TRUE(list->player()->isPlaying());
  EXPECT_FALSE(rows[0]->isPlaying());
  EXPECT_TRUE(rows[1]->isPlaying());
  EXPECT_TRUE(rows[0]->ticked()) << "auditioning does not move the tick";
  // It plays to its end; the row shows the play image again.
  ASSERT_TRUE(host.waitFor([&] { return !rows[1]->isPlaying(); }, 10));
  EXPECT_FALSE(list->player()->isPlaying());
  // What was heard last is the second song's tone.
  const std::string heard = library.file("heard.raw");
  const auto& samples = sink->samples();
  soundtest::writeRaw(heard, soundtest::Samples(samples.end() - 16000, samples.end() - 4000));
  EXPECT_NEAR(soundtest::dominantFrequency(heard), 880, 10);

  // Confirm, then back from the cover screen: still ticked, not read again.
  host.driver().tapView(*list->confrimButton());
  ASSERT_TRUE(host.waitFor([&] { return list->cameraViewController() != nullptr; }, 30));
  host.waitFor([] { return false; }, 1);
  compose->popViewController(false);
  host.settle();
  EXPECT_EQ(list->libraryReads(), 1);
  EXPECT_TRUE(rows[0]->ticked());
  EXPECT_FALSE(rows[0]->isPlaying());
  EXPECT_FALSE(cellAt(list, 0)->tickView()->isHidden());
}

TEST_F(MusicList, ALibrarySongOver6MinutesIsCutTo360SecondsIntoTheJobsFolder) {
  addWav("长歌.wav", 400);
  ASSERT_EQ(run("convert -size 40x40 xc:'#1E90FF' '" + library.file("长歌.png") + "'"), "");
  addWav("短歌.wav", 360);
  addWav("零头.wav", 200.7);
  auto list = openList();
  ASSERT_EQ(list->musicRows().size(), 3u);
  EXPECT_EQ(list->musicRows()[1]->songName(), "长歌");

  struct Case {
    long row;
    std::string title;
    std::string hud;
    std::string seconds;
    double duration;
  };
  for (const Case& c : {Case{1, "长歌", "仅支持6Min以内音乐，正在剪裁...", "360.000000", 360},
                        Case{0, "短歌", "", "360.000000", 360}, Case{2, "零头", "", "200.000000", 200.7}}) {
    SCOPED_TRACE(c.title);
    choose(list, c.row);
    list->player()->stop();
    host.driver().tapView(*list->confrimButton());
    EXPECT_TRUE(ui::ProgressHUD::isVisible());
    EXPECT_EQ(ui::ProgressHUD::status(), c.hud);
    ASSERT_TRUE(
        host.waitFor([&] { return job->audioFilterItem() && job->audioFilterItem()->audioTitle() == c.title; }, 120));
    EXPECT_FALSE(ui::ProgressHUD::isVisible());
    const std::string name = md5Of(c.title);
    const std::string cut = job->fileDir() + "/" + name + ".caf";
    EXPECT_EQ(run("soxi -D '" + cut + "'"), c.seconds);
    EXPECT_EQ(run("soxi -r '" + cut + "'"), "16000") << "the song's own rate";
    const auto& choice = job->audioFilterItem();
    EXPECT_EQ(choice->audioType(), 3u);
    EXPECT_EQ(choice->filterType(), kQVAudioFilterTypeLocalMusic);
    EXPECT_DOUBLE_EQ(choice->audioDuration(), c.duration);
    EXPECT_EQ(choice->localFilteredAudioPath(), cut);
    EXPECT_EQ(choice->customFilteredAudioId(), list->currentAudioId());
    ASSERT_NE(list->cameraViewController(), nullptr);
    host.waitFor([] { return false; }, 1);
    compose->popViewController(false);
    host.settle();
  }
  // The song with a picture beside it has it as artwork beside its cut.
  EXPECT_NE(run("file -b '" + job->fileDir() + "/" + md5Of("长歌") + ".png'").find("PNG image data"),
            std::string::npos);
  EXPECT_FALSE(fnd::FileManager::fileExists(job->fileDir() + "/" + md5Of("短歌") + ".png"));
}

TEST_F(MusicList, AFailedCutShowsTheErrorForTwoSecondsAndChoosesNothing) {
  ASSERT_TRUE(fnd::FileManager::writeFile(library.file("坏.wav"), std::string(4096, 'x'), true));
  addWav("好.wav", 5);
  auto list = openList();
  // The broken file is no song of the library; a song whose file breaks later is.
  ASSERT_EQ(list->musicRows().size(), 1u);
  choose(list, 0);
  list->player()->stop();
  ASSERT_TRUE(fnd::FileManager::writeFile(library.file("好.wav"), std::string(4096, 'x'), true));
  host.driver().tapView(*list->confrimButton());
  ASSERT_TRUE(host.waitFor([] { return ui::ProgressHUD::isShowingError(); }, 30));
  EXPECT_EQ(ui::ProgressHUD::status(), "出了点小问题，请再试一下");
  auto picture = host.render();
  picture.write("failed-cut");
  // The dark box in the middle of the screen.
  EXPECT_GT(picture.countWhere({137, 283, 100, 100}, [](uint32_t p) { return red(p) < 80 && green(p) < 80; }), 3000u);
  passTime(1.5);
  EXPECT_TRUE(ui::ProgressHUD::isVisible());
  passTime(1);
  EXPECT_FALSE(ui::ProgressHUD::isVisible());
  EXPECT_EQ(list->cameraViewController(), nullptr);
  EXPECT_EQ(job->audioFilterItem(), nullptr);
}

TEST_F(MusicList, ServerMusicAndServiceSongsBecomeChoicesByTheirLength) {
  auto list = openList();
  auto server = QVRawItem::createWithDict<QVMusicItem>(fnd::Value::dict(
      {{"id", "m1"},
       {"name", "云"},
       {"artist", "A"},
       {"audio", fnd::Value::dict({{"id", "a9"}, {"url", "http://127.0.0.1:9/a.mp3"}, {"length", 200}})}}));
  list->setCurrentCellItem(JXOneMusicCellItem::cellItemWithSong(server));
  list->confrimButtonAction();
  host.settle();
  ASSERT_NE(job->audioFilterItem(), nullptr);
  EXPECT_EQ(job->audioFilterItem()->audioType(), 4u);
  EXPECT_EQ(job->audioFilterItem()->filterType(), kQVAudioFilterTypeRemoteMusic);
  EXPECT_EQ(job->audioFilterItem()->audioDuration(), 200);
  EXPECT_EQ(job->audioFilterItem()->audioTitle(), "云");
  EXPECT_EQ(job->audioFilterItem()->remoteFilteredAudioUrl(), "http://127.0.0.1:9/a.mp3");
  host.waitFor([] { return false; }, 1);
  compose->popViewController(false);
  host.settle();

  struct Case {
    double seconds;
    bool accepted;
    std::string toast;
  };
  for (const Case& c :
       {Case{480, true, ""}, Case{481, false, "仅支持8分钟以内的音乐"}, Case{0, false, "正在处理，请稍候..."}}) {
    SCOPED_TRACE(c.seconds);
    job->setAudioFilterItem(nullptr);
    auto service = JXOneMusicCellItem::cellItemWithSong(
        std::make_shared<JXServiceSong>(kits::MusicSong{7, "海", "B", "http://127.0.0.1:9/s.mp3"}));
    if (c.seconds > 0) service->setPlayDuration(c.seconds);
    list->setCurrentCellItem(service);
    list->confrimButtonAction();
    host.settle();
    if (c.accepted) {
      ASSERT_NE(job->audioFilterItem(), nullptr);
      EXPECT_EQ(job->audioFilterItem()->audioType(), 2u);
      EXPECT_EQ(job->audioFilterItem()->audioDuration(), 480);
      EXPECT_EQ(job->audioFilterItem()->remoteFilteredAudioLength(), 480);
      EXPECT_EQ(job->audioFilterItem()->audioTitle(), "海");
      host.waitFor([] { return false; }, 1);
      compose->popViewController(false);
      host.settle();
    } else {
      EXPECT_EQ(job->audioFilterItem(), nullptr);
      EXPECT_TRUE(testsupport::toastReads(host, c.toast));
    }
    // Toasts within a second of each other are dropped.
    passTime(1.5);
  }
}

TEST_F(MusicList, RowsShowLengthsAsWholeSecondsRoundedUp) {
  struct Case {
    double seconds;
    std::string shown;
  };
  for (const Case& c : {Case{44.2, "45\""}, Case{59.2, "01:00"}, Case{61, "01:01"}, Case{3600, "1:00:00"}}) {
    auto row = JXOneMusicCellItem::cellItemWithSong(std::make_shared<JXServiceSong>(kits::MusicSong{1, "x", "", ""}));
    EXPECT_EQ(row->playDurationString(), "") << "a service song's length is learnt by playing it";
    row->setPlayDuration(c.seconds);
    EXPECT_EQ(row->playDurationString(), c.shown);
    row->setPlayDuration(0);
    EXPECT_EQ(row->playDurationString(), c.shown) << "0 keeps the text";
    EXPECT_EQ(row->artist(), "未知歌手");
  }
}

// A search whose songs fit on one page, typed and sent with Return: once the loading row below the songs comes
// into view and the kit answers that no page follows, the list ends in its blank row, and nothing is drawn
// below the songs (no spinner turning there for ever). A search that finds nothing ends in the list's empty
// row, asked once more and no more.
TEST_F(MusicList, ASearchOfOnePageEndsBelowItsSongsWithNothingLoading) {
  kits::MusicService::shared().addSong({11, "西湖的早晨", "林晓", "http://127.0.0.1:9/11.mp3"});
  kits::MusicService::shared().addSong({12, "听见雨", "林晓", "http://127.0.0.1:9/12.mp3"});
  kits::MusicService::shared().addSong({13, "慢慢来", "陈默", "http://127.0.0.1:9/13.mp3"});
  const struct {
    const char* word;
    size_t songs;
  } cases[] = {{"林晓", 2}, {"周杰", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    auto search = std::make_shared<JXSearchMusicViewController>(QVPostSession::init());
    host.open(search);
    host.settle();
    host.driver().tapView(*search->searchBar());
    host.driver().typeText(c.word);
    host.driver().pressReturn();
    host.waitFor([] { return false; }, 1);
    EXPECT_EQ(search->musicRows().size(), c.songs);
    const auto& rows = search->dataSource()->cellItems();
    EXPECT_TRUE(std::none_of(rows.begin(), rows.end(), [](const auto& row) {
      return std::dynamic_pointer_cast<QVLoadingCellItem>(row);
    })) << "nothing is loading";
    if (c.songs == 0) {
      EXPECT_NE(std::dynamic_pointer_cast<QVEmptyCellItem>(search->dataSource()->lastCellItem()), nullptr)
          << "the list's empty row";
      continue;
    }
    EXPECT_NE(std::dynamic_pointer_cast<QVPlaceholderCellItem>(search->dataSource()->lastCellItem()), nullptr)
        << "the list ends";
    auto table = search->tableView();
    const ui::Rect last = table->convertRectToView(table->rectForRowAtIndexPath({0, 1}), nullptr);
    const ui::Rect below{0, last.maxY() + 1, 375, 120};
    auto picture = host.render();
    picture.write("search-one-page");
    EXPECT_EQ(picture.countWhere(below, [](uint32_t p) { return red(p) < 200; }), 0u) << "nothing below the songs";
  }
}

TEST_F(MusicList, TheCatalogueSearchPagesWithoutRepeatsAndAuditionsThroughTheKit) {
  // The catalogue: 25 songs of one name, each an MP3 the loopback service serves.
  addMp3("served.mp3", 3, "served", "x");
  std::string mp3;
  {
    auto bytes = fnd::FileManager::readFile(library.file("served.mp3"));
    ASSERT_TRUE(bytes.has_value());
    mp3.assign(bytes->begin(), bytes->end());
  }
  for (int i = 1; i <= 25; ++i) {
    const std::string path = "/music/" + std::to_string(i) + ".mp3";
    api.routes.add("GET", path, testsupport::RouteReply{200, mp3, {{"Content-Type", "audio/mpeg"}}});
    kits::MusicService::shared().addSong({i, "夜曲" + std::to_string(i), "周", "http://" + api.host() + path});
  }
  kits::MusicService::shared().addSong({99, "晴天", "周", "http://" + api.host() + "/music/1.mp3"});

  auto home = publishtest::openPublishHomeFromTabs(host);
  ASSERT_TRUE(home);
  auto search = openCatalogueSearch(*home);
  ASSERT_TRUE(search);
  EXPECT_TRUE(search->searchBar()->isFirstResponder()) << "an empty field takes the keyboard";
  auto picture = host.render();
  picture.write("search-empty");

  // Typing searches nothing; Return searches the text without its spaces.
  search->searchBar()->setText(" 夜 曲");
  host.settle();
  EXPECT_EQ(search->dataSource()->cellItemsCount(), 0u);
  search->searchBarShouldChangeTextInRangeReplacementText(*search->searchBar(), {0, 0}, "\n");
  EXPECT_EQ(search->searchText(), "夜曲");
  ASSERT_TRUE(host.waitFor([&] { return search->musicRows().size() == 10; }, 5));
  EXPECT_EQ(search->next(), 2) << "the kit's pages count from 1: the second is next";
  EXPECT_NE(std::dynamic_pointer_cast<QVLoadingCellItem>(search->dataSource()->lastCellItem()), nullptr);
  // Scrolling to the loading row asks for the next pages until the last.
  for (int i = 0; i < 5 && search->musicRows().size() < 25; ++i) {
    search->tableView()->scrollToLastCellAnimated(false);
    host.waitFor([] { return false; }, 0.5);
  }
  ASSERT_EQ(search->musicRows().size(), 25u);
  EXPECT_NE(std::dynamic_pointer_cast<QVPlaceholderCellItem>(search->dataSource()->lastCellItem()), nullptr);
  // A page that repeats listed songs adds only the new ones.
  search->generDatasourceHasMore({{3, "夜曲3", "周", ""}, {77, "夜曲77", "周", ""}}, false);
  EXPECT_EQ(search->musicRows().size(), 26u);

  // A tap ticks the song and plays it in the kit's player, which learns its length.
  search->tableView()->setContentOffset({0, -100});
  host.settle();
  auto rows = search->musicRows();
  auto table = search->tableView();
  const auto rect = table->convertRectToView(table->rectForRowAtIndexPath({0, 0}), nullptr);
  host.driver().tap({rect.x() + 60, rect.midY()});
  host.settle();
  auto& kit = kits::MusicPlayerManager::shared();
  ASSERT_TRUE(kit.currentSong().has_value());
  EXPECT_EQ(kit.currentSong()->songId, 1);
  EXPECT_TRUE(rows[0]->ticked());
  EXPECT_TRUE(rows[0]->isPlaying());
  EXPECT_EQ(search->selectedSongid(), "1");
  EXPECT_EQ(rows[0]->playDurationString(), "") << "unknown until the kit has read it";
  ASSERT_TRUE(host.waitFor([&] { return rows[0]->playDuration() > 0; }, 30));
  EXPECT_NEAR(rows[0]->playDuration(), 3, 0.2);
  // 3 s of MP3 frames and the encoder's padding, shown rounded up.
  EXPECT_EQ(rows[0]->playDurationString(), "4\"");
  // The same row again stops it.
  host.driver().tap({rect.x() + 60, rect.midY()});
  host.settle();
  EXPECT_FALSE(search->currentPlaySong().has_value());
  EXPECT_FALSE(rows[0]->isPlaying());
  ASSERT_TRUE(host.waitFor([&] { return !kit.isPlaying(); }, 5));

  // Confirm takes the song of known length as a music-service choice.
  host.driver().tapView(*search->confrimButton());
  ASSERT_TRUE(host.waitFor([&] { return search->cameraViewController() != nullptr; }, 5));
  const auto& choice = home->postSession()->audioFilterItem();
  ASSERT_NE(choice, nullptr);
  EXPECT_EQ(choice->audioType(), 2u);
  EXPECT_EQ(choice->audioTitle(), "夜曲1");
  EXPECT_EQ(choice->remoteFilteredAudioLength(), 3);
}

// The kit's player for a song whose length never becomes known: it counts how
// often it is asked for the length.
class UnmeasuredSongEngine : public kits::MusicPlayerManager::Engine {
 public:
  void play(const std::string&) override { playing = true; }
  void stop() override { playing = false; }
  bool isPlaying() const override { return playing; }
  double duration() const override {
    ++asked;
    return 0;
  }
  bool playing = false;
  mutable int asked = 0;
};

TEST_F(MusicList, TheCatalogueStopsLookingForASongsLengthWhenItStopsOrTheScreenIsCovered) {
  auto engine = std::make_shared<UnmeasuredSongEngine>();
  kits::MusicPlayerManager::shared().setEngine(engine);
  kits::MusicService::shared().addSong({5, "无尽", "周", "http://127.0.0.1:9/5.mp3"});
  auto home = publishtest::openPublishHomeFromTabs(host);
  ASSERT_TRUE(home);
  auto search = openCatalogueSearch(*home);
  ASSERT_TRUE(search);
  search->searchBar()->setText("无尽");
  search->searchBarShouldChangeTextInRangeReplacementText(*search->searchBar(), {0, 0}, "\n");
  ASSERT_TRUE(host.waitFor([&] { return search->musicRows().size() == 1; }, 5));
  search->searchBar()->resignFirstResponder();
  host.settle();
  auto tapRow = [&] {
    auto table = search->tableView();
    const auto rect = table->convertRectToView(table->rectForRowAtIndexPath({0, 0}), nullptr);
    host.driver().tap({rect.x() + 60, rect.midY()});
    host.settle();
  };
  // Asks for the length over `seconds` of the clock.
  auto asksOver = [&](double seconds) {
    const int before = engine->asked;
    passTime(seconds);
    return engine->asked - before;
  };

  // Playing: the length is asked for every half second.
  tapRow();
  ASSERT_TRUE(engine->playing);
  EXPECT_NEAR(asksOver(3), 6, 1);
  // The same row stops the song, and the asking with it.
  tapRow();
  EXPECT_FALSE(engine->playing);
  EXPECT_EQ(asksOver(3), 0);

  // The kit reports the song stopped (its stream ended or failed): the asking ends.
  tapRow();
  ASSERT_TRUE(engine->playing);
  EXPECT_GT(asksOver(1.5), 1);
  engine->playing = false;
  kits::MusicPlayerManager::shared().engineStateChanged(kits::kPlayerManagerStateStopped);
  host.settle();
  EXPECT_EQ(asksOver(3), 0);

  // Confirming the stopped song of unknown length plays it again and asks again, with the toast.
  const int64_t plays = kits::MusicPlayerManager::shared().playCount();
  host.driver().tapView(*search->confrimButton());
  host.settle();
  EXPECT_TRUE(testsupport::toastReads(host, "正在处理，请稍候..."));
  EXPECT_EQ(kits::MusicPlayerManager::shared().playCount(), plays + 1);
  EXPECT_TRUE(engine->playing);
  EXPECT_GT(asksOver(1.5), 1);

  // Another screen over the list: the song stops and the asking with it, also after coming back.
  home->navigationController()->pushViewController(std::make_shared<JXBaseViewController>(), false);
  host.settle();
  EXPECT_FALSE(engine->playing);
  EXPECT_EQ(asksOver(3), 0);
  home->navigationController()->popViewController(false);
  host.settle();
  EXPECT_EQ(asksOver(3), 0);
}

}  // namespace
