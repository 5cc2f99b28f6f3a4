// The afternoon of the person's day with the client, walked as the morning is
// (DayJourneyTest.cpp): the application launched as the program launches it,
// every step by taps and typing on its window against the local service, what
// the person sees checked on the screen and what the service stored in its
// database.
//
// Each walk signs in with the first demo number from the own tab:
// - the post of someone followed shared to the microblog from its card (the
//   compose screen, the service's share record, the toast), then a voice
//   comment held down on its screen (the service's comment with its sound,
//   the red voice button drawn at the top of the comments);
// - the hottest channel found by its name in the search and checked in on (the
//   service's check-in, the result card drawn, the bar checked in), then a
//   friend from the address book invited by text message from the settings
//   (the red tick, the message to the friend's number, the service's record).
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "Class/Controllers/Channels/JXTrackResultViewManager.h"
#include "Class/Controllers/Channels/QVNewTagFeatureViewController.h"
#include "Class/Controllers/Channels/QVNewTagHeaderCell.h"
#include "Class/Controllers/Discovery/QVSearchTagsResultViewController.h"
#include "Class/Controllers/PostDetail/QVAudioCommentButton.h"
#include "Class/Controllers/PostDetail/QVCommentCell.h"
#include "Class/Controllers/PostDetail/QVCommentCellItem.h"
#include "Class/Controllers/Publish/QVDraftFeedCellItem.h"
#include "Class/Controllers/Publish/QVDraftboxViewController.h"
#include "Class/Controllers/Share/QVAddressBookManager.h"
#include "Class/Controllers/Share/QVAddressBookPersonItem.h"
#include "Class/Controllers/Share/QVInviteFriendsRootViewController.h"
#include "Class/Controllers/Share/QVInviteMobileFriendsViewController.h"
#include "Class/Controllers/Share/QVPersonTickCellItem.h"
#include "Class/Controllers/Share/QVShareViewController.h"
#include "Class/RUXI-Common/Items/QVCommentItem.h"
#include "Class/Controllers/PostDetail/QVPostOperationView.h"
#include "Class/Controllers/RUXI-Common/QVOperationCollectionView.h"
#include "Class/Controllers/RUXI-Common/QVOperationCollectionCellItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Platform/Services/AddressBook.h"
#include "Platform/UI/CollectionView.h"
#include "Platform/UI/MessageComposeViewController.h"
#include "tests/journeys/JourneyFixture.h"

namespace {

using testsupport::ScreenPicture;
namespace px = testsupport::pixels;

class AfternoonJourney : public journeytest::Journey {
 protected:
  void SetUp() override {
    Journey::SetUp();
    me = one("SELECT id FROM users WHERE mobile='13800000001'");
    ASSERT_FALSE(me.empty());
    WSQVUserSettings::getInstance()->setFirstLaunchDate(fnd::now());
  }
  // Launched and signed in with the first demo number, on the home tab.
  void launchSignedIn() {
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(waitFor([&] { return tabs() != nullptr; }, 30));
    pause(2);
    ASSERT_NO_FATAL_FAILURE(signInFromOwnTab("13800000001"));
    ASSERT_EQ(WSQVAccountItem::getInstance()->uid(), me);
    tapTab(0);
    pause(0.5);
  }
  // The followed timeline, shown, with at least one card of someone else.
  std::shared_ptr<QVTimelinePostViewController> followedTimeline() {
    home()->switchToTypeAnimated(JXPublishIndexViewController::kFollowedTimelinePage, false);
    auto followed = std::dynamic_pointer_cast<QVTimelinePostViewController>(
        home()->viewControllerForIndex(JXPublishIndexViewController::kFollowedTimelinePage));
    if (followed) waitFor([&] { return followed->currentPostCount() >= 2; });
    pause(1);
    return followed;
  }
  // The right-hand button of a navigation bar, tapped as a person taps it.
  void tapRightBarButton(const std::shared_ptr<ui::NavigationController>& nav) {
    const auto& bar = nav->navigationBar();
    bar->layoutIfNeeded();
    const auto& views = bar->rightItemViews();
    ASSERT_FALSE(views.empty());
    tapCentre(*views.front());
    host.settle();
  }
  std::shared_ptr<ui::View> sheetEntry(const std::string& title) const {
    auto sheet = menuSheet();
    if (!sheet) return nullptr;
    for (const auto& cell : sheet->entryCells())
      for (const auto& v : cell->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(v); label && label->text() == title) return cell;
    return nullptr;
  }

