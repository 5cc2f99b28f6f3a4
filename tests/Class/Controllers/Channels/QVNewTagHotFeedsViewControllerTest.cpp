// The hot list against the local service: the channel page's "热播榜" opens it;
// the rows ranked 1..n in the service's order under the header with its play
// button, playList in the same order; play-all plays the list from rank 1 with
// the channel as playlist tag (source 4) and stops on a second press; a paused
// play-all of the channel is resumed, a seen pause plays nothing; a row's play
// during the channel play stops it and clears the tag; a channel without posts
// gives the header alone; "全部缓存" only with ios_cache_offline; the rows as a
// table ("暂无描述", the offline mark switching on a finished download); drawn
// and checked by pixels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Channels/QVNewTagFeatureViewController.h"
#include "Class/Controllers/Channels/QVNewTagHotFeedsViewController.h"
#include "Class/Controllers/Channels/QVTagHotHeaderCell.h"
#include "Class/Controllers/Channels/QVTagHotHeaderCellItem.h"
#include "Class/Controllers/Channels/QVTagHotListCell.h"
#include "Class/Controllers/Channels/QVTagHotListCellItem.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/Profile/QVProfileVerifyView.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/Share/RXShareActivityView.h"
#include "Class/Controllers/Share/RXShareActivityViewItem.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylist.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Json.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "tests/Class/Controllers/Channels/ChannelServiceTest.h"

namespace {

class HotListTest : public channeltest::ChannelServiceTest {
 protected:
  std::shared_ptr<QVNewTagHotFeedsViewController> openHotList(const std::string& channel) {
    auto list = std::make_shared<QVNewTagHotFeedsViewController>();
    list->setTagItem(QVTagItemFactory::getInstance()->tagItemWithTag(channel));
    host.open(list);
    return list;
  }
  static std::vector<std::shared_ptr<QVTagHotListCellItem>> ranked(const QVNewTagHotFeedsViewController& list) {
    std::vector<std::shared_ptr<QVTagHotListCellItem>> out;
    for (const auto& row : list.rows())
      if (auto r = std::dynamic_pointer_cast<QVTagHotListCellItem>(row)) out.push_back(r);
    return out;
  }
  void pressHeader(QVNewTagHotFeedsViewController& list) {
    NSObjectTools::performSelector(list, QVTagHotHeaderCell::kPlayPressed, fnd::Array{fnd::Value()});
    host.settle();
  }
  void pressRow(QVNewTagHotFeedsViewController& list, const std::shared_ptr<QVTagHotListCellItem>& row) {
    fnd::Dictionary d;
    d.set("FWTableCellItem", fnd::Value(std::static_pointer_cast<fnd::Object>(row)));
    NSObjectTools::performSelector(list, QVTagHotListCell::kPlayPressed, fnd::Array{fnd::Value(std::move(d))});
    host.settle();
  }
  // The service's hot order for the channel (hot marks first, then likes, then newest).
  static std::vector<std::string> serviceOrder(const std::string& channel) {
    return service_->query(
        "SELECT p.id FROM post_tags pt JOIN posts p ON p.id=pt.post_id AND p.deleted=0 JOIN tags t ON t.id=pt.tag_id "
        "AND t.name='" +
        channel +
        "' WHERE p.id NOT IN (SELECT post_id FROM tag_post_marks WHERE tag_id=t.id AND mark='block') ORDER BY "
        "EXISTS(SELECT 1 FROM tag_post_marks m WHERE m.tag_id=t.id AND m.post_id=p.id AND m.mark='hot') DESC, "
        "(SELECT COUNT(*) FROM likes l WHERE l.post_id=p.id) DESC, p.id DESC LIMIT 20");
  }
};

TEST_F(HotListTest, TheChannelPagesButtonOpensTheRankedListAndPlayAllPlaysItInOrder) {
  const std::string channel = busiestChannel();
  auto page = QVNewTagFeatureViewController::initWithTagItem(QVTagItemFactory::getInstance()->tagItemWithTag(channel));
  host.open(page);
  ASSERT_TRUE(host.waitFor([&] { return !page->rows().isEmpty() && page->tagItem()->hot(); }));
  page->qvNewTagHeaderCellHotButtonPressed(fnd::Value());
  host.settle();
  auto list =
      std::dynamic_pointer_cast<QVNewTagHotFeedsViewController>(host.navigationController()->topViewController());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title(), "热播榜");
  EXPECT_EQ(list->tagItem()->tag(), channel);
  ASSERT_TRUE(host.waitFor([&] { return !ranked(*list).empty(); }));
  auto rows = ranked(*list);
  // Ranks 1..n in the service's order, playList the same posts.
  const auto order = serviceOrder(channel);
  ASSERT_EQ(rows.size(), std::min<size_t>(order.size(), rows.size()));
  ASSERT_EQ(list->playList().size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]->rank(), static_cast<long>(i + 1));
    EXPECT_EQ(rows[i]->postItem()->qvId(), order[i]);
    EXPECT_EQ(list->playList()[i], rows[i]->postItem());
    EXPECT_EQ(rows[i]->referTag(), channel);
  }
  auto header = list->tagHotHeaderCellItem();
  EXPECT_EQ(list->rows().cellItemForRow(0), header);
  EXPECT_TRUE(header->isShowPlyButton());

  // Play-all: the list in rank order, rank 1 first, the channel as tag, source 4.
  pressHeader(*list);
  auto player = QVTFeedPlayer::getInstance();
  ASSERT_TRUE(player->playlistTag());
  EXPECT_EQ(player->playlistTag()->tag(), channel);
  EXPECT_EQ(player->playerFromType(), 4u);
  EXPECT_EQ(list->playerState(), 2u);
  EXPECT_EQ(header->playerState(), 2u);
  std::vector<std::string> played;
  for (const auto& post : player->playlist()->playlistPostItems()) played.push_back(post->qvId().value_or(""));
  std::vector<std::string> listed;
  for (const auto& post : list->playList()) listed.push_back(post->qvId().value_or(""));
  EXPECT_EQ(played, listed);
  auto wrapper = player->playingItemWrapperWithPlayerLevel(kQVPlayerLevelFeed);
  ASSERT_TRUE(wrapper && wrapper->playingItem() && wrapper->playingItem()->playerPostItem());
  EXPECT_EQ(wrapper->playingItem()->playerPostItem()->qvId(), listed.front());

  // A second press stops.
  pressHeader(*list);
  EXPECT_EQ(list->playerState(), 0u);
  EXPECT_EQ(header->playerState(), 0u);
}

