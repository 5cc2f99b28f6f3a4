// Gifts against the local service: the demo user opens a post's gift centre,
// sends a gift (the service takes the coins, the stored balance follows),
// buys coins in the store stand-in (the service credits the receipt's
// purchase once) and sees the new balance; the settings row shows it and opens
// the store; a post's operations menu opens the gift centre.
#include <gtest/gtest.h>

#include "Class/App/QVMainSettingsViewController.h"
#include "Class/Controllers/Gifts/QVGiftIndexRootViewController.h"
#include "Class/Controllers/Gifts/QVGiftItemLargeView.h"
#include "Class/Controllers/Gifts/QVMyProfileChargeCell.h"
#include "Class/Controllers/Gifts/QVMyProfileChargeCellItem.h"
#include "Class/Controllers/Gifts/QVPresentGiftListCell.h"
#include "Class/Controllers/Gifts/QVPresentGiftListViewController.h"
#include "Class/Controllers/Gifts/QVPresentGiftView.h"
#include "Class/Controllers/Gifts/QVStoreIAPProductCell.h"
#include "Class/Controllers/Gifts/QVStoreIAPProductCellItem.h"
#include "Class/Controllers/Gifts/QVStoreIAPProductsViewController.h"
#include "Class/Controllers/Feeds/QVFeedsTableViewController.h"
#include "Class/Controllers/Gifts/QVReceivedGiftListViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/Profile/QVProfilePostFeedsViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/Share/RXShareActivityViewItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVStoreProductItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVGiftRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "Platform/Foundation/Crypto.h"
#include "Platform/Services/PaymentQueue.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ServiceFront.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/DrawnText.h"
#include "tests/support/client/DrawnToast.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/ServiceScreenTest.h"

