// A person's day with the client, walked end to end against the local service:
// the application is launched as the program launches it (the delegate's
// window over the splash, then the main tabs) and from there every step goes
// by taps and typing on that window, as a person goes; what the person sees is
// checked on the screen (texts, rows, pixels where the look matters) and what
// the service stored in its database.
//
// The day: the featured page at launch; signing in from the own tab; the
// followed timeline; playing a card until the next card's post follows; liking
// someone's post; writing a comment on its screen; sending it a gift from its
// menu (the balance follows); caching it for offline listening; finding the
// second demo account by search, following it and writing to it, the other
// account reading the message at the service; the cached post played from the
// own tab's cache with the network cut; publishing from the publish tab (a
// voice from the microphone, a photo from the library through the cropper, a
// title, a caption mentioning the person followed that day, a channel), the
// post at the top of the followed timeline and among the own posts; the
// settings: clearing the cache and signing out; then signing in with each of
// the three outside test accounts from the login's buttons (the microblog's
// authorisation page, QQ, WeChat) and out again from the settings.
#include "tests/journeys/JourneyFixture.h"
#include "tests/support/client/DrawnToast.h"

namespace {

using testsupport::ScreenPicture;
namespace px = testsupport::pixels;

class DayJourney : public journeytest::Journey {};

TEST_F(DayJourney, FromLaunchToSignOut) {
  const std::string me = one("SELECT id FROM users WHERE mobile='13800000001'");
  const std::string friendId = one("SELECT id FROM users WHERE mobile='13800000002'");
  const std::string friendName = one("SELECT name FROM users WHERE id=" + friendId);
  ASSERT_FALSE(me.empty());
  ASSERT_FALSE(friendName.empty());
  // This morning the first demo account does not follow the second yet.
  ASSERT_TRUE(service_->execute("DELETE FROM follows WHERE follower=" + me + " AND followee=" + friendId));

  // ---- Launch: the splash hands over to the main tabs on the featured page ----
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_TRUE(waitFor([&] { return tabs() != nullptr; }, 30)) << "the splash hands over to the main tabs";
  // A fresh installation: the rating prompt comes first, and is put off.
  ASSERT_NO_FATAL_FAILURE(answerRatingPrompt());
  ASSERT_TRUE(home());
  pause(3);
  {
    auto picture = shot("featured");
    EXPECT_EQ(tabs()->currentTabIndex(), 0);
    // Photos of the featured tiles below the banner, and the tab bar's red publish disc.
    EXPECT_GT(picture.countWhere({0, 254, 375, 350}, [](uint32_t p) { return px::isColourful(p); }), 2u * 70 * 70);
    uint32_t publish = picture.rgbaAt({175, 630});
    EXPECT_GT(px::red(publish), 190);
    EXPECT_LT(px::green(publish), 110);
  }

  // ---- Signing in from the own tab's placeholder ----
  tapTab(2);
  std::shared_ptr<QVMyProfileViewController> own;
  ASSERT_TRUE(waitFor([&] {
    own = std::dynamic_pointer_cast<QVMyProfileViewController>(tabs()->currentChildViewController());
    return own && own->needLoginIntrolView() && own->needLoginIntrolView()->window();
  }));
  shot("own-tab-signed-out");
  tapCentre(*own->needLoginIntrolView()->loginButton());
  std::shared_ptr<QVLoginHomeViewController> login;
  ASSERT_TRUE(waitFor([&] {
    auto nav = QVCheckLoginManager::getInstance()->currentNavController();
    login = nav && !nav->viewControllers().empty()
                ? std::dynamic_pointer_cast<QVLoginHomeViewController>(nav->viewControllers().front())
                : nullptr;
    return login && login->view()->window();
  }));
  pause(0.5);
  tapCentre(*login->userNameTextField());
  ASSERT_TRUE(driver->typeText("13800000001"));
  tapCentre(*login->passwordTextField());
  ASSERT_TRUE(driver->typeText("ruxi2026"));
  shot("login-typed");
  tapCentre(*login->loginButton());
  ASSERT_TRUE(waitFor([&] { return QVLoginManager::getInstance()->isLoggedIn() && !login->view()->window(); }, 120));
  EXPECT_EQ(WSQVAccountItem::getInstance()->uid(), me);
  ASSERT_TRUE(waitFor([&] { return !own->needLoginIntrolView() || !own->needLoginIntrolView()->window(); }));
  pause(1);
  shot("own-tab-signed-in");

  // ---- The followed timeline ----
  tapTab(0);
  pause(0.5);
  home()->switchToTypeAnimated(JXPublishIndexViewController::kFollowedTimelinePage, false);
  auto followed = std::dynamic_pointer_cast<QVTimelinePostViewController>(
      home()->viewControllerForIndex(JXPublishIndexViewController::kFollowedTimelinePage));
  ASSERT_TRUE(followed);
  ASSERT_TRUE(waitFor([&] { return followed->currentPostCount() >= 3; })) << service_->log();
  pause(2);
  {
    auto picture = shot("followed-timeline");
    EXPECT_GT(picture.countWhere({0, 100, 375, 400}, [](uint32_t p) { return px::isColourful(p); }), 20000u)
        << "the first card's photo";
  }
  // The cards in list order, each with its separator.
  std::vector<std::pair<long, std::shared_ptr<QVPostItem>>> cards;
  for (uint64_t row = 0; row < followed->rows().cellItemsCount(); ++row) {
    auto card = std::dynamic_pointer_cast<QVPostFeedCellItem>(followed->rows().cellItemForRow(row));
    if (card && card->postItem() && card->postItem()->audioItem()) cards.emplace_back(long(row), card->postItem());
  }
  ASSERT_GE(cards.size(), 2u);

  // ---- Playing the first card; the second card's post follows by itself ----
  auto cellAt = [&](long row) {
    followed->tableView()->scrollToRowAtIndexPath(ui::IndexPath::forRow(row, 0), ui::TableViewScrollPosition::Top,
                                                  false);
    host.settle();
    return std::dynamic_pointer_cast<QVPostFeedCell>(
        followed->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
  };
  // Someone else's post (the followed timeline holds the person's own posts
  // too) and the card before it: the day plays that one first.
  size_t other = 1;
  while (other < cards.size() && cards[other].second->author() &&
         cards[other].second->author()->qvId().value_or("") == me)
    ++other;
  ASSERT_LT(other, cards.size()) << "a post of someone followed";
  const auto& before = cards[other - 1];
  const auto& next = cards[other];
  auto firstCell = cellAt(before.first);
  ASSERT_TRUE(firstCell);
  tapCentre(*firstCell->audioPlayButton());
  auto player = QVTFeedPlayer::getInstance();
  ASSERT_TRUE(waitFor([&] { return player->isPlayingWithUrl(before.second->audioItem()->url()); }, 120));
  shot("playing");
  ASSERT_TRUE(waitFor([&] { return player->isPlayingWithUrl(next.second->audioItem()->url()); }, 600))
      << "the next card's post follows";
  EXPECT_GT(sink->samples().size(), 0u) << "the voices were heard";

  // ---- Liking the second card's post ----
  const auto liked = next.second;
  const std::string postId = liked->qvId().value_or("");
  const long likesBefore = count("SELECT COUNT(*) FROM likes WHERE post_id=" + postId);
  auto secondCell = cellAt(next.first);
  ASSERT_TRUE(secondCell);
  const bool wasLiked = liked->favored();
  tapCentre(*secondCell->likeButton());
  ASSERT_TRUE(waitFor([&] {
    return count("SELECT COUNT(*) FROM likes WHERE post_id=" + postId + " AND user_id=" + me) == (wasLiked ? 0 : 1);
  })) << "the service holds the like";
  EXPECT_EQ(liked->favored(), !wasLiked);
  EXPECT_EQ(count("SELECT COUNT(*) FROM likes WHERE post_id=" + postId), likesBefore + (wasLiked ? -1 : 1));

  // ---- A comment on the post's screen ----
  {
    // Off the play button in the photo's middle. The row is brought back on screen first: the
    // list moved while the like went through (it was off screen below).
    secondCell = cellAt(next.first);
    ASSERT_TRUE(secondCell);
    const auto& photo = secondCell->photoImageView();
    driver->tap(photo->convertPointToView({40, 40}, nullptr));
  }
  auto detail = waitForTop<QVFeedDetailViewController>();
  ASSERT_TRUE(detail) << "a card's photo opens the post's screen";
  EXPECT_EQ(detail->postItem(), liked);
  pause(1);
  shot("post-screen");
  // The once-only hint about swiping to the next post: "知道了".
  if (auto hint = QVIntroManager::getInstance()->parHitIntroductionView(); hint && hint->window()) {
    tapCentre(*hint->touchButton());
    ASSERT_TRUE(waitFor([&] {
      auto shown = QVIntroManager::getInstance()->parHitIntroductionView();
      return !shown || !shown->window();
    })) << "the hint goes";
  }
  const long commentsBefore = count("SELECT COUNT(*) FROM comments WHERE post_id=" + postId);
  tapCentre(*detail->toolbar()->textView());
  ASSERT_TRUE(driver->typeText("早上听到这首，真好"));
  ASSERT_TRUE(driver->pressReturn());
  ASSERT_TRUE(waitFor([&] {
    return count("SELECT COUNT(*) FROM comments WHERE post_id=" + postId) == commentsBefore + 1;
  })) << service_->log();
  EXPECT_EQ(one("SELECT text FROM comments WHERE post_id=" + postId + " ORDER BY id DESC LIMIT 1"),
            "早上听到这首，真好");
  EXPECT_EQ(one("SELECT user_id FROM comments WHERE post_id=" + postId + " ORDER BY id DESC LIMIT 1"), me);
  pause(1);
  shot("commented");

  // ---- A gift for the post, from its menu; the balance follows ----
  const long coins = count("SELECT balance FROM coins WHERE user_id=" + me);
  const long giftsBefore = count("SELECT COUNT(*) FROM gift_sends WHERE sender=" + me);
  ASSERT_GT(coins, 0);
  auto sheetEntry = [&](const std::string& title) -> std::shared_ptr<ui::View> {
    auto sheet = menuSheet();
    if (!sheet) return nullptr;
    for (const auto& cell : sheet->entryCells())
      for (const auto& v : cell->contentView()->subviews())
        if (auto label = std::dynamic_pointer_cast<ui::Label>(v); label && label->text() == title) return cell;
    return nullptr;
  };
  tapCentre(*detail->operationView()->moreButton());
  ASSERT_TRUE(waitFor([&] { return sheetEntry("送礼物") != nullptr; })) << "the post's menu";
  pause(0.5);
  shot("post-menu");
  tapCentre(*sheetEntry("送礼物"));
  auto centre = waitForTop<QVGiftIndexRootViewController>();
  ASSERT_TRUE(centre) << "the gift centre";
  auto gifts = std::dynamic_pointer_cast<QVPresentGiftListViewController>(centre->viewControllerForIndex(0));
  ASSERT_TRUE(gifts);
  ASSERT_TRUE(waitFor(
      [&] { return gifts->rows().cellItemsCount() >= 1 && WSQVAccountItem::getInstance()->balance() == coins; }));
  pause(1);
  auto giftRow = std::dynamic_pointer_cast<QVPresentGiftListCell>(
      gifts->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(giftRow);
  auto firstGift = giftRow->giftItemViews()[0];
  tapCentre(*firstGift);
  auto panel = gifts->presentGiftView();
  ASSERT_TRUE(panel && panel->window());
  shot("gift-panel");
  tapCentre(*panel->presentButton());
  ASSERT_TRUE(waitFor([&] { return count("SELECT COUNT(*) FROM gift_sends WHERE sender=" + me) == giftsBefore + 1; }))
      << service_->log();
  EXPECT_EQ(one("SELECT post_id FROM gift_sends WHERE sender=" + me + " ORDER BY id DESC LIMIT 1"), postId);
  const long spent = coins - count("SELECT balance FROM coins WHERE user_id=" + me);
  EXPECT_GT(spent, 0);
  ASSERT_TRUE(waitFor([&] { return WSQVAccountItem::getInstance()->balance() == coins - spent; }))
      << "the balance the person sees";
  back();

  // ---- Caching the post for offline listening, from the same menu ----
  ASSERT_EQ(top(), detail);
  tapCentre(*detail->operationView()->moreButton());
  ASSERT_TRUE(waitFor([&] { return menuSheet() && menuSheet()->downloadView(); })) << "the menu's cache entry";
  pause(0.5);
  tapCentre(*menuSheet()->downloadView());
  auto offline = QVOfflineFileManager::getInstance();
  ASSERT_TRUE(waitFor([&] { return offline->audioAlreadyCachedWithPostId(postId); }, 120)) << "cached";
  if (menuSheet()) {
    auto sheet = menuSheet();
    tapCentre(*sheet->cancelButton());
    waitFor([&] { return menuSheet() == nullptr; }, 5);
  }
  back();

  // ---- Finding the second demo account by search, following it, writing to it ----
  auto search = openSearchFromChannels();
  ASSERT_TRUE(search) << "the channels page's search row opens the search";
  ASSERT_TRUE(driver->typeText(friendName));
  ASSERT_TRUE(driver->pressReturn());
  auto persons = std::dynamic_pointer_cast<QVSearchPersonsResultViewController>(
      search->searchResultRootViewController()->viewControllerForIndex(0));
  ASSERT_TRUE(persons);
  long friendRow = -1;
  ASSERT_TRUE(waitFor([&] {
    for (uint64_t row = 0; row < persons->rows().cellItemsCount(); ++row) {
      auto person = persons->rows().cellItemForRow(row)->as<QVPersonItem>();
      if (person && person->qvId() == friendId) friendRow = long(row);
    }
    return friendRow >= 0;
  })) << service_->log();
  pause(1);
  shot("search-people");
  tapCentre(*persons->tableView()->cellForRowAtIndexPath({0, friendRow}));
  auto profile = waitForTop<QVProfileRootViewController>();
  ASSERT_TRUE(profile) << "a found person's row opens the profile";
  EXPECT_EQ(profile->personItem()->qvId(), friendId);
  std::shared_ptr<QVProfileCell> header;
  ASSERT_TRUE(waitFor([&] {
    auto page = std::dynamic_pointer_cast<QVProfileFeedsViewController>(profile->currentChildViewController());
    header = page ? std::dynamic_pointer_cast<QVProfileCell>(
                        page->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)))
                  : nullptr;
    return header && !header->relationView()->isHidden() &&
           header->relationView()->operationButton()->currentTitle() == "关注";
  }));
  shot("profile");
  tapCentre(*header->relationView()->operationButton());
  ASSERT_TRUE(waitFor([&] {
    return count("SELECT COUNT(*) FROM follows WHERE follower=" + me + " AND followee=" + friendId) == 1;
  })) << "the service holds the follow";
  EXPECT_TRUE(profile->personItem()->followed());

  profile->pmButtonPressed(nullptr);
  auto chat = waitForTop<QVPMSessionDetailViewController>();
  ASSERT_TRUE(chat) << "the profile's message button opens the conversation";
  tapCentre(*chat->toolbar()->textView());
  ASSERT_TRUE(driver->typeText("今天关注你了，晚上一起听"));
  ASSERT_TRUE(driver->pressReturn());
  ASSERT_TRUE(waitFor([&] {
    auto sent = chat->rows().objectsOfClass<QVPrivateMessageItem>();
    return !sent.empty() && sent.back()->message() == "今天关注你了，晚上一起听" && !sent.back()->isFake();
  }));
  shot("message-sent");
  auto friendApi = devservertest::demoApi(service_->httpPort(), "13800000002");
  auto theirs = friendApi.get("/api/v2/inbox/session/messages?count=20&user=" + me);
  ASSERT_EQ(theirs.code(), 200);
  EXPECT_EQ(theirs.body["response"]["pmsgs"]["list"][0]["msg"].string(), "今天关注你了，晚上一起听")
      << "the other account reads it";
  back();
  back();
  back();

  // ---- The cached post plays from its file with the network cut ----
  tapTab(2);
  pause(1);
  own = std::dynamic_pointer_cast<QVMyProfileViewController>(tabs()->currentChildViewController());
  ASSERT_TRUE(own);
  long cacheTile = -1;
  ASSERT_TRUE(waitFor([&] {
    for (size_t i = 0; i < own->dataSource().size(); ++i)
      if (own->dataSource()[i]->text().value_or("").rfind("缓存", 0) == 0) cacheTile = long(i);
    return cacheTile >= 0 && own->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(cacheTile, 0));
  }));
  driver->tap(own->collectionView()
                  ->cellForItemAtIndexPath(ui::IndexPath::forItem(cacheTile, 0))
                  ->convertPointToView({35, 35}, nullptr));
  auto offlineRoot = waitForTop<QVOfflineRootViewController>();
  ASSERT_TRUE(offlineRoot) << "the own tab's cache tile";
  auto cachedList = std::dynamic_pointer_cast<QVOfflineFeedsViewController>(offlineRoot->viewControllerForIndex(0));
  ASSERT_TRUE(cachedList);
  long cachedRow = -1;
  ASSERT_TRUE(waitFor([&] {
    for (uint64_t row = 0; row < cachedList->rows().cellItemsCount(); ++row) {
      auto item = cachedList->rows().cellItemForRow(row)->as<QVOfflineFeedItem>();
      if (item && item->cachedPost() && item->cachedPost()->qvId().string() == postId) cachedRow = long(row);
    }
    return cachedRow >= 0;
  }));
  shot("offline-list");
  player->stop();
  const std::string audioPath =
      "/audio/" + liked->audioItem()->url()->substr(liked->audioItem()->url()->rfind('/') + 1);
  auto audioRequests = [&] {
    size_t n = 0;
    const std::string log = service_->log();
    for (size_t at = log.find(audioPath); at != std::string::npos; at = log.find(audioPath, at + 1)) ++n;
    return n;
  };
  const size_t heardBefore = audioRequests();
  net::Reachability::forceStatusForTesting(net::NetworkStatus::NotReachable);
  tapCentre(*cachedList->tableView()->cellForRowAtIndexPath({0, cachedRow}));
  ASSERT_TRUE(waitFor([&] { return player->isPlayingWithUrl(liked->audioItem()->url()); }, 60)) << "played offline";
  pause(2);
  EXPECT_EQ(audioRequests(), heardBefore) << "from the file, not the service";
  shot("offline-playing");
  player->stop();
  net::Reachability::forceStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
  while (root()->viewControllers().size() > 1) back();

