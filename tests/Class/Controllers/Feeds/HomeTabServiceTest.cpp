// The home tab in the running client against the local service, signed in as
// a demo account: the main tabs open on the home container (their first tab),
// which opens on "精选"; each of its three pages shows the service's content
// (featured banner and tiles with their photos, the recommended channels'
// cards, the followed people's posts) and is drawn under the strip, checked by
// pixels (PNG of each page). The followed timeline shows the service's ad row
// and feed cards (their pictures compared with what the service serves), the
// ad closes for good, and a pulled refresh rings as the followed people posted
// or not: the sound the mixer put out is compared with the ring's file as
// FFmpeg decodes it. The home item tapped again refreshes the shown page and
// leaves it at its top with the refresh header hidden.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVDataHelper.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Channels/QVTimelineChannelViewController.h"
#include "Class/Controllers/Feeds/QVAdCell.h"
#include "Class/Controllers/Feeds/QVAdCellItem.h"
#include "Class/Controllers/Feeds/QVDiscoveryHalfCellItem.h"
#include "Class/Controllers/Feeds/QVFeedCardCell.h"
#include "Class/Controllers/Feeds/QVFeedCardCellItem.h"
#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/Controllers/Feeds/QVTimelineChannelCellItem.h"
#include "Class/Controllers/Feeds/QVTimelineFeatureViewController.h"
#include "Class/Controllers/Feeds/QVTimelinePostViewController.h"
#include "Class/Controllers/Feeds/QVTimelineScrollViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/App/QVAdTimelineItem.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"
#include "Class/RUXI-Common/Items/QVFeedCardItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWRefreshTableHeaderView.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/RecordingSink.h"
#include "Platform/Media/SystemSound.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/Class/Controllers/Feeds/FeedsServiceTest.h"
#include "tests/support/ServiceFront.h"
#include "tests/support/client/MainTabsInWindow.h"

namespace {

class HomeTabServiceTest : public feedstest::FeedsServiceTest {
 protected:
  void SetUp() override {
    FeedsServiceTest::SetUp();
    if (HasFatalFailure()) return;
    testsupport::nameSignedInPerson(q1("SELECT name FROM users WHERE id=" + *WSQVAccountItem::getInstance()->uid()));
    // No rating prompt in the way: it was answered a moment ago.
    WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
    client.show(host.window());
    host.settle();
  }
  void TearDown() override {
    testsupport::MainTabsInWindow::hide(host.window());
    QVTFeedPlayer::getInstance()->resetForTesting();
    media::SystemSound::resetForTesting();
    media::AudioHardware::shared().resetForTesting();
  }
  template <class Row, class Page>
  static size_t rowsOf(Page& page) {
    size_t n = 0;
    for (const auto& row : page.rows())
      if (std::dynamic_pointer_cast<Row>(row)) ++n;
    return n;
  }
  // Photo pixels in a band of the window.
  static size_t colourfulIn(const testsupport::ScreenPicture& picture, const ui::Rect& area) {
    return picture.countWhere(area, feedstest::colourful);
  }
  void showPage(QVTimelineScrollViewController& home, long type) {
    home.switchToTypeAnimated(type, false);
    host.settle();
    host.driver().advanceFrames(30);
    host.settle();
  }