TEST_F(HotListTest, PauseAndResumeRulesAndARowsPlayEndsTheChannelPlay) {
  const std::string channel = busiestChannel();
  auto list = openHotList(channel);
  ASSERT_TRUE(host.waitFor([&] { return !ranked(*list).empty(); }));
  auto player = QVTFeedPlayer::getInstance();
  pressHeader(*list);
  ASSERT_EQ(list->playerState(), 2u);
  // The press only starts the stream: until its first samples are decoded
  // the feed level is buffering, and a pause there is a stop. The pause below
  // is made on a level that plays (the stream's own report of it).
  auto feedLevel = player->audioPlayerForLevel(kQVPlayerLevelFeed);
  ASSERT_TRUE(host.waitFor([&] { return feedLevel->state() == QVTAudioPlayer::Playing; }));
  ASSERT_EQ(list->playerState(), 2u);
  // A pause seen by the screen: its button then plays and stops nothing.
  player->pauseWithPlayerLevel(kQVPlayerLevelFeed);
  host.settle();
  EXPECT_EQ(list->playerState(), 3u);
  EXPECT_EQ(list->tagHotHeaderCellItem()->playerState(), 3u);
  pressHeader(*list);
  EXPECT_EQ(list->playerState(), 3u);
  ASSERT_TRUE(player->playlistTag());
  EXPECT_EQ(player->playlistTag()->tag(), channel);

  // A new hot list of the channel resumes the paused play-all instead of starting over.
  auto wrapper = player->playingItemWrapperWithPlayerLevel(kQVPlayerLevelFeed);
  ASSERT_TRUE(wrapper && wrapper->playingItem());
  const auto pausedPost = wrapper->playingItem()->playerPostItem();
  host.navigationController()->popViewController(false);
  auto again = openHotList(channel);
  ASSERT_TRUE(host.waitFor([&] { return !ranked(*again).empty(); }));
  EXPECT_EQ(again->playerState(), 0u);
  pressHeader(*again);
  EXPECT_EQ(again->playerState(), 2u);
  wrapper = player->playingItemWrapperWithPlayerLevel(kQVPlayerLevelFeed);
  ASSERT_TRUE(wrapper && wrapper->playingItem());
  EXPECT_EQ(wrapper->playingItem()->playerPostItem(), pausedPost);
  EXPECT_EQ(player->playerFromType(), 4u);
  // A row's play while the channel plays it: stopped, the tag cleared, the header idle.
  auto rows = ranked(*again);
  std::shared_ptr<QVTagHotListCellItem> current;
  for (const auto& row : rows)
    if (player->playerPlayStateWithObject(*row->playingObject()) == 2) current = row;
  ASSERT_TRUE(current);
  pressRow(*again, current);
  EXPECT_FALSE(player->playlistTag());
  EXPECT_EQ(again->tagHotHeaderCellItem()->playerState(), 0u);
  // Another row's play: the list as playlist, no channel tag.
  pressRow(*again, rows.back());
  EXPECT_FALSE(player->playlistTag());
  EXPECT_EQ(player->playerPlayStateWithObject(*rows.back()->playingObject()) == 0, false);
  player->stop();
  host.settle();
  // A row tap: the post screen over the list (source 9, playlist hand-over).
  again->tableViewDidSelectRowAtIndexPathWithCellItem(*again->tableView(), ui::IndexPath::forRow(2, 0), rows[1]);
  host.waitFor([&] { return host.navigationController()->topViewController() != again; }, 5);
  auto detail = std::dynamic_pointer_cast<QVFeedDetailViewController>(host.navigationController()->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->postItem(), rows[1]->postItem());
  EXPECT_EQ(detail->fromType(), 9u);
  EXPECT_EQ(detail->playerFromType(), 0u);
  EXPECT_EQ(detail->referTag(), channel);
  EXPECT_TRUE(detail->shouldUpdatePlaylist());
  ASSERT_TRUE(detail->playlistPostItems());
  EXPECT_EQ(detail->playlistPostItems()->size(), rows.size());
}