namespace {

// The screen-test pieces (home, clock, the caches of the loopback API's
// fixture), the API host pointed at the local service.
class GiftsOnTheService : public testsupport::ServiceScreenTest<6, 12, 77> {
 protected:
  void SetUp() override {
    ServiceScreenTest::SetUp();
    WSDownloadCache::getInstance()->reset();
  }
  std::string q(const std::string& sql) {
    auto rows = service_->query(sql);
    return rows.empty() ? "" : rows[0];
  }
  ui::Point centerOf(const ui::View& v) {
    return v.convertPointToView({v.bounds().midX(), v.bounds().midY()}, nullptr);
  }
  void tap(const ui::View& v) {
    host.driver().tap(centerOf(v));
    host.settle();
  }
  int64_t coinsOfDemo() { return std::stoll(q("SELECT balance FROM coins WHERE user_id=1001")); }
  int64_t giftsOfDemo() { return std::stoll(q("SELECT COUNT(*) FROM gift_sends WHERE sender=1001")); }
  // A post's gift centre with its send list and the balance the own profile brought.
  std::shared_ptr<QVPresentGiftListViewController> openGiftsOf(const std::string& post, int64_t coins) {
    auto centre = QVGiftIndexRootViewController::initWithPostIdType(post, 0);
    host.open(centre);
    auto list = std::dynamic_pointer_cast<QVPresentGiftListViewController>(centre->viewControllerForIndex(0));
    EXPECT_TRUE(list);
    if (!list) return nullptr;
    EXPECT_TRUE(host.waitFor([&] { return list->rows().cellItemsCount() == 4; })) << service_->log();
    EXPECT_TRUE(host.waitFor([&] { return WSQVAccountItem::getInstance()->balance() == coins; }));
    host.waitFor([] { return false; }, 0.5);
    return list;
  }
  // The first tile (the rose), its picture drawn.
  std::shared_ptr<QVGiftItemLargeView> roseOf(QVPresentGiftListViewController& list) {
    auto cell = std::dynamic_pointer_cast<QVPresentGiftListCell>(
        list.tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    if (!cell) return nullptr;
    auto rose = cell->giftItemViews()[0];
    host.waitFor([&] { return rose->giftImageView()->image() != nullptr; });
    return rose;
  }
  // The panel opened again on the rose draws this balance; it is closed again.
  bool panelDrawsBalance(QVPresentGiftListViewController& list, int64_t coins) {
    auto rose = roseOf(list);
    if (!rose) return false;
    tap(*rose);
    auto panel = list.presentGiftView();
    host.waitFor([] { return false; }, 1);
    const bool drawn = testsupport::labelShows(host, *panel->myBalanceLabel(),
                                               "我的Ru币: " + NSStringRUXI::stringWithRXBalanceCount(coins));
    list.presentGiftViewCloseButtonPressed();
    host.waitFor([&] { return panel->superview() == nullptr; }, 2);
    return drawn;
  }
  // Coin amounts are in hundredths of a coin: a rose costs one coin, "coins.60" gives sixty.
  static constexpr int64_t kRose = 100;
  static constexpr int64_t kSixty = 6000;
  static constexpr double kPastTheTimeOut = 20;  // the requests' 10 s, 1.5 times for a body, and some
  static constexpr const char* kSendPath = "/api/v2/gift/send";
};

}  // namespace

TEST_F(GiftsOnTheService, TheDemoUserSendsAGiftBuysCoinsAndSeesTheNewBalance) {
  const std::string me = signInDemo();
  ASSERT_EQ(me, "1001");
  const std::string post = q("SELECT id FROM posts WHERE deleted=0 AND user_id<>1001 ORDER BY id LIMIT 1");
  ASSERT_FALSE(post.empty());
  const int64_t coins = std::stoll(q("SELECT balance FROM coins WHERE user_id=1001"));
  const int64_t sentBefore = std::stoll(q("SELECT COUNT(*) FROM gift_sends WHERE sender=1001"));

  auto centre = QVGiftIndexRootViewController::initWithPostIdType(post, 0);
  host.open(centre);
  auto list = std::dynamic_pointer_cast<QVPresentGiftListViewController>(centre->viewControllerForIndex(0));
  ASSERT_TRUE(list);
  // Eight gifts: 3, 3, 2 and the blank row; the balance from the own profile.
  ASSERT_TRUE(host.waitFor([&] { return list->rows().cellItemsCount() == 4; })) << service_->log();
  ASSERT_TRUE(host.waitFor([&] { return WSQVAccountItem::getInstance()->balance() == coins; }));
  auto cell = std::dynamic_pointer_cast<QVPresentGiftListCell>(
      list->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  ASSERT_TRUE(cell);
  auto rose = cell->giftItemViews()[0];
  ASSERT_TRUE(host.waitFor([&] { return rose->giftImageView()->image() != nullptr; }))
      << rose->giftImageView()->imageUrl().value_or("(no url)") << "\n"
      << service_->log();
  EXPECT_EQ(rose->giftNameLabel()->text(), "玫瑰");
  EXPECT_EQ(rose->giftCountLabel()->text(), "1Ru币");
  ASSERT_TRUE(host.finishAnimations());
  auto picture = host.render();
  picture.write("service-send-list");
  EXPECT_GT(picture.countWhere(rose->convertRectToView({0, 0, 98, 98}, nullptr),
                               [](uint32_t p) { return testsupport::pixels::isColourful(p); }),
            200u);

  // Send one rose: the service takes its price, the stored balance follows.
  tap(*rose);
  auto panel = list->presentGiftView();
  ASSERT_TRUE(panel->window());
  EXPECT_EQ(panel->myBalanceLabel()->text(), "我的Ru币: " + NSStringRUXI::stringWithRXBalanceCount(coins));
  tap(*panel->presentButton());
  ASSERT_TRUE(host.waitFor([&] { return WSQVAccountItem::getInstance()->balance() == coins - kRose; }));
  EXPECT_EQ(q("SELECT balance FROM coins WHERE user_id=1001"), std::to_string(coins - kRose));
  EXPECT_EQ(q("SELECT COUNT(*) FROM gift_sends WHERE sender=1001"), std::to_string(sentBefore + 1));
  EXPECT_EQ(q("SELECT post_id FROM gift_sends WHERE sender=1001 ORDER BY id DESC LIMIT 1"), post);
  ASSERT_TRUE(host.waitFor([&] { return panel->superview() == nullptr; }));

  // Recharge: the coin store, presented; prices from the store stand-in.
  tap(*rose);
  tap(*panel->chargeButton());
  ASSERT_TRUE(host.waitFor([&] { return list->presentedViewController() != nullptr; }));
  auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(list->presentedViewController());
  ASSERT_TRUE(navigation);
  auto store = std::dynamic_pointer_cast<QVStoreIAPProductsViewController>(navigation->topViewController());
  ASSERT_TRUE(store);
  host.waitFor([] { return false; }, 0.5);
  ASSERT_TRUE(host.waitFor([&] {
    auto row = store->rows().cellItemsCount() == 4
                   ? std::dynamic_pointer_cast<QVStoreIAPProductCellItem>(store->rows().cellItemForRow(1))
                   : nullptr;
    return row && !row->showSpinner() && row->productItem()->product();
  }));
  EXPECT_EQ(store->title(), "购买Ru币");
  host.waitFor([] { return false; }, 0.5);
  auto productCell = std::dynamic_pointer_cast<QVStoreIAPProductCell>(
      store->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
  ASSERT_TRUE(productCell);
  EXPECT_EQ(productCell->buyButton()->titleForState(ui::ControlState::Normal), "¥6.00");
  picture = host.render();
  picture.write("service-store");
  EXPECT_GT(picture.countWhere(
                productCell->buyButton()->convertRectToView(productCell->buyButton()->bounds(), nullptr),
                [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 100; }),
            20u);

  tap(*productCell->buyButton());
  EXPECT_TRUE(productCell->buyButton()->isHidden());
  EXPECT_FALSE(productCell->spinner()->isHidden());
  auto left = store->navigationItem()->leftBarButtonItem();
  ASSERT_TRUE(left);
  EXPECT_FALSE(left->isEnabled());
  ASSERT_TRUE(host.waitFor([&] { return WSQVAccountItem::getInstance()->balance() == coins - kRose + kSixty; }));
  EXPECT_EQ(q("SELECT balance FROM coins WHERE user_id=1001"), std::to_string(coins - kRose + kSixty));
  EXPECT_EQ(q("SELECT COUNT(*) FROM iap_transactions WHERE user_id=1001"), "1");
  EXPECT_TRUE(svc::PaymentQueue::defaultQueue().transactions().empty());
  EXPECT_TRUE(left->isEnabled());
  host.settle();
  productCell = std::dynamic_pointer_cast<QVStoreIAPProductCell>(
      store->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
  EXPECT_FALSE(productCell->buyButton()->isHidden());

  // Back from the store: the panel shows the new balance.
  store->dismissViewController(true);
  ASSERT_TRUE(host.waitFor([&] { return list->presentedViewController() == nullptr; }));
  host.waitFor([] { return false; }, 1);
  tap(*rose);
  EXPECT_EQ(panel->myBalanceLabel()->text(),
            "我的Ru币: " + NSStringRUXI::stringWithRXBalanceCount(coins - kRose + kSixty));
  picture = host.render();
  picture.write("service-new-balance");
  const auto label = panel->myBalanceLabel()->convertRectToView(panel->myBalanceLabel()->bounds(), nullptr);
  EXPECT_GT(picture.countWhere(label, [](uint32_t p) { return testsupport::pixels::red(p) < 200; }), 20u);
}

TEST_F(GiftsOnTheService, TheSettingsRowShowsTheBalanceAndOpensTheStore) {
  signInDemo();
  WSQVAccountItem::getInstance()->setBalance(1250);
  auto settings = std::make_shared<QVMainSettingsViewController>();
  host.open(settings);
  std::shared_ptr<QVMyProfileChargeCellItem> row;
  long index = -1;
  for (uint64_t i = 0; i < settings->rows().cellItemsCount() && !row; ++i)
    if ((row = std::dynamic_pointer_cast<QVMyProfileChargeCellItem>(settings->rows().cellItemForRow(i))))
      index = static_cast<long>(i);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->titleString(), "我的Ru币");
  EXPECT_EQ(row->detailCountStr(), "12.50Ru币");
  EXPECT_EQ(row->cellHeight(), 55);
  host.waitFor([] { return false; }, 0.5);
  auto cell = std::dynamic_pointer_cast<QVMyProfileChargeCell>(
      settings->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(index, 0)));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->balanceLabel()->text(), "12.50Ru币");
  auto picture = host.render();
  picture.write("settings-coins");
  EXPECT_GT(picture.countWhere(
                cell->balanceLabel()->convertRectToView(cell->balanceLabel()->bounds(), nullptr),
                [](uint32_t p) { return testsupport::pixels::red(p) > 170 && testsupport::pixels::green(p) < 120; }),
            10u);
  settings->tableViewDidSelectRowAtIndexPathWithCellItem(*settings->tableView(), ui::IndexPath::forRow(index, 0), row);
  ASSERT_TRUE(host.waitFor([&] {
    return std::dynamic_pointer_cast<QVStoreIAPProductsViewController>(
               host.navigationController()->topViewController()) != nullptr;
  }));
}

// Each product of the store bought in turn from the gift panel's charge
// button: the balance the panel then draws has grown by the product's whole
// coins (60, 300, 980), as the service holds it in hundredths.
TEST_F(GiftsOnTheService, EachProductBoughtRaisesTheDrawnBalanceByItsCoins) {
  signInDemo();
  const std::string post = q("SELECT id FROM posts WHERE deleted=0 AND user_id<>1001 ORDER BY id LIMIT 1");
  int64_t coins = coinsOfDemo();
  auto list = openGiftsOf(post, coins);
  ASSERT_TRUE(list);
  const struct {
    uint64_t row;
    const char* price;
    int64_t coins;
  } products[] = {{1, "¥6.00", 60}, {2, "¥30.00", 300}, {3, "¥98.00", 980}};
  for (const auto& product : products) {
    SCOPED_TRACE(product.price);
    auto rose = roseOf(*list);
    ASSERT_TRUE(rose);
    tap(*rose);
    tap(*list->presentGiftView()->chargeButton());
    ASSERT_TRUE(host.waitFor([&] { return list->presentedViewController() != nullptr; }));
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(list->presentedViewController());
    ASSERT_TRUE(navigation);
    auto store = std::dynamic_pointer_cast<QVStoreIAPProductsViewController>(navigation->topViewController());
    ASSERT_TRUE(store);
    ASSERT_TRUE(host.waitFor([&] {
      auto row = store->rows().cellItemsCount() == 4
                     ? std::dynamic_pointer_cast<QVStoreIAPProductCellItem>(store->rows().cellItemForRow(product.row))
                     : nullptr;
      return row && !row->showSpinner() && row->productItem()->product();
    }));
    host.waitFor([] { return false; }, 0.5);
    auto cell = std::dynamic_pointer_cast<QVStoreIAPProductCell>(
        store->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(static_cast<long>(product.row), 0)));
    ASSERT_TRUE(cell);
    ASSERT_EQ(cell->buyButton()->titleForState(ui::ControlState::Normal), product.price);
    tap(*cell->buyButton());
    const int64_t credited = product.coins * 100;
    ASSERT_TRUE(host.waitFor([&] { return coinsOfDemo() != coins; }));
    EXPECT_EQ(coinsOfDemo(), coins + credited) << "the service credits the product's coins in hundredths";
    ASSERT_TRUE(host.waitFor([&] { return WSQVAccountItem::getInstance()->balance() != coins; }));
    EXPECT_EQ(WSQVAccountItem::getInstance()->balance(), coins + credited);
    store->dismissViewController(true);
    ASSERT_TRUE(host.waitFor([&] { return list->presentedViewController() == nullptr; }));
    host.waitFor([] { return false; }, 1);
    EXPECT_TRUE(panelDrawsBalance(*list, coins + credited))
        << "drawn: " << NSStringRUXI::stringWithRXBalanceCount(coins + credited);
    coins += credited;
  }
}