  // The followed page, shown, with its first page of posts.
  std::shared_ptr<QVTimelinePostViewController> openFollowed() {
    auto home = std::dynamic_pointer_cast<QVTimelineScrollViewController>(tabs->viewControllerForIndex(0));
    if (!home) return nullptr;
    showPage(*home, QVTimelineScrollViewController::kPostType);
    auto followed = std::dynamic_pointer_cast<QVTimelinePostViewController>(home->viewControllerForIndex(2));
    if (!followed || !host.waitFor([&] { return followed->currentPostCount() >= 5; })) return nullptr;
    host.settle();
    return followed;
  }
  // Scrolls the list as a finger does, slowly (so the list settles and loads the
  // pictures of the rows on screen), until the row's top is a little under the tab strip.
  bool scrollUntilNearTop(QVTimelinePostViewController& page, const ui::IndexPath& path) {
    auto table = page.tableView();
    for (int stroke = 0; stroke < 30; ++stroke) {
      const double top = table->rectForRowAtIndexPath(path).y() - table->contentOffset().y;
      if (top >= 70 && top <= 180) return true;
      const double distance = std::clamp(top - 120, -400.0, 400.0);
      const double from = distance > 0 ? 560 : 140;
      host.driver().dragWithVelocity({187, from}, {187, from - distance}, 20, 12);
      host.driver().advanceFrames(90);
      host.settle();
    }
    return false;
  }
  // Pulls the list down from under the tab strip, far enough to refresh.
  void pullToRefresh(QVTimelinePostViewController&) {
    host.driver().dragWithVelocity({187, 110}, {187, 330}, 0, 10);
    host.driver().advanceFrames(120);
  }
  template <class Row>
  static std::vector<uint64_t> rowIndexesOf(QVTimelinePostViewController& page) {
    std::vector<uint64_t> found;
    auto rows = page.rows();
    for (uint64_t i = 0; i < rows.cellItemsCount(); ++i)
      if (std::dynamic_pointer_cast<Row>(rows.cellItemForRow(i))) found.push_back(i);
    return found;
  }
  // How far a drawn area is from a part of a picture drawn into it (the part
  // in fractions of the picture's sides): the mean difference of the
  // channels' averages over a 6 x 6 grid (0 identical, 255 opposite).
  static double differenceFromPicture(const testsupport::ScreenPicture& shot, const ui::Rect& area,
                                      const ui::Image& picture, const ui::Rect& part = {0, 0, 1, 1}) {
    constexpr int kGrid = 6;
    double total = 0;
    for (int gy = 0; gy < kGrid; ++gy) {
      for (int gx = 0; gx < kGrid; ++gx) {
        double drawn[3] = {0, 0, 0}, source[3] = {0, 0, 0};
        int drawnCount = 0, sourceCount = 0;
        for (int k = 0; k < 8; ++k) {
          for (int l = 0; l < 8; ++l) {
            const double fx = (gx + (k + 0.5) / 8) / kGrid, fy = (gy + (l + 0.5) / 8) / kGrid;
            uint32_t d = shot.rgbaAt({area.x() + fx * area.width(), area.y() + fy * area.height()});
            uint32_t p = picture.rgbaAt(static_cast<int>((part.x() + fx * part.width()) * picture.pixelWidth()),
                                        static_cast<int>((part.y() + fy * part.height()) * picture.pixelHeight()));
            for (int c = 0; c < 3; ++c) {
              drawn[c] += (d >> (24 - 8 * c)) & 0xFF;
              source[c] += (p >> (24 - 8 * c)) & 0xFF;
            }
            ++drawnCount;
            ++sourceCount;
          }
        }
        for (int c = 0; c < 3; ++c) total += std::abs(drawn[c] / drawnCount - source[c] / sourceCount);
      }
    }
    return total / (kGrid * kGrid * 3);
  }
  // The picture the service keeps under a key (what "/img/<key>.jpg" serves).
  static ui::ImageRef servicePicture(const std::optional<std::string>& url) {
    if (!url) return nullptr;
    const size_t slash = url->rfind('/');
    return ui::Image::fromFile(service_->dataDir() + "/media/img" + url->substr(slash));
  }