  static std::vector<std::shared_ptr<QVCommentCellItem>> commentRows(const QVFeedDetailViewController& detail) {
    std::vector<std::shared_ptr<QVCommentCellItem>> out;
    for (uint64_t i = 0; i < detail.rows().cellItemsCount(); ++i)
      if (auto row = std::dynamic_pointer_cast<QVCommentCellItem>(detail.rows().cellItemForRow(i))) out.push_back(row);
    return out;
  }

  std::string me;
};

TEST_F(AfternoonJourney, AVoiceCommentOnAFollowedPostAndThePostSharedToTheMicroblog) {
  ASSERT_NO_FATAL_FAILURE(launchSignedIn());
  auto followed = followedTimeline();
  ASSERT_TRUE(followed);
  // The first card of someone else.
  long row = -1;
  std::shared_ptr<QVPostItem> post;
  for (uint64_t i = 0; i < followed->rows().cellItemsCount() && row < 0; ++i) {
    auto card = std::dynamic_pointer_cast<QVPostFeedCellItem>(followed->rows().cellItemForRow(i));
    if (card && card->postItem() && card->postItem()->author() &&
        card->postItem()->author()->qvId().value_or("") != me) {
      row = long(i);
      post = card->postItem();
    }
  }
  ASSERT_GE(row, 0) << "a followed person's post";
  const std::string postId = post->qvId().value_or("");

  // ---- Sharing it to the microblog from the card's share button ----
  const long sharesBefore = count("SELECT COUNT(*) FROM shares WHERE user_id=" + me);
  followed->tableView()->scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::Top, false);
  host.settle();
  auto cell = std::dynamic_pointer_cast<QVPostFeedCell>(followed->tableView()->cellForRowAtIndexPath({0, row}));
  ASSERT_TRUE(cell);
  tapCentre(*cell->operationView()->shareButton());
  ASSERT_TRUE(waitFor([&] { return sheetEntry("新浪微博") != nullptr; })) << "the share targets";
  pause(0.5);
  shot("share-targets");
  tapCentre(*sheetEntry("新浪微博"));
  std::shared_ptr<QVShareViewController> compose;
  ASSERT_TRUE(waitFor([&] {
    compose = presented<QVShareViewController>();
    return compose && compose->view()->window() && !compose->contentView()->text().empty();
  })) << "the microblog's compose screen (the demo account has the microblog bound)";
  pause(1);
  {
    auto picture = shot("share-compose");
    // The red "分享" on the right of the white bar.
    EXPECT_GT(picture.countWhere({300, 20, 75, 44}, [](uint32_t c) { return px::red(c) > 180 && px::green(c) < 100; }),
              20u);
  }
  const std::string message = compose->contentView()->text();
  EXPECT_NE(message.find("来自"), std::string::npos) << message;
  const size_t toastsBefore = TZAlertCenter::shownMessagesForTesting().size();
  ASSERT_NO_FATAL_FAILURE(tapRightBarButton(compose->navigationController()));
  ASSERT_TRUE(waitFor([&] { return count("SELECT COUNT(*) FROM shares WHERE user_id=" + me) == sharesBefore + 1; }))
      << service_->log();
  EXPECT_EQ(
      one("SELECT network || '|' || kind || '|' || item FROM shares WHERE user_id=" + me + " ORDER BY id DESC LIMIT 1"),
      "sina|post|" + postId);
  EXPECT_EQ(one("SELECT message FROM shares WHERE user_id=" + me + " ORDER BY id DESC LIMIT 1"), message);
  ASSERT_TRUE(waitFor([&] { return presented<QVShareViewController>() == nullptr; })) << "the compose screen closes";
  ASSERT_TRUE(waitFor([&] { return TZAlertCenter::shownMessagesForTesting().size() > toastsBefore; }, 10));
  EXPECT_EQ(TZAlertCenter::shownMessagesForTesting().back(), "分享成功");
  pause(1);