TEST_F(GiftsOnTheService, APostsGiftOperationOpensItsGiftCentre) {
  signInDemo();
  const std::string post = q("SELECT id FROM posts WHERE deleted=0 ORDER BY id LIMIT 1");
  auto item = std::make_shared<QVPostItem>();
  item->setQvId(post);
  auto detail = std::make_shared<QVFeedDetailViewController>();
  detail->setPostItem(item);
  host.open(detail);
  host.waitFor([] { return false; }, 0.5);
  detail->rxShareActivityViewOperationItemPressWithType(RXShareActivityViewItem::kOperationGift, item);
  ASSERT_TRUE(host.waitFor([&] {
    return std::dynamic_pointer_cast<QVGiftIndexRootViewController>(host.navigationController()->topViewController()) !=
           nullptr;
  }));
  auto centre =
      std::dynamic_pointer_cast<QVGiftIndexRootViewController>(host.navigationController()->topViewController());
  EXPECT_EQ(centre->postId(), post);
  EXPECT_EQ(centre->type(), 0);
  auto list = std::dynamic_pointer_cast<QVPresentGiftListViewController>(centre->viewControllerForIndex(0));
  ASSERT_TRUE(list);
  ASSERT_TRUE(host.waitFor([&] { return list->rows().cellItemsCount() == 4; }));
  host.finishAnimations();  // the push of the centre has ended
  auto picture = host.render();
  picture.write("post-gift-centre");
  // The tab strip under the bar, its first tab in red.
  EXPECT_GT(picture.countWhere(
                {0, 64, 125, 44},
                [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 100; }),
            100u);
}