  // ---- Publishing: a voice, a photo, a title, a caption with a mention, a channel ----
  // A photo in the phone's library (by ImageMagick) and a 440 Hz voice at the microphone.
  testsupport::TempDir pictures;
  ASSERT_EQ(testsupport::runCommand("convert -size 1200x900 gradient:'#1030e0'-'#f08010' -quality 92 '" +
                                    pictures.file("evening.jpg") + "'"),
            0);
  svc::PhotoLibrary::setFolder(pictures.path());
  media::AudioHardware::shared().setInputDevice(
      std::make_shared<media::VirtualMicrophone>(16000, 1, [](int64_t frame, uint32_t) {
        return static_cast<int16_t>(std::lround(9000 * std::sin(2 * M_PI * 440 * double(frame) / 16000)));
      }));
  const std::string channel = one("SELECT name FROM tags ORDER BY id LIMIT 1");
  const long postsBefore = count("SELECT COUNT(*) FROM posts WHERE user_id=" + me);
  auto flow = [&]() -> std::shared_ptr<JXNavigationController> {
    auto index = JXPublishManager::getInstance()->publishIndexViewController();
    auto nav = index ? std::dynamic_pointer_cast<JXNavigationController>(index->navigationController()) : nullptr;
    return nav && nav->presentingViewController() ? nav : nullptr;
  };
  auto flowTop = [&]() { return flow() ? flow()->topViewController() : nullptr; };
  auto tapFlowBar = [&](bool right) {
    const auto& bar = flow()->navigationBar();
    bar->layoutIfNeeded();
    const auto& views = right ? bar->rightItemViews() : bar->leftItemViews();
    ASSERT_FALSE(views.empty());
    tapCentre(*views.front());
    host.settle();
  };
  tapTab(1);
  ASSERT_TRUE(waitFor([&] { return flow() != nullptr; })) << "the publish tab opens publishing";
  pause(1);
  auto publishHome = JXPublishManager::getInstance()->publishIndexViewController();
  shot("publish-home");
  tapCentre(*publishHome->recordButton());
  std::shared_ptr<JXPublishRecordViewController> record;
  ASSERT_TRUE(waitFor(
      [&] { return (record = std::dynamic_pointer_cast<JXPublishRecordViewController>(flowTop())) != nullptr; }));
  pause(1);
  const auto job = publishHome->postSession();
  recordTake(*record, 3.0);
  ASSERT_TRUE(job->audioFilterItem());
  EXPECT_NEAR(job->audioFilterItem()->audioDuration(), 3.0, 0.2);
  shot("recorded");
  tapCentre(*record->doneButon());
  std::shared_ptr<JXPublishCameraViewController> cover;
  ASSERT_TRUE(waitFor(
      [&] { return (cover = std::dynamic_pointer_cast<JXPublishCameraViewController>(flowTop())) != nullptr; }));
  pause(1);
  tapCentre(*cover->captureButton());
  host.settle();
  driver->chooseActionSheetButton(1);
  ASSERT_TRUE(waitFor([&] { return cover->imagePicker() != nullptr; }));
  pause(1);
  auto assets = svc::PhotoLibrary().assets();
  ASSERT_EQ(assets.size(), 1u);
  cover->imagePicker()->imagePickerController()->pickAsset(assets.front());
  std::shared_ptr<GQImageCropViewController> crop;
  ASSERT_TRUE(waitFor([&] {
    auto shown = cover->imagePicker() ? cover->imagePicker()->imagePickerController()->topViewController() : nullptr;
    crop = std::dynamic_pointer_cast<GQImageCropViewController>(shown);
    return crop && crop->useButton() && crop->useButton()->isEnabled();
  }));
  pause(1);
  tapCentre(*crop->useButton());
  ASSERT_TRUE(waitFor([&] { return job->imageFilePath().has_value() && cover->imagePicker() == nullptr; }));
  pause(1);
  tapCentre(*cover->doneButon());
  std::shared_ptr<JXPublishShareViewController> send;
  ASSERT_TRUE(
      waitFor([&] { return (send = std::dynamic_pointer_cast<JXPublishShareViewController>(flowTop())) != nullptr; }));
  pause(1);
  tapCentre(*send->shareView()->postTitleView());
  ASSERT_TRUE(driver->typeText("晚霞"));
  tapCentre(*send->shareView()->contentTextField());
  ASSERT_TRUE(driver->typeText("傍晚的海边，给"));
  ASSERT_TRUE(driver->typeText("@"));
  std::shared_ptr<QVAtPersonsRootViewController> mention;
  ASSERT_TRUE(waitFor([&] {
    return (mention = std::dynamic_pointer_cast<QVAtPersonsRootViewController>(flowTop())) != nullptr;
  })) << "the mention picker";
  auto people = mention->tamselViewController();
  std::shared_ptr<FWTableCellItem> friendTick;
  ASSERT_TRUE(waitFor([&] {
    for (const auto& row : people->rows())
      if (auto tick = row->as<QVPersonTickItem>(); tick && tick->qvId() == friendId) friendTick = row;
    return friendTick != nullptr;
  })) << "the person followed this morning is among those to mention";
  pause(0.5);
  shot("mention-picker");
  people->tableViewDidSelectRowAtIndexPathWithCellItem(
      *people->tableView(), ui::IndexPath::forRow(static_cast<long>(people->rows().rowIndexForCellItem(friendTick)), 0),
      friendTick);
  mention->doneButtonPressed();
  ASSERT_TRUE(waitFor([&] { return flowTop() == send; }));
  pause(1);
  EXPECT_EQ(send->contentText(), std::optional<std::string>("傍晚的海边，给@" + friendName + " "));
  // "发布" without a channel asks for one; the channel picker takes a typed name.
  tapFlowBar(true);
  EXPECT_TRUE(testsupport::alertSays(*delegate->window(), "给Ruxi添加频道",
                                     "添加频道后，会有更多人看到你的Ruxi，还可能会被小编推荐哦", {"取消", "确定"}));
  ASSERT_TRUE(testsupport::tapAlertButton(*delegate->window(), *driver, "确定"));
  ASSERT_TRUE(waitFor([&] { return flowTop() == send->channelAddRootViewController(); }));
  pause(1);
  send->channelAddRootViewController()->tokenFieldView()->tokenField()->insertText(channel + ",");
  tapFlowBar(true);
  ASSERT_TRUE(waitFor([&] { return flowTop() == send; }));
  pause(1);
  shot("send-screen");
  tapFlowBar(true);
  ASSERT_TRUE(waitFor([&] { return flow() == nullptr; })) << "publishing closes the flow";
  ASSERT_TRUE(waitFor([&] { return count("SELECT COUNT(*) FROM posts WHERE user_id=" + me) == postsBefore + 1; }, 120))
      << service_->log();
  const std::string newPost = one("SELECT MAX(id) FROM posts WHERE user_id=" + me);
  EXPECT_EQ(one("SELECT title FROM posts WHERE id=" + newPost), "晚霞");
  EXPECT_NE(one("SELECT caption FROM posts WHERE id=" + newPost).find("傍晚的海边，给"), std::string::npos);
  EXPECT_EQ(one("SELECT t.name FROM post_tags pt JOIN tags t ON t.id=pt.tag_id WHERE pt.post_id=" + newPost), channel);
  svc::PhotoLibrary::setFolder("");