  // ---- A voice comment on its screen: held down while speaking ----
  cell = std::dynamic_pointer_cast<QVPostFeedCell>(followed->tableView()->cellForRowAtIndexPath({0, row}));
  ASSERT_TRUE(cell);
  driver->tap(cell->photoImageView()->convertPointToView({40, 40}, nullptr));
  auto detail = waitForTop<QVFeedDetailViewController>();
  ASSERT_TRUE(detail) << "the card's photo opens the post's screen";
  pause(1);
  if (auto hint = QVIntroManager::getInstance()->parHitIntroductionView(); hint && hint->window()) {
    tapCentre(*hint->touchButton());
    waitFor([&] {
      auto shown = QVIntroManager::getInstance()->parHitIntroductionView();
      return !shown || !shown->window();
    });
  }
  QVTFeedPlayer::getInstance()->stop();
  media::AudioHardware::shared().setInputDevice(
      std::make_shared<media::VirtualMicrophone>(16000, 1, [](int64_t frame, uint32_t) {
        return static_cast<int16_t>(std::lround(8000 * std::sin(2 * M_PI * 330 * double(frame) / 16000)));
      }));
  const long voicesBefore = count("SELECT COUNT(*) FROM comments WHERE audio IS NOT NULL AND post_id=" + postId);
  const long lastComment = count("SELECT ifnull(MAX(id), 0) FROM comments");
  auto bar = detail->toolbar();
  tapCentre(*bar->typeButton());
  ASSERT_TRUE(waitFor([&] { return !bar->audioButton()->isHidden(); }, 5)) << "the voice mode";
  pause(0.5);
  EXPECT_EQ(bar->audioButton()->titleForState(ui::ControlState::Normal), "按住评论");
  shot("voice-mode");
  const ui::Rect hold = bar->audioButton()->convertRectToView(bar->audioButton()->bounds(), nullptr);
  driver->touchDown({hold.midX(), hold.midY()});
  fnd::RunLoop::main().runFor(3.0);
  shot("voice-recording");
  driver->touchUp({hold.midX(), hold.midY()});
  ASSERT_TRUE(waitFor([&] {
    return count("SELECT COUNT(*) FROM comments WHERE audio IS NOT NULL AND post_id=" + postId) == voicesBefore + 1;
  })) << service_->log();
  const std::string voiceId =
      one("SELECT id FROM comments WHERE audio IS NOT NULL AND id>" + std::to_string(lastComment));
  const std::string stored = one("SELECT user_id || '|' || audio_length FROM comments WHERE id=" + voiceId);
  EXPECT_EQ(stored.substr(0, stored.find('|')), me);
  const long seconds = std::stol(stored.substr(stored.find('|') + 1));
  EXPECT_GE(seconds, 2);
  EXPECT_LE(seconds, 4);
  // The row: the name, a colon and the red play button with its length.
  std::shared_ptr<QVCommentCellItem> voiceRow;
  ASSERT_TRUE(waitFor([&] {
    for (const auto& item : commentRows(*detail))
      if (auto c = item->commentItem(); c && c->audioItem() && c->qvId().value_or("") == voiceId) voiceRow = item;
    return voiceRow != nullptr;
  })) <<
      [&] {
        std::string out;
        for (const auto& item : commentRows(*detail))
          if (auto c = item->commentItem())
            out += c->qvId().value_or("-") + " fake=" + std::to_string(c->isFake()) +
                   " audio=" + std::to_string(c->audioItem() != nullptr) +
                   " author=" + (c->author() ? c->author()->qvId().value_or("?") : std::string("nil")) + "\n";
        return out;
      }();
  // What the person sees: the new comment first, its red play button after
  // the name (found on the picture, where a person's eye finds it).
  detail->tableView()->setContentOffset({0, 0});
  pause(1);
  const ui::Rect commentsArea{80, 280, 220, 300};
  auto signalRed = [](uint32_t c) { return px::red(c) > 180 && px::green(c) < 110 && px::blue(c) < 110; };
  auto picture = shot("voice-commented");
  double buttonTop = -1;
  for (double y = commentsArea.y(); y < commentsArea.maxY() && buttonTop < 0; y += 1)
    if (picture.countWhere({commentsArea.x(), y, commentsArea.width(), 1}, signalRed) > 40) buttonTop = y;
  ASSERT_GE(buttonTop, 0) << "a red voice button under the post";
  EXPECT_GT(picture.countWhere({commentsArea.x(), buttonTop, commentsArea.width(), 28}, signalRed), 1000u);
  // The row's comment is the service's, with the service's sound file.
  EXPECT_NE(voiceRow->commentItem()->audioItem()->url().value_or("").find(
                one("SELECT audio FROM comments WHERE id=" + voiceId)),
            std::string::npos);
  QVTFeedPlayer::getInstance()->stop();
  back();
}