TEST_F(HotListTest, NoPostsGiveTheHeaderAloneAndCacheAllNeedsTheServerSwitch) {
  ASSERT_TRUE(service_->execute("INSERT OR IGNORE INTO tags(name, description, cover) VALUES('空频道', '', '')"));
  auto list = openHotList("空频道");
  ASSERT_TRUE(host.waitFor([&] { return list->rows().containsCellItem(list->tagHotHeaderCellItem()); }));
  EXPECT_TRUE(ranked(*list).empty());
  EXPECT_FALSE(list->tagHotHeaderCellItem()->isShowPlyButton());
  EXPECT_EQ(list->rows().cellItemsCount(), 1u);
  host.settle();
  auto header = std::dynamic_pointer_cast<QVTagHotHeaderCell>(list->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(header);
  EXPECT_TRUE(header->playButton()->isHidden());
  EXPECT_TRUE(header->playDescriptionLabel()->isHidden());
  // Play-all with nothing listed plays nothing.
  NSObjectTools::performSelector(*list, QVTagHotHeaderCell::kPlayPressed, fnd::Array{fnd::Value()});
  EXPECT_EQ(list->playerState(), 0u);

  // The more sheet: no operation while the server's switch is off, "全部缓存" when on.
  auto constants = WSQVUserSettings::getInstance()->constantItem();
  ASSERT_TRUE(constants);
  constants->setIos_cache_offline(false);
  list->moreButtonPressed(nullptr);
  host.settle();
  auto sheet = [&]() -> std::shared_ptr<RXShareActivityView> {
    for (const auto& v : host.navigationController()->view()->subviews())
      if (auto s = std::dynamic_pointer_cast<RXShareActivityView>(v)) return s;
    return nullptr;
  };
  ASSERT_TRUE(sheet());
  EXPECT_TRUE(sheet()->shareItem()->opreationCCCellItems().empty());
  sheet()->removeFromSuperview();
  constants->setIos_cache_offline(true);
  list->moreButtonPressed(nullptr);
  host.settle();
  ASSERT_TRUE(sheet());
  ASSERT_EQ(sheet()->shareItem()->opreationCCCellItems().size(), 1u);
  sheet()->removeFromSuperview();
  constants->setIos_cache_offline(false);
}

TEST_F(HotListTest, CacheAllStartsEveryPostsDownload) {
  const std::string channel = busiestChannel();
  auto list = openHotList(channel);
  ASSERT_TRUE(host.waitFor([&] { return !ranked(*list).empty(); }));
  list->rxShareActivityViewOperationItemPressWithType(QVNewTagHotFeedsViewController::kCacheAllOperation, nullptr);
  host.settle();
  for (const auto& post : list->playList()) EXPECT_NE(post->downloadState(), 5) << post->qvId().value_or("");
  // The offline cache's finish notice for the first post switches its row's mark at once.
  host.settle();
  auto first = std::dynamic_pointer_cast<QVTagHotListCell>(list->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(first);
  auto record = QVOfflineFileManager::getInstance()->__cachedPostWithPostId(list->playList().front()->qvId());
  ASSERT_TRUE(record);
  fnd::Dictionary info;
  info.set(kQVCachedFileDownloadFinish, fnd::Value(std::static_pointer_cast<fnd::Object>(record)));
  fnd::NotificationCenter::defaultCenter().post(kQVCachedFileDownloadFinish, nullptr, std::move(info));
  EXPECT_EQ(first->downloadSateView()->image(), ui::Image::imageNamed(QVTagHotListCell::kDownloadedImage));
}

TEST_F(HotListTest, RowsAsATable) {
  auto post = [](const std::string& json) { return QVRawItem::createWithDict<QVPostItem>(fnd::parseJson(json)); };
  struct Row {
    const char* json;
    const char* title;
    double titleHeight;
  };
  const Row rows[] = {
      {R"({"id":"h1","title":"晚安","caption":"c","author":{"id":"a1","name":"作者"},"likesCount":3,"playedCount":1234})",
       "晚安", -1},
      {R"({"id":"h2","caption":"只有说明","author":{"id":"a2","name":"作者二"}})", "只有说明", 30},
      {R"({"id":"h3","author":{"id":"a3","name":"无名"}})", "暂无描述", 15},
  };
  for (const auto& r : rows) {
    auto item = std::make_shared<QVTagHotListCellItem>();
    item->setCellWidth(375);
    item->setRank(7);
    item->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(post(r.json))));
    EXPECT_DOUBLE_EQ(item->cellHeight(), 100);
    auto cell = std::make_shared<QVTagHotListCell>(0, "hot", item);
    cell->setItem(item);
    EXPECT_EQ(cell->rankLabel()->text(), "7");
    EXPECT_EQ(cell->titleLabel()->text(), r.title);
    if (r.titleHeight > 0) {
      EXPECT_DOUBLE_EQ(UIViewTools::height(*cell->titleLabel()), r.titleHeight) << r.title;
    }
    EXPECT_DOUBLE_EQ(UIViewTools::top(*cell->authorLabel()), UIViewTools::bottom(*cell->titleLabel()) + 8);
    EXPECT_DOUBLE_EQ(UIViewTools::right(*cell->playCountLabel()), 365);
    // Not cached: the likes under the author's name, the mark hidden.
    EXPECT_TRUE(cell->downloadSateView()->isHidden());
    EXPECT_DOUBLE_EQ(UIViewTools::left(*cell->favorCountLabel()), UIViewTools::left(*cell->authorLabel()));
    EXPECT_LE(UIViewTools::right(*cell->verifyView()), UIViewTools::left(*cell->playCountLabel()) - 20 + 1e-9);
  }
  // A long author name ends with its mark 20 points before the play count.
  auto item = std::make_shared<QVTagHotListCellItem>();
  item->setCellWidth(375);
  item->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(post(
      R"({"id":"h4","author":{"id":"a4","name":"一个名字非常非常非常非常非常非常非常长的作者","verified":true}})"))));
  auto cell = std::make_shared<QVTagHotListCell>(0, "hot", item);
  cell->setItem(item);
  // (the name starts 10 points right of the picture, its room is the gap less 20 and the mark)
  EXPECT_NEAR(UIViewTools::right(*cell->verifyView()), UIViewTools::left(*cell->playCountLabel()) - 10, 0.5);
}