  // At the top of the followed timeline (a channel's post comes at the list's next appearance).
  pause(2);
  tapTab(2);
  pause(1);
  tapTab(0);
  home()->switchToTypeAnimated(JXPublishIndexViewController::kFollowedTimelinePage, false);
  ASSERT_TRUE(waitFor([&] {
    for (uint64_t row = 0; row < followed->rows().cellItemsCount(); ++row) {
      auto card = std::dynamic_pointer_cast<QVPostFeedCellItem>(followed->rows().cellItemForRow(row));
      if (card && card->postItem()) return card->postItem()->qvId().value_or("") == newPost;
    }
    return false;
  })) << "the new post is the first card";
  followed->tableView()->setContentOffset({0, 0});
  pause(2);
  shot("published-on-timeline");

  // And on the own profile, reached from the own tab's post count.
  tapTab(2);
  pause(1);
  own = std::dynamic_pointer_cast<QVMyProfileViewController>(tabs()->currentChildViewController());
  ASSERT_TRUE(own && own->headerView());
  {
    const auto& counts = own->headerView()->bottomView();
    driver->tap(counts->convertPointToView({counts->bounds().width() / 8, counts->bounds().height() / 2}, nullptr));
  }
  auto ownProfile = waitForTop<QVProfileRootViewController>();
  ASSERT_TRUE(ownProfile) << "the post count opens the own profile";
  ASSERT_TRUE(waitFor([&] {
    auto page = std::dynamic_pointer_cast<QVProfileFeedsViewController>(ownProfile->currentChildViewController());
    if (!page) return false;
    for (uint64_t row = 0; row < page->rows().cellItemsCount(); ++row) {
      auto card = std::dynamic_pointer_cast<QVPostFeedCellItem>(page->rows().cellItemForRow(row));
      if (card && card->postItem() && card->postItem()->qvId().value_or("") == newPost) return true;
    }
    return false;
  })) << "the new post among the own posts";
  shot("own-profile");
  back();