  testsupport::MainTabsInWindow client;
  std::shared_ptr<AppDelegate>& delegate = client.delegate;
  std::shared_ptr<QVMainTabViewController>& tabs = client.tabs;
};

// The rings among the sounds played (the pull's own click aside).
std::vector<std::string> refreshRings() {
  std::vector<std::string> rings;
  for (const auto& name : media::SystemSound::played())
    if (name.rfind("ring_updated", 0) == 0 || name.rfind("ring_no_update", 0) == 0) rings.push_back(name);
  return rings;
}

// A sound file's samples as FFmpeg decodes it, mono at the rate given.
std::vector<int16_t> decodedByFfmpeg(const std::string& path, int rate) {
  std::string out;
  if (testsupport::runCommand("ffmpeg -v error -i '" + path + "' -f s16le -ac 1 -ar " + std::to_string(rate) + " -",
                              &out) != 0)
    return {};
  std::vector<int16_t> samples(out.size() / 2);
  std::memcpy(samples.data(), out.data(), samples.size() * 2);
  return samples;
}

// Where the reference sounds in the recording, its start anywhere in [from, to):
// the best normalised correlation and its place.
struct Match {
  double correlation = 0;
  size_t at = 0;
};
Match bestMatch(const std::vector<int16_t>& recording, const std::vector<int16_t>& reference, size_t from, size_t to) {
  double refEnergy = 0;
  for (int16_t v : reference) refEnergy += static_cast<double>(v) * v;
  Match best;
  for (size_t at = from; at < to && at + reference.size() <= recording.size(); ++at) {
    double dot = 0, energy = 0;
    for (size_t i = 0; i < reference.size(); ++i) {
      const double r = recording[at + i];
      dot += r * reference[i];
      energy += r * r;
    }
    if (energy > 0 && refEnergy > 0 && dot / std::sqrt(energy * refEnergy) > best.correlation)
      best = {dot / std::sqrt(energy * refEnergy), at};
  }
  return best;
}

TEST_F(HomeTabServiceTest, TheThreePagesShowTheServicesContent) {
  ASSERT_EQ(tabs->currentViewControllerIndex(), 0);
  auto home = std::dynamic_pointer_cast<QVTimelineScrollViewController>(tabs->viewControllerForIndex(0));
  ASSERT_NE(home, nullptr) << "the home container is the first tab";
  EXPECT_EQ(home->currentDisplayingType(), 0u) << "it opens on 精选";
  const double third = 375.0 / 3;
  auto underlined = [&](const testsupport::ScreenPicture& picture, long tab) {
    return picture.countWhere({third * static_cast<double>(tab), 40, third, 24}, [](uint32_t p) {
      using namespace testsupport::pixels;
      return red(p) > 190 && green(p) < 90 && blue(p) < 90;
    });
  };

  // 精选: the banner and tiles of the service's discovery entries, with their photos.
  auto featured = std::dynamic_pointer_cast<QVTimelineFeatureViewController>(home->viewControllerForIndex(0));
  ASSERT_NE(featured, nullptr);
  ASSERT_TRUE(host.waitFor([&] { return rowsOf<QVDiscoveryHalfCellItem>(*featured) >= 2; }));
  host.waitFor([] { return false; }, 1);
  host.settle();
  auto picture = host.render();
  picture.write("home-service-featured");
  EXPECT_GT(underlined(picture, 0), 50u);
  EXPECT_GT(colourfulIn(picture, {0, 64, 375, 180}), 2000u) << "the banner's photo";
  EXPECT_GT(colourfulIn(picture, {0, 250, 375, 360}), 2000u) << "the tiles' photos";

  // A post tile opens the post screen with the featured posts as its playlist.
  std::shared_ptr<QVDiscoveryHalfCellItem> postRow;
  int postTag = 0;
  for (const auto& row : featured->rows()) {
    auto tiles = std::dynamic_pointer_cast<QVDiscoveryHalfCellItem>(row);
    if (!tiles || postRow) continue;
    for (size_t i = 0; i < tiles->entries().size(); ++i)
      if (tiles->entries()[i]->type() == 2 && !postRow) {
        postRow = tiles;
        postTag = 10 + static_cast<int>(i);
      }
  }
  ASSERT_NE(postRow, nullptr) << "the service features posts";
  auto control = std::make_shared<ui::Button>(ui::Rect{});
  control->setTag(postTag);
  featured->discoveryHalfCellPostPressedWithInfo(
      fnd::Value(fnd::Dictionary{{"FWTableCellItem", fnd::Value(std::static_pointer_cast<fnd::Object>(postRow))},
                                 {"FWTableControl", fnd::Value(std::static_pointer_cast<fnd::Object>(control))}}));
  auto root = delegate->navigationController();
  ASSERT_TRUE(host.waitFor(
      [&] { return std::dynamic_pointer_cast<QVFeedDetailViewController>(root->topViewController()) != nullptr; }));
  auto shownPost =
      std::dynamic_pointer_cast<QVPostItem>(postRow->entries()[static_cast<size_t>(postTag - 10)]->baseItem());
  ASSERT_NE(shownPost, nullptr);
  EXPECT_EQ(std::dynamic_pointer_cast<QVFeedDetailViewController>(root->topViewController())->postItem()->qvId(),
            shownPost->qvId());
  root->popViewController(false);
  host.settle();
  QVTFeedPlayer::getInstance()->resetForTesting();

  // 频道: the recommended channels' cards.
  showPage(*home, QVTimelineScrollViewController::kChannelType);
  auto channels = std::dynamic_pointer_cast<QVTimelineChannelViewController>(home->viewControllerForIndex(1));
  ASSERT_NE(channels, nullptr);
  ASSERT_TRUE(host.waitFor([&] { return rowsOf<QVTimelineChannelCellItem>(*channels) >= 1; }));
  host.waitFor([] { return false; }, 1);
  host.settle();
  picture = host.render();
  picture.write("home-service-channels");
  EXPECT_GT(underlined(picture, 1), 50u);
  EXPECT_LT(underlined(picture, 0), 10u);
  EXPECT_GT(picture.countWhere({0, 64, 375, 500}, [](uint32_t p) { return testsupport::pixels::red(p) < 140; }), 500u)
      << "the channel cards are drawn";

  // 动态: the followed people's posts (the demo account's own among them), no introduction.
  showPage(*home, QVTimelineScrollViewController::kPostType);
  auto followed = std::dynamic_pointer_cast<QVTimelinePostViewController>(home->viewControllerForIndex(2));
  ASSERT_NE(followed, nullptr);
  ASSERT_TRUE(host.waitFor([&] { return followed->currentPostCount() >= 2; }));
  EXPECT_EQ(followed->needLoginIntrolView(), nullptr);
  const std::string expected = q1(
      "SELECT COUNT(*) FROM posts WHERE deleted=0 AND (user_id=" + *WSQVAccountItem::getInstance()->uid() +
      " OR user_id IN (SELECT followee FROM follows WHERE follower=" + *WSQVAccountItem::getInstance()->uid() + "))");
  ASSERT_FALSE(expected.empty());
  EXPECT_LE(followed->currentPostCount(), std::stoul(expected));
  auto firstPost = followed->rows().firstCellItemForClass<QVPostFeedCellItem>();
  ASSERT_NE(firstPost, nullptr);
  const std::string newest =
      q1("SELECT id FROM posts WHERE deleted=0 AND (user_id=" + *WSQVAccountItem::getInstance()->uid() +
         " OR user_id IN (SELECT followee FROM follows WHERE follower=" + *WSQVAccountItem::getInstance()->uid() +
         ")) ORDER BY id DESC LIMIT 1");
  auto post = firstPost->postItem();
  ASSERT_NE(post, nullptr);
  EXPECT_EQ(post->qvId(), newest) << "the newest followed post first";
  // The first entry's id is kept for the next refresh's sound.
  char entryId[24];
  std::snprintf(entryId, sizeof entryId, "f%012lld", std::stoll(newest));
  EXPECT_EQ(WSQVAccountItem::getInstance()->latestFeedId(), std::optional<std::string>(entryId));
  host.waitFor([] { return false; }, 1);
  host.settle();
  picture = host.render();
  picture.write("home-service-followed");
  EXPECT_GT(underlined(picture, 2), 50u);
  EXPECT_GT(colourfulIn(picture, {0, 64, 375, 550}), 2000u) << "the posts' photos";
}

TEST_F(HomeTabServiceTest, TheFollowedTimelineShowsTheServicesAdRowAndCardsAndTheAdClosesForGood) {
  // The cards enter the list with a first page of the timeline that comes
  // after them: the timeline's reply waits at a front of the service until
  // the page holds the service's cards.
  testsupport::ServiceFront front(service_->httpPort());
  front.setFault("GET", "/api/v2/timeline", testsupport::ServiceFront::Fault::kHeld);
  setWSURLStringHost(front.host());
  auto home = std::dynamic_pointer_cast<QVTimelineScrollViewController>(tabs->viewControllerForIndex(0));
  ASSERT_NE(home, nullptr);
  // Shown without moving the clock: it stands still while the timeline is held.
  home->switchToTypeAnimated(QVTimelineScrollViewController::kPostType, false);
  host.settle();
  auto page = std::dynamic_pointer_cast<QVTimelinePostViewController>(home->viewControllerForIndex(2));
  ASSERT_NE(page, nullptr);
  const bool cards = host.waitFor([&] { return page->feedCardCellItems().size() == 2; });
  front.release();
  ASSERT_TRUE(cards) << "cards " << loggedRequests("GET /api/v2/feedcard") << ", timelines held "
                     << front.received("/api/v2/timeline");
  auto followed = openFollowed();
  ASSERT_NE(followed, nullptr);
  ASSERT_EQ(followed, page);
  EXPECT_GE(front.received("/api/v2/timeline"), 1) << "the timeline came after the cards, through the front";
  // The ad row leads the list; the cards sit at twice their index among the first page's rows.
  ASSERT_TRUE(host.waitFor([&] {
    return followed->adCellItem() && rowIndexesOf<QVAdCellItem>(*followed) == std::vector<uint64_t>{0} &&
           rowIndexesOf<QVFeedCardCellItem>(*followed).size() == 2;
  })) << "ads "
      << loggedRequests("GET /api/v2/ad/timeline") << ", cards " << loggedRequests("GET /api/v2/feedcard")
      << "; ad rows " << testing::PrintToString(rowIndexesOf<QVAdCellItem>(*followed)) << ", card rows "
      << testing::PrintToString(rowIndexesOf<QVFeedCardCellItem>(*followed)) << ", rows "
      << followed->rows().cellItemsCount();
  const auto cardRows = rowIndexesOf<QVFeedCardCellItem>(*followed);
  const auto posts = rowIndexesOf<QVPostFeedCellItem>(*followed);
  ASSERT_GE(posts.size(), 5u);
  // Each card goes into the page's rows (two a post) at twice its index, in turn.
  EXPECT_EQ(cardRows[0] - posts[0], 2u) << "the first card (index 1) after the first post";
  EXPECT_EQ(cardRows[1] - posts[0], 8u) << "the second card (index 4) after the first card and three posts";

  // The ad's picture fills its strip under the tab strip (the close button at its right end aside).
  ASSERT_EQ(followed->adCellItem()->rawObject().arrayPtr()->size(), 2u);
  testsupport::ScreenPicture picture = host.render();
  double adDifference = 255;
  for (int attempt = 0; attempt < 10 && adDifference > 12; ++attempt) {
    host.waitFor([] { return false; }, 1);
    host.settle();
    picture = host.render();
    auto shown = followed->adCellItem()->shownAd();
    ASSERT_NE(shown, nullptr);
    auto served = servicePicture(shown->imageUrl());
    ASSERT_NE(served, nullptr) << shown->imageUrl().value_or("");
    // The left four fifths of the strip against the same part of the picture.
    adDifference =
        differenceFromPicture(picture, {0, 64, 375 * 0.8, QVAdCellItem::kCellHeight}, *served, {0, 0, 0.8, 1});
  }
  picture.write("followed-ad-row");
  EXPECT_LT(adDifference, 12) << "the ad's picture is drawn in its row";

  // Each card: its square picture as the service serves it, its text and its button's label.
  for (size_t k = 0; k < cardRows.size(); ++k) {
    SCOPED_TRACE(k);
    const auto path = ui::IndexPath::forRow(static_cast<long>(cardRows[k]), 0);
    ASSERT_TRUE(scrollUntilNearTop(*followed, path));
    auto cell = std::dynamic_pointer_cast<QVFeedCardCell>(followed->tableView()->cellForRowAtIndexPath(path));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(host.waitFor([&] { return cell->photoImageView()->image() != nullptr; }));
    host.settle();
    picture = host.render();
    picture.write("followed-card-" + std::to_string(k + 1));
    auto card = followed->rows().cellItemForRow(cardRows[k])->as<QVFeedCardItem>();
    ASSERT_NE(card, nullptr);
    auto served = servicePicture(card->imageUrl());
    ASSERT_NE(served, nullptr);
    const ui::Rect photo = cell->photoImageView()
                               ->convertRectToView(cell->photoImageView()->bounds(), nullptr)
                               .intersection({0, 64, 375, 553});
    ASSERT_GT(photo.height(), 200);
    // The part of the square on screen against the same part of the picture.
    const ui::Rect whole = cell->photoImageView()->convertRectToView(cell->photoImageView()->bounds(), nullptr);
    const double top = (photo.y() - whole.y()) / whole.height(), part = photo.height() / whole.height();
    EXPECT_LT(differenceFromPicture(picture, photo, *served, {0, top, 1, part}), 12) << "the card's picture";
    EXPECT_EQ(cell->detailLabel()->text(), card->detail().value_or(""));
    const ui::Rect text = cell->detailLabel()->convertRectToView(cell->detailLabel()->bounds(), nullptr);
    EXPECT_GT(picture.countWhere(text, [](uint32_t p) { return testsupport::pixels::red(p) < 120; }), 100u)
        << "the card's text is drawn";
    const ui::Rect button = cell->textButton()->convertRectToView(cell->textButton()->bounds(), nullptr);
    EXPECT_GT(picture.countWhere(button, [](uint32_t p) { return testsupport::pixels::red(p) < 200; }), 30u)
        << "the button's label is drawn";
  }

  // The close button drops the ad row only; the service keeps the close, so the next refresh shows no ad.
  followed->tableView()->setContentOffset({0, -64}, false);
  host.settle();
  auto adCell =
      std::dynamic_pointer_cast<QVAdCell>(followed->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  ASSERT_NE(adCell, nullptr);
  const size_t rowsBefore = followed->rows().cellItemsCount();
  const std::string closed = followed->adCellItem()->shownAd()->qvId().value_or("");
  host.driver().tapView(*adCell->closeButton());
  const std::string me = *WSQVAccountItem::getInstance()->uid();
  ASSERT_TRUE(host.waitFor([&] { return q1("SELECT COUNT(*) FROM ad_closes WHERE user_id=" + me) == "1"; }));
  host.settle();
  EXPECT_EQ(q1("SELECT ad_id FROM ad_closes WHERE user_id=" + me), closed);
  EXPECT_EQ(followed->adCellItem(), nullptr);
  EXPECT_EQ(followed->rows().cellItemsCount(), rowsBefore - 1);
  EXPECT_EQ(rowIndexesOf<QVFeedCardCellItem>(*followed).size(), 2u);
  picture = host.render();
  picture.write("followed-ad-closed");
  ASSERT_TRUE(service_->execute("DELETE FROM ad_closes"));
}

TEST_F(HomeTabServiceTest, APulledRefreshRingsWhetherTheFollowedPeoplePostedAndThePersonHearsTheRing) {
  constexpr int kRate = 22050;
  auto sink = std::make_shared<media::RecordingSink>(kRate, 1);
  media::AudioHardware::shared().setOutputDevice(sink);
  media::SystemSound::resetForTesting();
  WSQVUserSettings::getInstance()->setRingOn(true);
  auto followed = openFollowed();
  ASSERT_NE(followed, nullptr);
  host.waitFor([] { return false; }, 1);
  EXPECT_TRUE(refreshRings().empty()) << "the first reply never rings";
  const std::string me = *WSQVAccountItem::getInstance()->uid();
  auto firstPostId = [&] {
    auto first = followed->rows().firstCellItemForClass<QVPostFeedCellItem>();
    return first && first->postItem() ? first->postItem()->qvId().value_or("") : std::string();
  };

  // Pulls the list down; answers the rings played for the refresh (*from: where the recording stood before the pull).
  auto pull = [&](const std::function<bool()>& arrived, size_t* from) {
    media::SystemSound::resetForTesting();
    *from = sink->samples().size();
    pullToRefresh(*followed);
    EXPECT_TRUE(host.waitFor(arrived)) << service_->log().substr(service_->log().size() - 1500);
    host.waitFor([] { return !refreshRings().empty(); }, 3);
    // The clock runs on for a second: the mixer hands what was played to the speaker.
    host.driver().advanceFrames(60);
    host.settle();
    return refreshRings();
  };
  // Whether the speaker put out, since the pull, the pull's click and then the
  // ring, each as FFmpeg decodes its file: the click is found and taken out of
  // the recording, then the ring must match what is left.
  auto decoded = [&](const std::string& name) {
    const size_t dot = name.rfind('.');
    const std::string path = fnd::Bundle::main().pathForResource(name.substr(0, dot), name.substr(dot + 1));
    std::vector<int16_t> samples = decodedByFfmpeg(path, kRate);
    EXPECT_GT(samples.size(), static_cast<size_t>(kRate / 20)) << path;
    return samples;
  };
  auto heard = [&](const std::string& ring, size_t from) {
    std::vector<int16_t> recording(sink->samples().begin() + static_cast<long>(from), sink->samples().end());
    const auto played = media::SystemSound::played();
    if (!played.empty() && played.front().rfind("ring_pull", 0) == 0) {
      std::vector<int16_t> click = decoded(played.front());
      Match c = bestMatch(recording, click, 0, recording.size());
      EXPECT_GT(c.correlation, 0.9) << "the pull's click";
      for (size_t i = 0; i < click.size() && c.at + i < recording.size(); ++i)
        recording[c.at + i] = static_cast<int16_t>(std::clamp(recording[c.at + i] - click[i], -32768, 32767));
    }
    return bestMatch(recording, decoded(ring), 0, recording.size()).correlation;
  };

  // A person followed posts meanwhile: the refresh brings it first and rings "updated".
  const std::string author = q1("SELECT followee FROM follows WHERE follower=" + me + " ORDER BY followee LIMIT 1");
  ASSERT_FALSE(author.empty());
  ASSERT_TRUE(service_->execute(
      "INSERT INTO posts(id, user_id, caption, image, audio, audio_length, create_time, played, viewed) SELECT "
      "MAX(id)+1, " +
      author +
      ", '窗外的雨好安静啊', image, audio, audio_length, CAST(strftime('%s','now') AS INTEGER)*1000, 0, 0 FROM "
      "posts WHERE id=(SELECT MAX(id) FROM posts)"));
  const std::string newPost = q1("SELECT MAX(id) FROM posts");
  size_t frame = 0;
  auto rings = pull([&] { return firstPostId() == newPost; }, &frame);
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0].rfind("ring_updated", 0), 0u) << rings[0];
  const auto played = media::SystemSound::played();
  EXPECT_EQ(played.front().rfind("ring_pull", 0), 0u) << "the pull clicks first: " << played.front();
  EXPECT_GT(heard(rings[0], frame), 0.95) << "the speaker put out the ring";
  EXPECT_LT(heard("ring_no_update.wav", frame), 0.9) << "the other ring is told apart";
  char entryId[24];
  std::snprintf(entryId, sizeof entryId, "f%012lld", std::stoll(newPost));
  EXPECT_EQ(WSQVAccountItem::getInstance()->latestFeedId(), std::optional<std::string>(entryId));

