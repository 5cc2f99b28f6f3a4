// The channel cards of the channels page against the local service: a card per
// recommended channel followed by a 6-point row and the load-more row; the
// counters (posts, then subscribers, each only when not 0); the spinner while
// the channel's play list loads, even when its random play is on; a reused
// card showing the new name at once and the picture only from the cache; the
// play button's grown touch area; and a press playing the channel as a shuffled
// playlist, a second press stopping it; what is drawn is checked by pixels.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Class/Controllers/Channels/QVTimelineChannelViewController.h"
#include "Class/Controllers/Discovery/QVDiscoverySearchHolderCellItem.h"
#include "Class/Controllers/Feeds/QVTimelineChannelCell.h"
#include "Class/Controllers/Feeds/QVTimelineChannelCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/Controllers/RUXI-Common/QVCharacterButton.h"
#include "Class/Controllers/RUXI-Common/QVCharactersView.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylist.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "tests/Class/Controllers/Feeds/FeedsServiceTest.h"

namespace {

using ChannelCardTest = feedstest::FeedsServiceTest;

std::vector<std::shared_ptr<QVTimelineChannelCellItem>> cards(const QVTimelineChannelViewController& page) {
  std::vector<std::shared_ptr<QVTimelineChannelCellItem>> out;
  for (const auto& item : page.rows())
    if (auto card = std::dynamic_pointer_cast<QVTimelineChannelCellItem>(item)) out.push_back(card);
  return out;
}

std::vector<std::string> wordTitles(const QVCharactersView& view) {
  std::vector<std::string> out;
  for (long i = 0; i < 2; ++i) {
    auto button = view.buttonWithIndex(i);
    if (button && !button->isHidden()) out.push_back(button->titleForState(0));
  }
  return out;
}

std::shared_ptr<QVTimelineChannelViewController> openChannels(testsupport::ScreenHost& host) {
  auto page = std::make_shared<QVTimelineChannelViewController>();
  host.open(page);
  return page;
}

TEST_F(ChannelCardTest, CardsFollowTheRecommendedChannelsWithTheirCountersAndPictures) {
  auto page = openChannels(host);
  ASSERT_TRUE(host.waitFor([&] { return !cards(*page).empty() && !page->generalTagRequestModel()->inProgress(); }));
  auto rows = page->rows();
  // Each card is followed by a 6-point row.
  for (uint64_t i = 0; i + 1 < rows.cellItemsCount(); ++i) {
    if (!std::dynamic_pointer_cast<QVTimelineChannelCellItem>(rows.cellItemForRow(i))) continue;
    auto gap = std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(rows.cellItemForRow(i + 1));
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->cellHeight(), 6);
  }
  auto first = cards(*page).front();
  EXPECT_EQ(first->cellHeight(), 165);
  auto tag = first->tagItem();
  const std::string name = tag->tag().value_or("");
  EXPECT_EQ(std::to_string(tag->count()), q1("SELECT COUNT(*) FROM post_tags pt JOIN posts p ON p.id=pt.post_id "
                                             "JOIN tags t ON t.id=pt.tag_id WHERE p.deleted=0 AND t.name='" +
                                             name + "'"));
  // The search row comes first, then the cards.
  EXPECT_TRUE(std::dynamic_pointer_cast<QVDiscoverySearchHolderCellItem>(rows.cellItemForRow(0)));
  auto cell = std::dynamic_pointer_cast<QVTimelineChannelCell>(page->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->titleLable()->text(), name);
  std::vector<std::string> expected;
  if (tag->count()) expected.push_back(std::to_string(tag->count()));
  if (tag->subscribeCount()) expected.push_back(std::to_string(tag->subscribeCount()));
  EXPECT_EQ(wordTitles(*cell->charactersView()), expected);
  // The picture fills the card; the name is drawn white on the dark strip.
  const ui::Rect card = cell->convertRectToView(cell->bounds(), nullptr);
  ASSERT_TRUE(host.waitFor(
      [&] { return host.render().countWhere(card, feedstest::colourful) > card.size.width * card.size.height; }));
  auto picture = host.render();
  picture.write("channel-cards");
  const ui::Rect nameArea = cell->titleLable()->convertRectToView(cell->titleLable()->bounds(), nullptr);
  EXPECT_GT(picture.countWhere(nameArea,
                               [](uint32_t rgba) {
                                 return testsupport::pixels::red(rgba) > 230 &&
                                        testsupport::pixels::green(rgba) > 230 && testsupport::pixels::blue(rgba) > 230;
                               }),
            20u);
}