TEST_F(GiftsOnTheService, AnOwnPostsGiftOperationOnTheProfileOpensItsGiftCentre) {
  const std::string me = signInDemo();
  const std::string post = q("SELECT id FROM posts WHERE deleted=0 AND user_id=1001 ORDER BY id LIMIT 1");
  ASSERT_FALSE(post.empty());
  auto person = std::make_shared<QVPersonItem>();
  person->setQvId(me);
  auto profile = QVProfileRootViewController::initWithPersonItem(person);
  host.open(profile);
  auto page = std::dynamic_pointer_cast<QVProfilePostFeedsViewController>(profile->viewControllerForIndex(0));
  ASSERT_TRUE(page);
  auto item = std::make_shared<QVPostItem>();
  item->setQvId(post);
  item->setAuthor(person);
  // The choice as the post menu's sheet hands it to the page.
  QVFeedsTableViewController& feeds = *page;
  feeds.rxShareActivityViewOperationItemPressWithType(RXShareActivityViewItem::kOperationGift, item);
  ASSERT_TRUE(host.waitFor([&] {
    return std::dynamic_pointer_cast<QVGiftIndexRootViewController>(host.navigationController()->topViewController()) !=
           nullptr;
  }));
  auto centre =
      std::dynamic_pointer_cast<QVGiftIndexRootViewController>(host.navigationController()->topViewController());
  EXPECT_EQ(centre->postId(), post);
  EXPECT_EQ(centre->receivedTitle(), "TA的礼物");
  centre->switchToType(1);
  auto received = std::dynamic_pointer_cast<QVReceivedGiftListViewController>(centre->viewControllerForIndex(1));
  ASSERT_TRUE(received);
  EXPECT_EQ(received->postId(), post);
  host.waitFor([] { return false; }, 1);
  auto picture = host.render();
  picture.write("profile-post-gift-centre");
  EXPECT_GT(picture.countWhere(
                {125, 64, 125, 44},
                [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 100; }),
            100u);
}