  // Nothing new: "no update".
  const size_t requests = loggedRequests("GET /api/v2/timeline?");
  rings = pull([&] { return loggedRequests("GET /api/v2/timeline?") > requests && !refreshRings().empty(); }, &frame);
  ASSERT_EQ(rings.size(), 1u);
  EXPECT_EQ(rings[0].rfind("ring_no_update", 0), 0u) << rings[0];
  EXPECT_GT(heard(rings[0], frame), 0.95) << "the speaker put out the ring";
  EXPECT_EQ(firstPostId(), newPost);

  // With the prompt sound switched off a refresh is silent, the pull too.
  WSQVUserSettings::getInstance()->setRingOn(false);
  const size_t before = loggedRequests("GET /api/v2/timeline?");
  const size_t silentFrom = sink->samples().size();
  media::SystemSound::resetForTesting();
  pullToRefresh(*followed);
  ASSERT_TRUE(host.waitFor([&] { return loggedRequests("GET /api/v2/timeline?") > before; }));
  host.waitFor([] { return false; }, 2);
  host.settle();
  EXPECT_TRUE(media::SystemSound::played().empty());
  const auto& samples = sink->samples();
  EXPECT_TRUE(std::all_of(samples.begin() + static_cast<long>(silentFrom), samples.end(), [](int16_t v) {
    return v == 0;
  })) << "nothing reached the speaker";
  WSQVUserSettings::getInstance()->setRingOn(true);
  ASSERT_TRUE(service_->execute("DELETE FROM posts WHERE id=" + newPost));
}

