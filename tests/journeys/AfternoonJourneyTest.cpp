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
//   the red voice button drawn at the top of the comments, a tap on it heard);
// - the hottest channel found by its name in the search and checked in on (the
//   service's check-in, the result card drawn, the bar checked in), then a
//   friend from the address book invited by text message from the settings
//   (the red tick, the message to the friend's number, the service's record);
// - publishing with the client killed while its upload hangs (the walk up to
//   "发布" runs in a child process of this program, which kills itself with
//   the service stopped): launched again on the same home folder, still signed
//   in, the post is the drafts box's one row (its photo and caption drawn);
//   reopened on the send screen with its title, caption, channel and 3 s
//   recording, it is sent and the service holds it.
// - a post recorded with a sound choice from the record screen's strip: an
//   effect previewed, then a background loop in its place (fetched from the
//   service), the post sent with it (the service's sound is the take over the
//   loop).
#include <signal.h>

#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "Class/Controllers/Channels/JXTrackResultViewManager.h"
#include "Class/Controllers/Channels/QVNewTagFeatureViewController.h"
#include "Class/Controllers/Channels/QVNewTagHeaderCell.h"
#include "Class/Controllers/Discovery/QVSearchTagsResultViewController.h"
#include "Class/Controllers/PostDetail/QVAudioCommentButton.h"
#include "Class/Controllers/PostDetail/QVCommentCell.h"
#include "Class/Controllers/PostDetail/QVCommentCellItem.h"
#include "Class/Controllers/Publish/QVDraftFeedCellItem.h"
#include "Class/Controllers/Publish/QVPublishProgressItem.h"
#include "Class/Controllers/Publish/JXPublishIndexTopCell.h"
#include "Class/Controllers/Publish/QVDraftboxViewController.h"
#include "Class/Controllers/Publish/QVPublishPlayer.h"
#include "Class/Controllers/Publish/QVFilterSwitchView.h"
#include "Class/Controllers/Publish/QVFilterListView.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "QVCore/VyCore/Core/Database/WaitingPost.h"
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
#include "Platform/Foundation/BoxedValue.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/ResetHooks.h"
#include "tests/journeys/JourneyFixture.h"
#include "tests/support/ServiceFront.h"
#include "tests/support/client/DrawnToast.h"