TEST_F(ChannelCardTest, CountersSpinnerAndReuseFollowTheItem) {
  auto table = std::make_shared<FWTableView>(ui::Rect{0, 0, 375, 600});
  auto tag = std::make_shared<QVTagItem>();
  tag->setTag(std::string("测试频道"));
  tag->setSubscribeCount(12);
  auto item = QVTimelineChannelCellItem::itemWithTagItem(tag);
  auto cell = std::make_shared<QVTimelineChannelCell>(0, "card", item);
  cell->setItem(item);
  // No posts: only the subscribers' word, in the follower look.
  ASSERT_EQ(wordTitles(*cell->charactersView()), (std::vector<std::string>{"12"}));
  tag->setSubscribeCount(0);
  cell->setItem(item);
  EXPECT_TRUE(wordTitles(*cell->charactersView()).empty());

  // The spinner while the list loads, even when the channel's random play is on.
  auto player = QVTFeedPlayer::getInstance();
  player->setPlaylistTag(tag);
  item->setWaitting(true);
  cell->setItem(item);
  EXPECT_EQ(cell->audioPlayButton()->playerState(), 1u);
  item->setWaitting(false);
  cell->setItem(item);
  EXPECT_EQ(cell->audioPlayButton()->playerState(), 2u);
  player->setPlaylistTag(nullptr);
  cell->setItem(item);
  EXPECT_EQ(cell->audioPlayButton()->playerState(), 0u);

  // A reused card: the new name at once, no picture that is not in the cache.
  auto other = std::make_shared<QVTagItem>();
  other->setTag(std::string("另一个"));
  cell->setItem(QVTimelineChannelCellItem::itemWithTagItem(other));
  EXPECT_EQ(cell->titleLable()->text(), "另一个");
  EXPECT_FALSE(cell->backImageView()->imageDidLoad());
}

TEST_F(ChannelCardTest, APressNearTheButtonPlaysTheChannelShuffledAndASecondStopsIt) {
  auto page = openChannels(host);
  ASSERT_TRUE(host.waitFor([&] { return !cards(*page).empty() && !page->generalTagRequestModel()->inProgress(); }));
  auto first = cards(*page).front();
  auto cell = std::dynamic_pointer_cast<QVTimelineChannelCell>(page->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(cell);
  const std::string name = first->tagItem()->tag().value_or("");
  // 10 points above and 20 left of the button still count (the strip ends 12 points above it).
  const ui::Rect button = cell->audioPlayButton()->convertRectToView(cell->audioPlayButton()->bounds(), nullptr);
  const size_t before = loggedRequests("/api/v2/tag/channlplay");
  // The service is held still until the card has been looked at: its answer ends the wait.
  ASSERT_EQ(::kill(service_->pid(), SIGSTOP), 0);
  host.driver().tap({button.origin.x - 20, button.origin.y - 10});
  EXPECT_TRUE(first->waitting());
  ASSERT_EQ(::kill(service_->pid(), SIGCONT), 0);
  auto player = QVTFeedPlayer::getInstance();
  ASSERT_TRUE(host.waitFor([&] { return !first->waitting() && player->playlistTag() != nullptr; }));
  EXPECT_EQ(loggedRequests("/api/v2/tag/channlplay"), before + 1);
  EXPECT_EQ(player->playlistTag()->tag(), first->tagItem()->tag());
  EXPECT_EQ(player->playerFromType(), 2u);
  // The playlist is the channel's page in some order.
  auto model = page->channelPlayFeedsReqestModel();
  std::multiset<std::string> pageIds, playlistIds;
  for (const auto& entry : model->feedItems())
    if (auto post = std::dynamic_pointer_cast<QVPostFeedItem>(entry)) pageIds.insert(*post->postItem()->qvId());
  for (const auto& post : player->playlist()->playlistPostItems()) playlistIds.insert(*post->qvId());
  EXPECT_EQ(pageIds, playlistIds);
  ASSERT_FALSE(playlistIds.empty());
  EXPECT_EQ(player->lastPlayingPostItem(), player->playlist()->playlistPostItems().front());
  ASSERT_TRUE(host.waitFor([&] { return player->audioPlayerForLevel(1)->state() == 2; }, 120));
  host.settle();
  auto cardCell = [&] {
    return std::dynamic_pointer_cast<QVTimelineChannelCell>(page->tableView()->cellForRowAtIndexPath({0, 1}));
  };
  ASSERT_TRUE(cardCell());
  EXPECT_EQ(cardCell()->audioPlayButton()->playerState(), 2u);
  host.render().write("channel-playing");

  // A second press stops the channel; no request goes out.
  host.driver().tapView(*cardCell()->audioPlayButton());
  EXPECT_EQ(player->playlistTag(), nullptr);
  EXPECT_FALSE(first->waitting());
  EXPECT_EQ(loggedRequests("/api/v2/tag/channlplay"), before + 1);
  host.settle();
  EXPECT_EQ(cardCell()->audioPlayButton()->playerState(), 0u);
  player->stop();
}

}  // namespace