// The home item tapped again refreshes the shown page as a pull does; once the
// reply is in, the page stands at its top with the refresh header hidden under
// the strip (its arrow not drawn), whether the page was at its top or
// further down, on 精选 and on 动态.
TEST_F(HomeTabServiceTest, TheHomeItemTappedAgainLeavesThePageAtItsTopOnceRefreshed) {
  auto home = std::dynamic_pointer_cast<QVTimelineScrollViewController>(tabs->viewControllerForIndex(0));
  ASSERT_NE(home, nullptr);
  const ui::Point homeItem{375.0 / 6, 667 - 25};
  // The refresh header's warm grey arrow where a header pulled open by 65
  // points shows it under the strip (in the middle, 26 to 50 points below it).
  auto arrowInk = [](const testsupport::ScreenPicture& picture) {
    return picture.countWhere({375.0 / 2 - 12, 64 + 24, 24, 28}, [](uint32_t p) {
      using namespace testsupport::pixels;
      return std::abs(red(p) - 0x8C) <= 5 && std::abs(green(p) - 0x85) <= 5 && std::abs(blue(p) - 0x7E) <= 5;
    });
  };
  auto tapAgain = [&](QVFeedsTableViewController& page, const std::string& name) {
    auto table = page.tableView();
    // No unread followed posts: the tap stays on the shown page.
    QVUnreadCounters::setTimelineCount(0);
    host.driver().tap(homeItem);
    host.settle();
    EXPECT_TRUE(table->isDragDownRefresing()) << "the tap starts a refresh";
    ASSERT_TRUE(host.waitFor([&] {
      return !table->isDragDownRefresing() && !table->reloading() &&
             table->headerView()->state() == FWRefreshTableHeaderView::Normal;
    }));
    ASSERT_TRUE(host.finishAnimations());
    auto picture = host.render();
    picture.write(name);
    EXPECT_EQ(table->contentOffset(), table->defaultContentOffset()) << "the page at its top";
    EXPECT_LT(arrowInk(picture), 20u) << "the refresh header is hidden";
  };
  auto scrollDown = [&] {
    host.driver().dragWithVelocity({187, 500}, {187, 200}, 0, 10);
    host.driver().advanceFrames(60);
    host.settle();
  };

  auto featured = std::dynamic_pointer_cast<QVTimelineFeatureViewController>(home->viewControllerForIndex(0));
  ASSERT_NE(featured, nullptr);
  ASSERT_TRUE(host.waitFor([&] { return rowsOf<QVDiscoveryHalfCellItem>(*featured) >= 4; }));
  ASSERT_TRUE(host.finishAnimations());
  ASSERT_LT(arrowInk(host.render()), 20u);
  {
    SCOPED_TRACE("精选 at its top");
    tapAgain(*featured, "featured-tapped-again");
  }
  {
    SCOPED_TRACE("精选 further down");
    scrollDown();
    ASSERT_GT(featured->tableView()->contentOffset().y, 100);
    tapAgain(*featured, "featured-down-tapped-again");
  }
  auto followed = openFollowed();
  ASSERT_NE(followed, nullptr);
  {
    SCOPED_TRACE("动态 at its top");
    tapAgain(*followed, "followed-tapped-again");
  }
  {
    SCOPED_TRACE("动态 further down");
    scrollDown();
    ASSERT_GT(followed->tableView()->contentOffset().y, 0);
    tapAgain(*followed, "followed-down-tapped-again");
  }
}

}  // namespace