namespace {

using testsupport::ScreenPicture;
namespace px = testsupport::pixels;

class AfternoonJourney : public journeytest::Journey {
 protected:
  void SetUp() override {
    Journey::SetUp();
    me = one("SELECT id FROM users WHERE mobile='13800000001'");
    ASSERT_FALSE(me.empty());
  }
  // Launched and signed in with the first demo number, on the home tab.
  void launchSignedIn() {
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(waitFor([&] { return tabs() != nullptr; }, 30));
    ASSERT_NO_FATAL_FAILURE(answerRatingPrompt());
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
      for (const auto& v : cell->contentView()->subviews())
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
  ASSERT_NO_FATAL_FAILURE(tapRightBarButton(compose->navigationController()));
  ASSERT_TRUE(waitFor([&] { return count("SELECT COUNT(*) FROM shares WHERE user_id=" + me) == sharesBefore + 1; }))
      << service_->log();
  EXPECT_EQ(
      one("SELECT network || '|' || kind || '|' || item FROM shares WHERE user_id=" + me + " ORDER BY id DESC LIMIT 1"),
      "sina|post|" + postId);
  EXPECT_EQ(one("SELECT message FROM shares WHERE user_id=" + me + " ORDER BY id DESC LIMIT 1"), message);
  ASSERT_TRUE(waitFor([&] { return presented<QVShareViewController>() == nullptr; })) << "the compose screen closes";
  EXPECT_TRUE(testsupport::toastReads(*delegate->window(), "分享成功"));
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
  // The recorder goes on for 0.5 s after the finger lifts and stops 0.1 s
  // later, so a 3.0 s hold keeps about 3.5 s of sound: 3 or 4 whole seconds.
  const long seconds = std::stol(stored.substr(stored.find('|') + 1));
  EXPECT_GE(seconds, 3);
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
  // A tap where the button is drawn plays the comment: the service's MP3 of
  // the 330 Hz voice is heard.
  double buttonLeft = -1;
  for (double x = commentsArea.x(); x < commentsArea.maxX() && buttonLeft < 0; x += 1)
    if (picture.countWhere({x, buttonTop, 1, 28}, signalRed) > 20) buttonLeft = x;
  ASSERT_GE(buttonLeft, 0);
  const size_t heardBefore = sink->samples().size();
  driver->tap({buttonLeft + 20, buttonTop + 14});
  ASSERT_TRUE(waitFor(
      [&] {
        return QVTFeedPlayer::getInstance()->playerPlayStateWithObject(*voiceRow->playingObject()) ==
               int(kQVPlayerStatePlaying);
      },
      20))
      << "state " << QVTFeedPlayer::getInstance()->playerPlayStateWithObject(*voiceRow->playingObject());
  pause(2);
  shot("voice-comment-playing");
  const std::vector<int16_t> heard(sink->samples().begin() + long(heardBefore), sink->samples().end());
  ASSERT_GT(heard.size(), size_t(44100 * 2)) << "a second of the voice, two channels";
  // Upward zero crossings of the left channel over the last second heard.
  long crossings = 0;
  for (size_t i = heard.size() - 44100 * 2 + 2; i < heard.size(); i += 2)
    if (heard[i - 2] < 0 && heard[i] >= 0) ++crossings;
  EXPECT_NEAR(crossings, 330, 6);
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
  auto search = openSearchFromChannels();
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

// ---- Killed while publishing ----
//
// The child (this program, one test, started by the parent with its home and
// service) signs in, records, picks the photo, writes the words, stops the
// service and sends: with the upload hanging it kills itself, as the system
// kills an app, nothing shut down in order. The parent then launches the
// client on the same home folder.
// ---- Publishing with a sound choice ----

// Beeps at the microphone: 440 Hz for 0.2 s, then 0.2 s of silence.
int16_t beeps(int64_t frame, uint32_t) {
  if ((frame / 3200) % 2 == 1) return 0;
  return static_cast<int16_t>(std::lround(9000 * std::sin(2 * M_PI * 440 * double(frame) / 16000)));
}

// How much sound fills the beeps' silences: the mean level of the quietest
// third of 10 ms windows over that of the loudest third (about 0 for the
// plain beeps). The first channel of interleaved samples.
double gapsFilled(const std::vector<int16_t>& samples, size_t channels, size_t rate) {
  const size_t window = rate / 100 * channels;
  std::vector<double> levels;
  for (size_t at = 0; at + window <= samples.size(); at += window) {
    double sum = 0;
    for (size_t i = at; i < at + window; i += channels) sum += double(samples[i]) * samples[i];
    levels.push_back(std::sqrt(sum / double(window / channels)));
  }
  if (levels.size() < 30) return -1;
  std::sort(levels.begin(), levels.end());
  const size_t third = levels.size() / 3;
  double quiet = 0, loud = 0;
  for (size_t i = 0; i < third; ++i) {
    quiet += levels[i];
    loud += levels[levels.size() - 1 - i];
  }
  return loud > 0 ? quiet / loud : -1;
}

// A sound file decoded by FFmpeg: mono 16-bit samples at 16 kHz.
std::vector<int16_t> decodedByFfmpeg(const std::string& path) {
  testsupport::TempDir dir;
  if (testsupport::runCommand("ffmpeg -v error -i '" + path + "' -ac 1 -ar 16000 -f s16le '" + dir.file("pcm") + "'") !=
      0)
    return {};
  std::ifstream in(dir.file("pcm"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> out(bytes.size() / 2);
  std::memcpy(out.data(), bytes.data(), out.size() * 2);
  return out;
}

// The strip's switch of a sound choice on the record screen, turned into view.
std::shared_ptr<QVFilterSwitchView> soundChoice(JXPublishRecordViewController& record, const std::string& name) {
  auto strip = record.filterListView();
  const long index = strip ? strip->filterViewIndexWithFilterName(name) : -1;
  if (index < 0) return nullptr;
  strip->scrollToFilterIndex(static_cast<size_t>(index), false);
  strip->layoutIfNeeded();
  return strip->filterSwitchViews()[static_cast<size_t>(index)];
}

// A 3 s take of beeps on the record screen; from its strip of sound choices an
// effect ("Stage", an echo) is chosen, marked and heard at once in the
// preview, then a background loop ("Happy", fetched from the service) in its
// place, marked and heard; with a photo, a title, a caption and a channel the
// post is sent, and the service's sound is the take mixed over the loop: the
// beeps' silences filled, where the plain take has none.
TEST_F(AfternoonJourney, APostRecordedWithAnEffectPreviewedThenWithABackgroundLoop) {
  testsupport::TempDir pictures;
  ASSERT_EQ(testsupport::runCommand("convert -size 1200x900 gradient:'#0a6040'-'#e0e070' -quality 92 '" +
                                    pictures.file("meadow.jpg") + "'"),
            0);
  svc::PhotoLibrary::setFolder(pictures.path());
  media::AudioHardware::shared().setInputDevice(std::make_shared<media::VirtualMicrophone>(16000, 1, beeps));
  const std::string channel = one("SELECT name FROM tags ORDER BY id LIMIT 1");
  const long postsBefore = count("SELECT COUNT(*) FROM posts WHERE user_id=" + me);
  ASSERT_NO_FATAL_FAILURE(launchSignedIn());
  auto signalRed = [](uint32_t c) { return px::red(c) > 180 && px::green(c) < 110 && px::blue(c) < 110; };

  // ---- A take of beeps; the strip of sound choices ----
  auto record = openRecordFromPublishTab();
  ASSERT_TRUE(record) << "the publish tab opens publishing and its record screen";
  const auto job = JXPublishManager::getInstance()->publishIndexViewController()->postSession();
  recordTake(*record, 3.0);
  ASSERT_TRUE(record->filterListView()) << "the sound choices after a kept take";
  ASSERT_TRUE(job->audioFilterItem());
  EXPECT_EQ(job->audioFilterItem()->btnText(), std::optional<std::string>("Original"));
  const double takeSeconds = job->audioFilterItem()->audioDuration();
  EXPECT_NEAR(takeSeconds, 3.0, 0.2);
  const double plainTake = gapsFilled(decodedByFfmpeg(record->audioPath()), 1, 16000);
  EXPECT_GE(plainTake, 0);
  EXPECT_LT(plainTake, 0.02) << "the beeps' silences are silent in the take";
  shot("sound-choices");

  // What the preview played from `from` on, once it ended, without the silence around it.
  auto previewHeard = [&](size_t from) {
    waitFor([&] { return record->player() && record->player()->isPlaying(); }, 10);
    waitFor([&] { return !record->player() || !record->player()->isPlaying(); }, 60);
    pause(0.5);
    const auto& all = sink->samples();
    size_t first = from, last = all.size();
    while (first < last && all[first] == 0) ++first;
    while (last > first && all[last - 1] == 0) --last;
    first -= first % 2;
    return gapsFilled(std::vector<int16_t>(all.begin() + long(first), all.begin() + long(last)), 2, 44100);
  };

  // ---- An effect: chosen, marked, heard at once ----
  size_t from = sink->samples().size();
  auto stage = soundChoice(*record, "Stage");
  ASSERT_TRUE(stage);
  tapCentre(*stage);
  host.settle();
  EXPECT_EQ(job->audioFilterItem()->btnText(), std::optional<std::string>("Stage"));
  {
    auto picture = shot("effect-chosen");
    EXPECT_GT(picture.countWhere(stage->convertRectToView(stage->bounds(), nullptr), signalRed), 150u)
        << "Stage is marked";
  }
  const double stageHeard = previewHeard(from);
  EXPECT_GT(stageHeard, 0.1) << "the echo fills the silences";

  // ---- Then a background loop in its place: fetched, chosen, marked, heard ----
  from = sink->samples().size();
  auto happy = soundChoice(*record, "Happy");
  ASSERT_TRUE(happy);
  tapCentre(*happy);
  ASSERT_TRUE(waitFor([&] { return !record->downloadingFilter(); }, 60)) << service_->log();
  host.settle();
  EXPECT_EQ(job->audioFilterItem()->btnText(), std::optional<std::string>("Happy"));
  EXPECT_NE(service_->log().find("GET /lib/audio/happy.caf"), std::string::npos);
  {
    happy = soundChoice(*record, "Happy");
    auto picture = shot("loop-chosen");
    EXPECT_GT(picture.countWhere(happy->convertRectToView(happy->bounds(), nullptr), signalRed), 150u)
        << "Happy is marked";
  }
  {
    stage = soundChoice(*record, "Stage");
    auto picture = shot("loop-chosen-stage-unmarked");
    EXPECT_LT(picture.countWhere(stage->convertRectToView(stage->bounds(), nullptr), signalRed), 10u)
        << "Stage no longer";
  }
  const double happyHeard = previewHeard(from);
  EXPECT_GT(happyHeard, 0.1) << "the loop fills the silences";

  // ---- A photo, a title, a caption, a channel; sent ----
  tapCentre(*record->doneButon());
  std::shared_ptr<JXPublishCameraViewController> cover;
  ASSERT_TRUE(waitFor(
      [&] { return (cover = std::dynamic_pointer_cast<JXPublishCameraViewController>(publishFlowTop())) != nullptr; }));
  pause(1);
  ASSERT_NO_FATAL_FAILURE(pickCoverFromLibrary(*cover, *job));
  tapCentre(*cover->doneButon());
  std::shared_ptr<JXPublishShareViewController> send;
  ASSERT_TRUE(waitFor(
      [&] { return (send = std::dynamic_pointer_cast<JXPublishShareViewController>(publishFlowTop())) != nullptr; }));
  pause(1);
  tapCentre(*send->shareView()->postTitleView());
  ASSERT_TRUE(driver->typeText("草地"));
  tapCentre(*send->shareView()->contentTextField());
  ASSERT_TRUE(driver->typeText("嘀嘀声和音乐"));
  tapPublishFlowBar(true);
  EXPECT_TRUE(testsupport::alertSays(*delegate->window(), "给Ruxi添加频道",
                                     "添加频道后，会有更多人看到你的Ruxi，还可能会被小编推荐哦", {"取消", "确定"}))
      << "a channel is asked for";
  ASSERT_TRUE(testsupport::tapAlertButton(*delegate->window(), *driver, "确定"));
  ASSERT_TRUE(waitFor([&] { return publishFlowTop() == send->channelAddRootViewController(); }));
  pause(1);
  send->channelAddRootViewController()->tokenFieldView()->tokenField()->insertText(channel + ",");
  tapPublishFlowBar(true);
  ASSERT_TRUE(waitFor([&] { return publishFlowTop() == send; }));
  pause(1);
  tapPublishFlowBar(true);
  ASSERT_TRUE(waitFor([&] { return publishFlow() == nullptr; })) << "publishing closes the flow";
  ASSERT_TRUE(waitFor([&] { return count("SELECT COUNT(*) FROM posts WHERE user_id=" + me) == postsBefore + 1; }, 120))
      << service_->log();
  svc::PhotoLibrary::setFolder("");

  // ---- The service's sound: the take over the loop ----
  const std::string newPost = one("SELECT MAX(id) FROM posts WHERE user_id=" + me);
  EXPECT_EQ(one("SELECT title FROM posts WHERE id=" + newPost), "草地");
  const std::string stored =
      service_->dataDir() + "/" + one("SELECT m.path FROM posts p JOIN media m ON m.key=p.audio WHERE p.id=" + newPost);
  std::string duration;
  ASSERT_EQ(
      testsupport::runCommand("ffprobe -v error -show_entries format=duration -of csv=p=0 '" + stored + "'", &duration),
      0);
  const double storedFilled = gapsFilled(decodedByFfmpeg(stored), 1, 16000);
  std::printf(
      "journey: the loop post's sound %.2f s, silences filled %.3f (take %.3f; previews: Stage %.3f, Happy %.3f)\n",
      std::stod(duration), storedFilled, plainTake, stageHeard, happyHeard);
  EXPECT_NEAR(std::stod(duration), takeSeconds, 0.5);
  EXPECT_GT(storedFilled, 0.1) << "the loop under the beeps, not the plain take";
}

class PublishKilled : public journeytest::Journey {
 protected:
  static constexpr const char* kTitle = "晚霞";
  static constexpr const char* kCaption = "傍晚的海边，风很大";
  static constexpr const char* kPostPath = "/api/v1/post";

  // Runs the walk up to "发布" in a child process on this test's home, which
  // kills itself (the service stopped, or with `holdAnswer` its answer to the
  // post held); the service runs again afterwards.
  void publishInAChildUntilKilled(const std::string& channel, bool holdAnswer) {
    testsupport::TempDir pictures;
    ASSERT_EQ(testsupport::runCommand("convert -size 1200x900 gradient:'#1030e0'-'#f08010' -quality 92 '" +
                                      pictures.file("evening.jpg") + "'"),
              0);
    // The same program runs the child's part.
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    std::string childLog;
    const int status = testsupport::runCommand(
        std::string(holdAnswer ? "RUXI_JOURNEY_HOLD_ANSWER=1 " : "") + "RUXI_JOURNEY_CHILD_HOME='" +
            fnd::AppHome::root() + "' RUXI_JOURNEY_SERVICE_PORT=" + std::to_string(service_->httpPort()) +
            " RUXI_JOURNEY_SERVICE_PID=" + std::to_string(service_->pid()) + " RUXI_JOURNEY_PICTURES='" +
            pictures.path() + "' RUXI_JOURNEY_CHANNEL='" + channel + "' '" + self +
            "' --gtest_also_run_disabled_tests --gtest_filter=PublishKilled.DISABLED_PublishesUntilTheProcessIsKilled "
            "2>&1",
        &childLog);
    ::kill(service_->pid(), SIGCONT);
    ASSERT_NE(childLog.find("journey: the client dies mid-publish"), std::string::npos) << status << "\n" << childLog;
    ASSERT_NE(status, 0) << "killed";
  }
  // The client launched again on this home, as a new process (nothing this
  // one read of the home before the child wrote it): still signed in as `me`.
  void relaunchOnThisHome(const std::string& me) {
    const std::string phone = fnd::AppHome::root();
    fnd::runResetHooks();
    fnd::AppHome::setRoot(phone);
    fnd::UserDefaults::resetStandardForTesting();
    net::Reachability::forceStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    ASSERT_NO_FATAL_FAILURE(Journey::SetUp());
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_TRUE(waitFor([&] { return tabs() != nullptr; }, 30));
    pause(2);
    ASSERT_TRUE(QVLoginManager::getInstance()->isLoggedIn()) << "still signed in";
    ASSERT_EQ(WSQVAccountItem::getInstance()->uid(), me);
  }
  // The publish home's 草稿箱 with its one draft.
  void openTheOneDraft(std::shared_ptr<QVDraftboxViewController>& box, std::shared_ptr<QVDraftFeedCellItem>& draft) {
    tapTab(1);
    ASSERT_TRUE(waitFor([&] { return publishFlow() != nullptr; })) << "the publish tab";
    pause(1);
    auto publishHome = JXPublishManager::getInstance()->publishIndexViewController();
    ASSERT_TRUE(publishHome->topCell());
    shot("publish-home-after-relaunch");
    tapCentre(*publishHome->topCell()->draftButton());
    box = waitForTop<QVDraftboxViewController>();
    ASSERT_TRUE(box) << "the publish home's 草稿箱";
    ASSERT_TRUE(waitFor([&] {
      for (uint64_t i = 0; i < box->rows().cellItemsCount(); ++i)
        if (auto row = std::dynamic_pointer_cast<QVDraftFeedCellItem>(box->rows().cellItemForRow(i))) draft = row;
      return draft != nullptr;
    })) << "the interrupted post is a draft";
    EXPECT_EQ(box->rows().objectsOfClass<QVPostFeedItem>().size(), 1u) << "one draft";
    pause(1);
  }
  // The draft reopened on the send screen.
  std::shared_ptr<JXPublishShareViewController> reopen(QVDraftboxViewController& box,
                                                       const std::shared_ptr<QVDraftFeedCellItem>& draft) {
    const ui::Rect r = rowOnScreen(box.tableView(), static_cast<long>(box.rows().rowIndexForCellItem(draft)));
    driver->tap({r.midX(), r.y() + 40});
    std::shared_ptr<JXPublishShareViewController> send;
    waitFor(
        [&] { return (send = std::dynamic_pointer_cast<JXPublishShareViewController>(publishFlowTop())) != nullptr; });
    pause(1);
    return send;
  }
};

TEST_F(PublishKilled, DISABLED_PublishesUntilTheProcessIsKilled) {
  ASSERT_TRUE(childHome()) << "run by PublishKilled.TheInterruptedPostWaitsInTheDraftsBoxAndIsSentFromThere";
  svc::PhotoLibrary::setFolder(std::getenv("RUXI_JOURNEY_PICTURES"));
  media::AudioHardware::shared().setInputDevice(
      std::make_shared<media::VirtualMicrophone>(16000, 1, [](int64_t frame, uint32_t) {
        return static_cast<int16_t>(std::lround(9000 * std::sin(2 * M_PI * 440 * double(frame) / 16000)));
      }));
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_TRUE(waitFor([&] { return tabs() != nullptr; }, 30));
  ASSERT_NO_FATAL_FAILURE(answerRatingPrompt());
  pause(2);
  ASSERT_NO_FATAL_FAILURE(signInFromOwnTab("13800000001"));

  // The publish tab: a 3 s voice, the library's photo, a title, a caption, a channel.
  auto record = openRecordFromPublishTab();
  ASSERT_TRUE(record);
  auto publishHome = JXPublishManager::getInstance()->publishIndexViewController();
  recordTake(*record, 3.0);
  tapCentre(*record->doneButon());
  std::shared_ptr<JXPublishCameraViewController> cover;
  ASSERT_TRUE(waitFor(
      [&] { return (cover = std::dynamic_pointer_cast<JXPublishCameraViewController>(publishFlowTop())) != nullptr; }));
  pause(1);
  ASSERT_NO_FATAL_FAILURE(pickCoverFromLibrary(*cover, *publishHome->postSession()));
  tapCentre(*cover->doneButon());
  std::shared_ptr<JXPublishShareViewController> send;
  ASSERT_TRUE(waitFor(
      [&] { return (send = std::dynamic_pointer_cast<JXPublishShareViewController>(publishFlowTop())) != nullptr; }));
  pause(1);
  tapCentre(*send->shareView()->postTitleView());
  ASSERT_TRUE(driver->typeText(kTitle));
  tapCentre(*send->shareView()->contentTextField());
  ASSERT_TRUE(driver->typeText(kCaption));
  tapPublishFlowBar(true);
  EXPECT_TRUE(testsupport::alertSays(*delegate->window(), "给Ruxi添加频道",
                                     "添加频道后，会有更多人看到你的Ruxi，还可能会被小编推荐哦", {"取消", "确定"}))
      << "a channel is asked for";
  ASSERT_TRUE(testsupport::tapAlertButton(*delegate->window(), *driver, "确定"));
  ASSERT_TRUE(waitFor([&] { return publishFlowTop() == send->channelAddRootViewController(); }));
  pause(1);
  send->channelAddRootViewController()->tokenFieldView()->tokenField()->insertText(
      std::string(std::getenv("RUXI_JOURNEY_CHANNEL")) + ",");
  tapPublishFlowBar(true);
  ASSERT_TRUE(waitFor([&] { return publishFlowTop() == send; }));
  pause(1);

  // The service stops answering; "发布"; the upload hangs and the client dies.
  // Or else the service stores the post and its answer is held on the way
  // back when the client dies.
  std::unique_ptr<testsupport::ServiceFront> front;
  if (std::getenv("RUXI_JOURNEY_HOLD_ANSWER")) {
    front = std::make_unique<testsupport::ServiceFront>(std::atoi(std::getenv("RUXI_JOURNEY_SERVICE_PORT")));
    front->setFault("POST", kPostPath, testsupport::ServiceFront::Fault::kHeldAfterService);
    setWSURLStringHost(front->host());
  } else {
    ASSERT_EQ(::kill(static_cast<pid_t>(std::atol(std::getenv("RUXI_JOURNEY_SERVICE_PID"))), SIGSTOP), 0);
  }
  tapPublishFlowBar(true);
  ASSERT_TRUE(waitFor([&] { return publishFlow() == nullptr; })) << "publishing closes the flow";
  ASSERT_TRUE(waitFor([&] {
    for (const auto& row : DatabaseManager::getInstance()->waitingPosts())
      if (row->committed().boolValue()) return true;
    return false;
  })) << "the job stored as being sent";
  if (front) {
    ASSERT_TRUE(waitFor([&] { return front->served(kPostPath) == 1; }, 120)) << "the service holds the post";
  } else {
    pause(1);
  }
  std::printf("journey: the client dies mid-publish\n");
  std::fflush(stdout);
  ::kill(::getpid(), SIGKILL);
}

TEST_F(PublishKilled, TheInterruptedPostWaitsInTheDraftsBoxAndIsSentFromThere) {
  const std::string me = one("SELECT id FROM users WHERE mobile='13800000001'");
  const std::string channel = one("SELECT name FROM tags ORDER BY id LIMIT 1");
  const long postsBefore = count("SELECT COUNT(*) FROM posts WHERE user_id=" + me);
  ASSERT_NO_FATAL_FAILURE(publishInAChildUntilKilled(channel, false));
  EXPECT_EQ(count("SELECT COUNT(*) FROM posts WHERE user_id=" + me), postsBefore) << "not published";

  // ---- Launched again on the same home: the post waits in the drafts box ----
  ASSERT_NO_FATAL_FAILURE(relaunchOnThisHome(me));
  std::shared_ptr<QVDraftboxViewController> box;
  std::shared_ptr<QVDraftFeedCellItem> draft;
  ASSERT_NO_FATAL_FAILURE(openTheOneDraft(box, draft));
  {
    auto picture = shot("drafts-box");
    EXPECT_EQ(box->title(), "草稿箱");
    // The draft's row shows its photo (the blue-to-orange evening).
    EXPECT_GT(picture.countWhere({0, 64, 375, 400}, [](uint32_t p) { return px::isColourful(p); }), 4000u);
  }
  auto post = draft->as<QVPostFeedItem>() ? draft->as<QVPostFeedItem>()->postItem() : nullptr;
  ASSERT_TRUE(post);
  EXPECT_EQ(post->caption().value_or(""), kCaption);

  // ---- Reopened: every word, the photo and the sound are there; sent ----
  auto send = reopen(*box, draft);
  ASSERT_TRUE(send) << "the draft reopens on the send screen";
  shot("draft-reopened");
  EXPECT_EQ(send->shareView()->postTitleView()->text(), kTitle);
  EXPECT_EQ(send->contentText().value_or(""), kCaption);
  EXPECT_EQ(send->shareView()->tags(), std::vector<std::string>{channel});
  const auto job = JXPublishManager::getInstance()->publishIndexViewController()->postSession();
  ASSERT_TRUE(job->audioFilterItem());
  EXPECT_NEAR(job->audioFilterItem()->audioDuration(), 3.0, 0.2) << "the recording";
  tapPublishFlowBar(true);
  ASSERT_TRUE(waitFor([&] { return publishFlow() == nullptr; })) << "publishing closes the flow";
  ASSERT_TRUE(waitFor([&] { return count("SELECT COUNT(*) FROM posts WHERE user_id=" + me) == postsBefore + 1; }, 120))
      << service_->log();
  const std::string newPost = one("SELECT MAX(id) FROM posts WHERE user_id=" + me);
  EXPECT_EQ(one("SELECT title FROM posts WHERE id=" + newPost), kTitle);
  EXPECT_EQ(one("SELECT caption FROM posts WHERE id=" + newPost), kCaption);
  EXPECT_EQ(one("SELECT t.name FROM post_tags pt JOIN tags t ON t.id=pt.tag_id WHERE pt.post_id=" + newPost), channel);
  const long seconds = count("SELECT audio_length FROM posts WHERE id=" + newPost);
  EXPECT_GE(seconds, 2);
  EXPECT_LE(seconds, 4);
  // The drafts box is empty again.
  ASSERT_TRUE(waitFor([&] { return DatabaseManager::getInstance()->waitingPostDrafts().empty(); }));
  svc::PhotoLibrary::setFolder("");
}

// The same walk, but the service stores the post and its answer is held on
// the way back when the client is killed. Launched again, the post waits in
// the drafts box; sent from there, the client first reads the person's newest
// posts, finds it and sends nothing more: the service holds the one post, and
// the drafts box is empty again.
TEST_F(PublishKilled, APostStoredWhileItsAnswerWasHeldIsNotSentTwiceAfterTheRelaunch) {
  const std::string me = one("SELECT id FROM users WHERE mobile='13800000001'");
  const std::string channel = one("SELECT name FROM tags ORDER BY id LIMIT 1");
  const long postsBefore = count("SELECT COUNT(*) FROM posts WHERE user_id=" + me);
  ASSERT_NO_FATAL_FAILURE(publishInAChildUntilKilled(channel, true));
  ASSERT_EQ(count("SELECT COUNT(*) FROM posts WHERE user_id=" + me), postsBefore + 1) << "the service holds it";
  const std::string stored = one("SELECT MAX(id) FROM posts WHERE user_id=" + me);
  EXPECT_EQ(one("SELECT title FROM posts WHERE id=" + stored), kTitle);

  ASSERT_NO_FATAL_FAILURE(relaunchOnThisHome(me));
  // When the kill came before the job was stored as a draft, nothing waits after the relaunch:
  // the post is the service's one copy and nothing is sent again.
  if (auto db = DatabaseManager::getInstance(); db->waitingPostDrafts().empty()) {
    EXPECT_TRUE(waitFor([&] { return db->committingWaitingPosts().empty(); }, 120)) << "nothing being sent";
    EXPECT_EQ(count("SELECT COUNT(*) FROM posts WHERE user_id=" + me), postsBefore + 1) << "one post at the service";
    svc::PhotoLibrary::setFolder("");
    return;
  }
  std::shared_ptr<QVDraftboxViewController> box;
  std::shared_ptr<QVDraftFeedCellItem> draft;
  ASSERT_NO_FATAL_FAILURE(openTheOneDraft(box, draft));
  auto send = reopen(*box, draft);
  ASSERT_TRUE(send) << "the draft reopens on the send screen";
  EXPECT_EQ(send->shareView()->postTitleView()->text(), kTitle);
  // The job's success names the post it ended with.
  std::string published;
  auto heard =
      fnd::NotificationCenter::defaultCenter().observe(kQVSendFeedSuccessNotification, [&](const fnd::Notification& n) {
        fnd::Value info = fnd::BoxedValue::unbox(n.object);
        if (auto item = fnd::objectCast<QVPublishProgressItem>(info["progressItem"].object()))
          published = item->qvId().value_or("?");
      });
  tapPublishFlowBar(true);
  ASSERT_TRUE(waitFor([&] { return publishFlow() == nullptr; })) << "publishing closes the flow";
  ASSERT_TRUE(waitFor([&] { return !published.empty(); }, 120)) << "the job ends as sent";
  EXPECT_EQ(published, stored) << "the post the service already held";
  EXPECT_TRUE(waitFor([&] {
    auto db = DatabaseManager::getInstance();
    return db->waitingPostDrafts().empty() && db->committingWaitingPosts().empty();
  })) << "no draft left, nothing being sent";
  EXPECT_EQ(count("SELECT COUNT(*) FROM posts WHERE user_id=" + me), postsBefore + 1) << "one post at the service";
  svc::PhotoLibrary::setFolder("");
}

}  // namespace