TEST_F(GiftsOnTheService, TheServiceCreditsEachPurchaseOfAReceiptOnce) {
  signInDemo();
  const int64_t coins = std::stoll(q("SELECT balance FROM coins WHERE user_id=1001"));
  auto charge = [&](const std::string& receipt) {
    auto outcome = std::make_shared<int>(0);
    auto model = WSQVBaseRequestModel::createWithSuccessBlockFailureBlock<WSQVStoreIAPChargeRequestModel>(
        [outcome] { *outcome = 1; }, [outcome] { *outcome = -1; });
    model->setReceipt(receipt);
    model->load();
    EXPECT_TRUE(host.waitFor([outcome] { return *outcome != 0; }));
    return *outcome;
  };
  const std::string receipt = fnd::base64Encode(std::string(
      "RUXI-STORE-RECEIPT 1\nbundle test\npurchase T-once coins.300 1 1700000000000\npurchase T-two coins.60 2 "
      "1700000000001\n"));
  EXPECT_EQ(charge(receipt), 1);
  EXPECT_EQ(q("SELECT balance FROM coins WHERE user_id=1001"), std::to_string(coins + 30000 + 12000));
  // The same receipt again is accepted (the client may send it twice) and credits nothing more.
  EXPECT_EQ(charge(receipt), 1);
  EXPECT_EQ(q("SELECT balance FROM coins WHERE user_id=1001"), std::to_string(coins + 30000 + 12000));
  // Not a receipt, a product not on sale, a broken line: refused, nothing credited.
  for (const std::string& bad :
       {fnd::base64Encode(std::string("demo:coins.60")),
        fnd::base64Encode(std::string("RUXI-STORE-RECEIPT 1\npurchase T-9 coins.1 1 1\n")),
        fnd::base64Encode(std::string("RUXI-STORE-RECEIPT 1\npurchase T-10 coins.60\n")), std::string("%%%%")})
    EXPECT_EQ(charge(bad), -1) << bad;
  EXPECT_EQ(q("SELECT balance FROM coins WHERE user_id=1001"), std::to_string(coins + 30000 + 12000));
}

