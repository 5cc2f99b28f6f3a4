// The client playing the local service's voices: the start screen's feed list
// comes from the service, a tap on a card's play button plays its post into the
// virtual sink with the whole list as playlist, the now-playing wave shows and
// moves, and the next card's post follows by itself; the sink hears both posts
// whole and in order, as the ffmpeg tool decodes the service's files.
#include <gtest/gtest.h>

#include <filesystem>

#include "Class/Controllers/Feeds/QVPostFeedCell.h"
#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Media/Player/UINavigationController+MusicWave.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/RecordingSink.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "tests/Class/Playback/PlaybackTestSupport.h"
#include "tests/support/client/FeedsListScreen.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/ServiceScreenTest.h"

namespace {

class ClientPlayback : public testsupport::ServiceScreenTest<3, 6, 46> {
 protected:
  // The service's file behind a post's audio URL ("/audio/<name>").
  static std::string voiceFile(const QVPostItem& post) {
    std::string url = post.audioItem() && post.audioItem()->url() ? *post.audioItem()->url() : "";
    std::string name = url.substr(url.rfind('/') + 1);
    return (std::filesystem::path(service_->dataDir()) / "media" / "audio" / name).string();
  }
};

// Where the reference lies whole in what was heard, from an index on; -1 when nowhere.
int64_t clientFindWhole(const std::vector<int16_t>& heard, const std::vector<int16_t>& reference, size_t from) {
  for (size_t k = from; k + reference.size() <= heard.size(); ++k)
    if (std::equal(reference.begin(), reference.end(), heard.begin() + int64_t(k))) return int64_t(k);
  return -1;
}

TEST_F(ClientPlayback, ATappedCardPlaysFromTheServiceAndTheNextCardFollows) {
  auto screen = host.open<testsupport::FeedsListScreen>(testsupport::FeedsListScreen::Options{.showsNowPlaying = true});
  ASSERT_TRUE(host.waitFor([&] { return screen->currentPostCount() >= 2; }));
  // Cards at even rows, each followed by its separator.
  auto firstCard = std::dynamic_pointer_cast<QVPostFeedCellItem>(screen->rows().cellItemForRow(0));
  auto secondCard = std::dynamic_pointer_cast<QVPostFeedCellItem>(screen->rows().cellItemForRow(2));
  ASSERT_TRUE(firstCard && secondCard);
  auto first = firstCard->postItem(), second = secondCard->postItem();
  ASSERT_TRUE(first && second && first->audioItem() && second->audioItem());
  std::string probe;
  ASSERT_EQ(testsupport::runCommand("ffprobe -v error -select_streams a:0 -show_entries stream=sample_rate,channels "
                                    "-of csv=p=0 '" +
                                        voiceFile(*first) + "'",
                                    &probe),
            0);
  int rate = std::stoi(probe.substr(0, probe.find(','))), channels = std::stoi(probe.substr(probe.find(',') + 1));
  auto sink = std::make_shared<media::RecordingSink>(rate, uint32_t(channels));
  media::AudioHardware::shared().setOutputDevice(sink);

  auto nav = std::dynamic_pointer_cast<ui::NavigationController>(screen->navigationController());
  ASSERT_NE(nav, nullptr);
  auto wave = UINavigationControllerMusicWave::musicWaveView(*nav);
  ASSERT_NE(wave, nullptr);
  auto idle = host.render();

  // A tap on the first card's play button.
  auto cell = std::dynamic_pointer_cast<QVPostFeedCell>(
      screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  ASSERT_NE(cell, nullptr);
  const auto& button = cell->audioPlayButton();
  ui::Rect frame = button->convertRectToView(button->bounds(), nullptr);
  host.driver().tap({frame.x() + frame.width() / 2, frame.y() + frame.height() / 2});
  auto player = QVTFeedPlayer::getInstance();
  ASSERT_TRUE(host.waitFor([&] { return player->audioPlayerForLevel(1)->state() == 2; }, 120));
  EXPECT_TRUE(player->isPlayingWithUrl(first->audioItem()->url()));
  // The whole list, in list order, is the playlist.
  const auto& playlist = player->playlist()->playlistPostItems();
  ASSERT_EQ(playlist.size(), screen->currentPostCount());
  EXPECT_EQ(playlist[0], first);
  EXPECT_EQ(playlist[1], second);
  EXPECT_EQ(cell->audioPlayButtonState(), 2u) << "the card shows the pause face";
  // The now-playing wave shows and moves: drawn where nothing was.
  EXPECT_FALSE(wave->isHidden());
  EXPECT_TRUE(wave->isAnimating());
  auto playing = host.render();
  ui::Rect box = wave->convertRectToView(wave->bounds(), nullptr);
  size_t changed = 0;
  for (double y = box.y(); y < box.y() + box.height(); y += 1)
    for (double x = box.x(); x < box.x() + box.width(); x += 1)
      changed += idle.rgbaAt({x, y}) != playing.rgbaAt({x, y});
  EXPECT_GT(changed, 200u);

  // The next card's post follows by itself.
  ASSERT_TRUE(host.waitFor([&] { return player->isPlayingWithUrl(second->audioItem()->url()); }, 600));
  ASSERT_TRUE(host.waitFor(
      [&] {
        return !player->isPlayingWithUrl(second->audioItem()->url()) || player->audioPlayerForLevel(1)->state() == 0;
      },
      600));
  auto one = playbacktest::ffmpegSamples(voiceFile(*first));
  auto two = playbacktest::ffmpegSamples(voiceFile(*second));
  int64_t atOne = clientFindWhole(sink->samples(), one, 0);
  ASSERT_GE(atOne, 0) << "the first post, whole";
  int64_t atTwo = clientFindWhole(sink->samples(), two, size_t(atOne) + one.size());
  EXPECT_GE(atTwo, 0) << "the second post, whole, after the first";
}

}  // namespace