  // ---- The settings: clearing the cache, signing out ----
  pause(1);
  shot("own-tab");
  auto item = root()->navigationBar()->topItem() ? root()->navigationBar()->topItem()->rightBarButtonItem() : nullptr;
  ASSERT_TRUE(item && item->customView()) << "the own tab's settings button";
  tapCentre(*item->customView());
  auto settings = waitForTop<QVMainSettingsViewController>();
  ASSERT_TRUE(settings);
  shot("settings");
  auto rowRect = [&](long row) {
    auto table = settings->tableView();
    table->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Middle, false);
    host.settle();
    return table->convertRectToView(table->rectForRowAtIndexPath({0, row}), nullptr);
  };
  long cacheRow = -1;
  for (uint64_t i = 0; i < settings->rows().cellItemsCount(); ++i) {
    auto row = std::dynamic_pointer_cast<QVDefaultCellItem>(settings->rows().cellItemForRow(i));
    if (row && row->titleString() == "清除缓存与历史记录") cacheRow = long(i);
  }
  ASSERT_GE(cacheRow, 0);
  // The day's pictures and pages are in the response cache until it is cleared.
  ui::Rect cache = rowRect(cacheRow);
  driver->tap({cache.x() + 100, cache.y() + cache.height() / 2});
  // The tick's toast, no text.
  ASSERT_TRUE(testsupport::toastReads(*delegate->window(), ""));
  {
    // The done toast: a dark square in the middle with its white tick.
    auto square = [](uint32_t p) { return px::red(p) < 80 && px::green(p) < 80 && px::blue(p) < 80; };
    ASSERT_TRUE(waitFor([&] { return render().countWhere({150, 295, 75, 75}, square) > 10000; }, 5)) << "the toast";
    auto picture = shot("cache-cleared");
    EXPECT_GT(
        picture.countWhere({160, 310, 55, 45},
                           [](uint32_t p) { return px::red(p) > 230 && px::green(p) > 230 && px::blue(p) > 230; }),
        40u)
        << "its tick";
  }
  ASSERT_TRUE(waitFor([&] { return !settings->isClearingCache(); }, 30));

  // Signing out: the red button at the end; back on the signed-out tabs.
  const long logout = static_cast<long>(settings->rows().cellItemsCount()) - 2;
  ASSERT_TRUE(std::dynamic_pointer_cast<QVSingleButtonCellItem>(settings->rows().cellItemForRow(logout)));
  ui::Rect button = rowRect(logout);
  driver->tap({button.x() + 180, button.y() + 55});
  ASSERT_TRUE(waitFor([&] { return !QVLoginManager::getInstance()->isLoggedIn(); }, 30));
  ASSERT_TRUE(waitFor([&] { return top() == tabs(); }, 30));
  EXPECT_TRUE(waitFor([&] { return service_->log().find("/api/v1/logout") != std::string::npos; }, 30));
  pause(1);
  shot("signed-out");
  // The own tab asks for a sign-in again.
  tapTab(2);
  ASSERT_TRUE(waitFor([&] {
    own = std::dynamic_pointer_cast<QVMyProfileViewController>(tabs()->currentChildViewController());
    return own && own->needLoginIntrolView() && own->needLoginIntrolView()->window();
  })) << "the login placeholder again";
  shot("own-tab-signed-out-again");

  // ---- Signing in with each outside account, and out again ----
  // The outside services' own endpoints (WeChat's code exchange) answer on loopback.
  outsideRoutes.add(
      "GET", "/sns/oauth2/access_token",
      testsupport::RouteReply{
          200, R"({"access_token":"demo-weixin-token","openid":"demo-weixin-openid","refresh_token":"rw"})", {}});
  const std::string outsideOrigin = "http://127.0.0.1:" + std::to_string(outside.port());
  // The microblog's authorisation page is the local service's.
  QVSocialSettings::setWeiboOAuthOrigin("http://127.0.0.1:" + std::to_string(service_->httpPort()));
  QVSocialSettings::setWeiboAPIOrigin(outsideOrigin);
  QVSocialSettings::setWeiboUploadOrigin(outsideOrigin);
  QVSocialSettings::setWeChatAPIOrigin(outsideOrigin);
  QVSocialSettings::setQqAPIBase(outsideOrigin + "/qq/");
  kits::WeChatKit::setAppInstalled(true);
  struct Outside {
    const char* grant;
    const char* name;
  };
  for (const Outside& way : {Outside{"weibo", "microblog"}, Outside{"qqconnect", "qq"}, Outside{"weixin", "wechat"}}) {
    SCOPED_TRACE(way.name);
    const std::string expected = one(std::string("SELECT user_id FROM socials WHERE grant_type='") + way.grant + "'");
    ASSERT_FALSE(expected.empty());
    std::shared_ptr<QVLoginHomeViewController> home;
    ASSERT_NO_FATAL_FAILURE(openLoginFromOwnTab(home));
    if (std::string(way.grant) == "weibo") {
      tapCentre(*home->sinaButton());
      // Without the microblog's app the sign-in goes through its web page.
      std::shared_ptr<QVWeiboURLViewController> page;
      ASSERT_TRUE(waitFor([&] {
        page = presented<QVWeiboURLViewController>();
        return page || QVLoginManager::getInstance()->isLoggedIn();
      })) << "the microblog's authorisation page";
      if (page) {
        ASSERT_TRUE(waitFor([&] {
          return page->webView() && !page->webView()->isLoading() &&
                 page->webView()->pageSource().find("授权登录") != std::string::npos;
        })) << "the page loads";
        pause(1);
        // A person's tap on the page's red 授权 button.
        auto picture = shot("microblog-page");
        auto signalRed = [](uint32_t p) { return px::red(p) > 200 && px::green(p) < 60 && px::blue(p) < 80; };
        double buttonTop = -1;
        for (double y = 124; y < 500 && buttonTop < 0; y += 2)
          if (picture.countWhere({20, y, 335, 2}, signalRed) > 500) buttonTop = y;
        ASSERT_GE(buttonTop, 0) << "the red 授权 button is drawn";
        driver->tap({187, buttonTop + 20});
      }
    } else if (std::string(way.grant) == "qqconnect") {
      tapCentre(*home->tencentButton());
    } else {
      tapCentre(*home->wechatButton());
    }
    ASSERT_TRUE(waitFor([&] { return QVLoginManager::getInstance()->isLoggedIn(); }, 120)) << service_->log();
    EXPECT_EQ(WSQVAccountItem::getInstance()->uid(), expected);
    ASSERT_TRUE(waitFor([&] { return top() == tabs() && !tabs()->presentedViewController(); }, 30));
    pause(1);
    shot(std::string("signed-in-") + way.name);
    ASSERT_NO_FATAL_FAILURE(signOutFromSettings());
  }
}

}  // namespace