// The answer of a sent gift is lost on its way back from the service (held
// until the client gives up, a connection lost, a reply that is not JSON): the
// service may hold the gift and have charged for it, so the client reads the
// own profile's balance before it says anything. The coins gone: shown as sent.
// Untouched: the failure's text. A refusal is not looked up, yet the balance is
// read again (the client held a stale one). Each case: the toast and the
// balance the panel draws, by pixels; at most one gift at the service.
TEST_F(GiftsOnTheService, AGiftWhoseAnswerIsLostIsLookedUpBeforeItIsCalledFailed) {
  signInDemo();
  const std::string post = q("SELECT id FROM posts WHERE deleted=0 AND user_id<>1001 ORDER BY id LIMIT 1");
  ASSERT_FALSE(post.empty());
  using Fault = testsupport::ServiceFront::Fault;
  struct Case {
    const char* name;
    Fault fault;
    bool refused;  // the post is gone: the service refuses the gift
    bool stored;
    const char* shown;
  };
  const Case cases[] = {
      {"time-out, stored by the service", Fault::kHeldAfterService, false, true, "成功送出1个玫瑰!"},
      {"connection lost, stored by the service", Fault::kResetAfterService, false, true, "成功送出1个玫瑰!"},
      {"connection lost before the service", Fault::kResetBeforeService, false, false, "网络连接超时\n请稍后重试"},
      {"not JSON, stored by the service", Fault::kNotJsonAfterService, false, true, "成功送出1个玫瑰!"},
      {"refused by the service", Fault::kNone, true, false, "作品不存在"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::ServiceFront front(service_->httpPort());
    front.setFault("POST", kSendPath, c.fault);
    setWSURLStringHost(front.host());
    const int64_t coins = coinsOfDemo();
    const int64_t gifts = giftsOfDemo();
    auto list = openGiftsOf(post, coins);
    ASSERT_TRUE(list);
    if (c.refused) {
      ASSERT_TRUE(service_->execute("UPDATE posts SET deleted=1 WHERE id=" + post));
      WSQVAccountItem::getInstance()->setBalance(coins + 500);  // held since before a spend elsewhere
    }
    auto rose = roseOf(*list);
    ASSERT_TRUE(rose);
    tap(*rose);
    auto panel = list->presentGiftView();
    ASSERT_TRUE(panel->window());
    tap(*panel->presentButton());
    if (c.fault == Fault::kHeldAfterService) {
      ASSERT_TRUE(front.waitForServed(kSendPath, 1)) << "the service has the gift";
      EXPECT_EQ(giftsOfDemo(), gifts + 1);
      host.settle();
      EXPECT_TRUE(list->isSending()) << "no answer yet";
      time.clock().advanceBy(kPastTheTimeOut);
    }
    ASSERT_TRUE(host.waitFor([&] { return !list->isSending(); }));
    if (c.refused) ASSERT_TRUE(service_->execute("UPDATE posts SET deleted=0 WHERE id=" + post));
    EXPECT_EQ(giftsOfDemo(), gifts + (c.stored ? 1 : 0)) << "one gift at the service";
    const int64_t now = coinsOfDemo();
    EXPECT_EQ(now, coins - (c.stored ? kRose : 0));
    ASSERT_FALSE(testsupport::shownToast(host.window()).empty()) << "the outcome is drawn";
    EXPECT_TRUE(testsupport::toastShows(host, c.shown));
    host.render().write(std::string("lost-answer-") + std::to_string(&c - cases));
    ASSERT_TRUE(host.waitFor([&] { return WSQVAccountItem::getInstance()->balance() == now; }))
        << "the service's balance";
    testsupport::toastsDone();
    EXPECT_TRUE(panelDrawsBalance(*list, now));
    front.release();
  }
  setWSURLStringHost("127.0.0.1:" + std::to_string(service_->httpPort()));
}

// The service pauses while a gift is sent: the send times out and so does the
// look-up, so nothing is called sent (the time-out's text) and the balance
// stays. The service then resumes and charges for the gift. Pressed again, the
// same gift is looked up first: it is there, so it is shown as sent with the
// service's balance, and no second gift goes.
TEST_F(GiftsOnTheService, AGiftChargedOnceThePausedServiceResumesIsNotSentAgain) {
  signInDemo();
  const std::string post = q("SELECT id FROM posts WHERE deleted=0 AND user_id<>1001 ORDER BY id LIMIT 1");
  testsupport::ServiceFront front(service_->httpPort());
  front.setFault("POST", kSendPath, testsupport::ServiceFront::Fault::kHeldBeforeService);
  setWSURLStringHost(front.host());
  const int64_t coins = coinsOfDemo();
  const int64_t gifts = giftsOfDemo();
  auto list = openGiftsOf(post, coins);
  ASSERT_TRUE(list);
  front.setReply("GET", "/api/v1/user", testsupport::faulty(testsupport::ReplyFault::kHang));
  auto rose = roseOf(*list);
  ASSERT_TRUE(rose);
  tap(*rose);
  auto panel = list->presentGiftView();
  const int reads = front.received("/api/v1/user");
  tap(*panel->presentButton());
  ASSERT_TRUE(host.waitFor([&] { return front.received(kSendPath) == 1; }));
  time.clock().advanceBy(kPastTheTimeOut);
  ASSERT_TRUE(host.waitFor([&] { return front.received("/api/v1/user") == reads + 1; })) << "the balance is asked for";
  time.clock().advanceBy(kPastTheTimeOut);
  ASSERT_TRUE(host.waitFor([&] { return !list->isSending(); }));
  ASSERT_FALSE(testsupport::shownToast(host.window()).empty());
  EXPECT_TRUE(testsupport::toastShows(host, "网络连接超时\n请稍后重试"));
  EXPECT_EQ(WSQVAccountItem::getInstance()->balance(), coins);
  EXPECT_EQ(giftsOfDemo(), gifts) << "the paused service has not charged yet";
  testsupport::toastsDone();

  // The service resumes: it stores the gift and charges for it.
  front.clearReply("GET", "/api/v1/user");
  front.release();
  ASSERT_TRUE(front.waitForServed(kSendPath, 1));
  EXPECT_EQ(giftsOfDemo(), gifts + 1);
  EXPECT_EQ(coinsOfDemo(), coins - kRose);

  // Pressed again: looked up, found, shown as sent; nothing more goes.
  tap(*rose);
  ASSERT_TRUE(panel->window());
  tap(*panel->presentButton());
  ASSERT_TRUE(host.waitFor([&] { return !list->isSending(); }));
  ASSERT_FALSE(testsupport::shownToast(host.window()).empty());
  EXPECT_TRUE(testsupport::toastShows(host, "成功送出1个玫瑰!"));
  host.render().write("charged-after-resume");
  EXPECT_EQ(front.served(kSendPath), 1) << "no second send";
  EXPECT_EQ(giftsOfDemo(), gifts + 1) << "one gift at the service";
  EXPECT_EQ(WSQVAccountItem::getInstance()->balance(), coins - kRose);
  testsupport::toastsDone();
  EXPECT_TRUE(panelDrawsBalance(*list, coins - kRose));
  setWSURLStringHost("127.0.0.1:" + std::to_string(service_->httpPort()));
}