TEST_F(HotListTest, Drawn) {
  const std::string channel = busiestChannel();
  auto list = openHotList(channel);
  ASSERT_TRUE(host.waitFor([&] {
    if (ranked(*list).size() < 3) return false;
    for (long i = 1; i <= 3; ++i) {
      auto cell = std::dynamic_pointer_cast<QVTagHotListCell>(list->tableView()->cellForRowAtIndexPath({0, i}));
      if (!cell || !cell->photoImageView()->imageDidLoad()) return false;
    }
    return true;
  }));
  ASSERT_TRUE(host.finishAnimations());
  auto picture = host.render();
  picture.write("hot-list");
  auto header = std::dynamic_pointer_cast<QVTagHotHeaderCell>(list->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(header);
  EXPECT_FALSE(header->playButton()->isHidden());
  const ui::Rect button = header->playButton()->convertRectToView(header->playButton()->bounds(), nullptr);
  // The play-all button is drawn (not the cover's colours alone): white pixels of its face.
  EXPECT_GT(picture.countWhere(button,
                               [](uint32_t p) {
                                 return testsupport::pixels::red(p) > 240 && testsupport::pixels::green(p) > 240 &&
                                        testsupport::pixels::blue(p) > 240;
                               }),
            20u);
  for (long i = 1; i <= 3; ++i) {
    auto cell = std::dynamic_pointer_cast<QVTagHotListCell>(list->tableView()->cellForRowAtIndexPath({0, i}));
    const ui::Rect photo = cell->photoImageView()->convertRectToView(cell->photoImageView()->bounds(), nullptr);
    // A photograph, not the row's white.
    EXPECT_GT(picture.countWhere(photo,
                                 [](uint32_t p) {
                                   return testsupport::pixels::red(p) < 235 || testsupport::pixels::green(p) < 235 ||
                                          testsupport::pixels::blue(p) < 235;
                                 }),
              3000u)
        << i;
    // The rank in red.
    const ui::Rect rank = cell->rankLabel()->convertRectToView(cell->rankLabel()->bounds(), nullptr);
    EXPECT_GT(
        picture.countWhere(
            rank, [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 110; }),
        10u)
        << i;
  }
}

}  // namespace