TEST_F(AfternoonJourney, TheHottestChannelFoundByNameACheckInAndAFriendInvitedByTextMessage) {
  // The phone's address book: a member of the service and a friend who is not yet.
  auto entry = [](int32_t id, const std::string& name, const std::string& phone) {
    svc::AddressBookPerson p;
    p.recordId = id;
    p.name = name;
    p.phoneNumbers = {phone};
    return p;
  };
  svc::AddressBook::resetForTesting();
  svc::AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::Authorized);
  svc::AddressBook::setPeople({entry(1, "二号", "13900001002"), entry(2, "小明", "137 3333 4444")});
  ui::MessageComposeViewController::resetForTesting();
  ui::MessageComposeViewController::setCanSendText(true);
  // The channel with the most posts is the one people check in on.
  const std::string hottest = one(
      "SELECT t.name FROM tags t JOIN post_tags pt ON pt.tag_id=t.id JOIN posts p ON p.id=pt.post_id AND p.deleted=0 "
      "GROUP BY t.id ORDER BY COUNT(*) DESC, t.id LIMIT 1");
  const std::string hottestId = one("SELECT id FROM tags WHERE name='" + hottest + "'");
  ASSERT_FALSE(hottest.empty());
  ASSERT_NO_FATAL_FAILURE(launchSignedIn());

  // ---- The channel found by its name from the channels page's search ----
  home()->switchToTypeAnimated(1, false);
  auto channels = std::dynamic_pointer_cast<QVTimelineChannelViewController>(home()->viewControllerForIndex(1));
  ASSERT_TRUE(channels);
  ASSERT_TRUE(waitFor([&] {
    return channels->rows().cellItemsCount() > 1 &&
           std::dynamic_pointer_cast<QVDiscoverySearchHolderCellItem>(channels->rows().topCellItem());
  }));
  host.settle();
  tapCentre(*channels->tableView()->cellForRowAtIndexPath({0, 0}));
  auto search = waitForTop<QVSearchRootViewController>();
  ASSERT_TRUE(search);
  ASSERT_TRUE(driver->typeText(hottest));
  ASSERT_TRUE(driver->pressReturn());
  auto results = search->searchResultRootViewController();
  pause(1);
  // The second segment: channels.
  {
    const auto& pager = results->viewPager();
    const ui::Rect strip = pager->convertRectToView(pager->bounds(), nullptr);
    driver->tap({strip.x() + strip.width() * 3 / 4, strip.y() + 20});
  }
  std::shared_ptr<QVSearchTagsResultViewController> found;
  long foundRow = -1;
  ASSERT_TRUE(waitFor([&] {
    found = std::dynamic_pointer_cast<QVSearchTagsResultViewController>(results->viewControllerForIndex(1));
    if (!found || !found->isViewLoaded() || !found->view()->window()) return false;
    for (uint64_t i = 0; i < found->rows().cellItemsCount(); ++i)
      if (auto tag = found->rows().cellItemForRow(i)->as<QVTagItem>(); tag && tag->tag() == hottest) foundRow = long(i);
    return foundRow >= 0;
  })) << "the channel among the found channels";
  pause(1);
  shot("search-channels");
  {
    const ui::Rect r = rowOnScreen(found->tableView(), foundRow);
    driver->tap({r.midX(), r.midY()});
  }
  auto channel = waitForTop<QVNewTagFeatureViewController>();
  ASSERT_TRUE(channel) << "a found channel's row opens the channel";
  std::shared_ptr<QVNewTagHeaderCell> header;
  ASSERT_TRUE(waitFor([&] {
    header = std::dynamic_pointer_cast<QVNewTagHeaderCell>(channel->tableView()->cellForRowAtIndexPath({0, 0}));
    return header && channel->tagItem()->hot() && header->bottomOperationCollectionView()->items().size() == 3;
  })) << "the hot channel's bar with its check-in";
  pause(1);
  shot("channel");

  // ---- Checking in: the bar's third operation; the result card ----
  const long before = count("SELECT COUNT(*) FROM checkins WHERE tag_id=" + hottestId + " AND user_id=" + me);
  auto bar = header->bottomOperationCollectionView()->collectionView();
  auto checkIn = bar->cellForItemAtIndexPath(ui::IndexPath::forItem(2, 0));
  ASSERT_TRUE(checkIn);
  tapCentre(*checkIn);
  ASSERT_TRUE(waitFor([&] {
    return count("SELECT COUNT(*) FROM checkins WHERE tag_id=" + hottestId + " AND user_id=" + me) == before + 1;
  })) << service_->log();
  auto card = JXTrackResultViewManager::getInstance();
  ASSERT_TRUE(
      waitFor([&] { return card->titleLabel() && card->containerView() && card->containerView()->window(); }, 10))
      << "the result card";
  pause(1);
  EXPECT_EQ(card->titleLabel()->text(), "获得10分");
  EXPECT_EQ(card->dateLabel()->text(), "下次签到时间：明天");
  {
    auto picture = shot("checked-in");
    // The white card in the middle of the dimmed screen.
    const ui::Rect inside = card->contentView()->convertRectToView(card->contentView()->bounds(), nullptr);
    EXPECT_GT(
        picture.countWhere({inside.x() + 10, inside.y() + 10, inside.width() - 20, 20},
                           [](uint32_t c) { return px::red(c) > 235 && px::green(c) > 235 && px::blue(c) > 235; }),
        200u)
        << "the card";
    EXPECT_LT(px::red(picture.rgbaAt({10, 600})), 150) << "the screen dimmed behind it";
  }
  tapCentre(*card->closeButton());
  ASSERT_TRUE(waitFor([&] { return !card->containerView() || !card->containerView()->window(); }, 10));
  // The bar now says checked in; a second tap opens the person's influence instead.
  ASSERT_TRUE(waitFor([&] {
    header = std::dynamic_pointer_cast<QVNewTagHeaderCell>(channel->tableView()->cellForRowAtIndexPath({0, 0}));
    const auto& items = header ? header->bottomOperationCollectionView()->items()
                               : decltype(header->bottomOperationCollectionView()->items()){};
    return items.size() == 3 && items[2]->type() == QVOperationCollectionCellItem::kCheckedIn;
  }));
  while (root()->viewControllers().size() > 1) back();

  // ---- Inviting a friend from the settings, by text message ----
  tapTab(2);
  pause(1);
  auto item = root()->navigationBar()->topItem() ? root()->navigationBar()->topItem()->rightBarButtonItem() : nullptr;
  ASSERT_TRUE(item && item->customView());
  tapCentre(*item->customView());
  auto settings = waitForTop<QVMainSettingsViewController>();
  ASSERT_TRUE(settings);
  long inviteRow = -1;
  for (uint64_t i = 0; i < settings->rows().cellItemsCount(); ++i) {
    auto row = std::dynamic_pointer_cast<QVDefaultCellItem>(settings->rows().cellItemForRow(i));
    if (row && row->titleString() == std::optional<std::string>("查找和邀请好友")) inviteRow = long(i);
  }
  ASSERT_GE(inviteRow, 0);
  {
    const ui::Rect r = rowOnScreen(settings->tableView(), inviteRow);
    driver->tap({r.midX(), r.midY()});
  }
  auto invite = waitForTop<QVInviteFriendsRootViewController>();
  ASSERT_TRUE(invite) << "the settings' row opens the invitations";
  auto list = std::dynamic_pointer_cast<QVInviteMobileFriendsViewController>(invite->visibleInviteList());
  ASSERT_TRUE(list);
  std::shared_ptr<QVAddressbookPersonCellItem> xiaoming;
  ASSERT_TRUE(waitFor([&] {
    for (const auto& row : list->rows())
      if (auto c = std::dynamic_pointer_cast<QVAddressbookPersonCellItem>(row); c && c->contact()->name() == "小明")
        xiaoming = c;
    return xiaoming != nullptr;
  })) << "the address book's friend among those to invite";
  pause(1);
  shot("invite");
  EXPECT_EQ(invite->inviteButtonItem()->title(), "邀请(0)");
  {
    const long index = static_cast<long>(list->rows().rowIndexForCellItem(xiaoming));
    const ui::Rect r = rowOnScreen(list->tableView(), index);
    driver->tap({r.midX(), r.midY()});
    pause(0.5);
    EXPECT_TRUE(xiaoming->ticked());
    EXPECT_GT(
        render().countWhere({r.maxX() - 50, r.minY(), 50, r.height()},
                            [](uint32_t c) { return px::red(c) > 180 && px::green(c) < 110 && px::blue(c) < 110; }),
        100u)
        << "the red tick";
  }
  EXPECT_EQ(invite->inviteButtonItem()->title(), "邀请(1)");
  ASSERT_NO_FATAL_FAILURE(tapRightBarButton(root()));
  std::shared_ptr<ui::MessageComposeViewController> composer;
  ASSERT_TRUE(waitFor([&] { return (composer = ui::MessageComposeViewController::shownComposer()) != nullptr; }, 10))
      << "the text message to the friend";
  EXPECT_EQ(composer->recipients(), (std::vector<std::string>{"137 3333 4444"}))
      << "the number as the address book has it";
  pause(0.5);
  shot("invite-message");
  composer->finishWithResult(ui::MessageComposeResult::Sent);
  ASSERT_TRUE(waitFor([&] {
    return one("SELECT invitee FROM invites WHERE network='mobile' AND user_id=" + me) == "13733334444";
  })) << service_->log();
  EXPECT_EQ(invite->inviteButtonItem()->title(), "邀请(0)");
  svc::AddressBook::resetForTesting();
  ui::MessageComposeViewController::resetForTesting();
}

}  // namespace
