// The coin store screen: the header and the product rows (spinners while the
// store is asked, then prices formatted for the product's locale), loaded once
// per screen; buying hides that row's button until the purchase ends with the
// left navigation button off meanwhile; a product the store does not sell
// cannot be bought; an empty list shows the header alone.
#include <gtest/gtest.h>

#include "Class/Controllers/Gifts/QVStoreIAPProductCell.h"
#include "Class/Controllers/Gifts/QVStoreIAPProductCellItem.h"
#include "Class/Controllers/Gifts/QVStoreIAPProductsViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Items/QVStoreProductItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVSectionHeaderCellItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Services/PaymentQueue.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/TestDriver.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"

namespace {

// The item names double as store identifiers, so a sandbox product is paired with a row only when
// its id is "coins.60" or "coins.300".
constexpr const char* kStoreScreenItems =
    R"({"meta":{"status":200},"response":{"chargeItems":{"list":[)"
    R"({"name":"coins.60","description":"60 Ru币","ruxiMoney":60},)"
    R"({"name":"coins.300","description":"300 Ru币","ruxiMoney":300}],"hasMore":false}}})";

// The locale string decides how the price is written: 6 with "zh_CN@currency=CNY" reads "¥6.00",
// and 4.99 with "en_US" reads "$4.99".
svc::StoreProduct storeScreenProduct(const std::string& id, double price, const std::string& locale) {
  svc::StoreProduct p;
  p.productIdentifier = id;
  p.price = price;
  p.priceLocale = locale;
  return p;
}

// Each test starts signed in, with two items on the server and a charge service that accepts. A
// test chooses what the store itself sells by setting the sandbox products before it opens the
// screen.
class StoreScreenTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    WSQVAccountItem::getInstance()->setAccessToken(std::string("token"));
    WSQVAccountItem::getInstance()->setUid(std::string("me"));
    // The account is a shared instance, so the balance is set again for each test. From zero, one
    // purchase of coins.60 must end at exactly 60.
    WSQVAccountItem::getInstance()->setBalance(0);
    api.route("GET", "/api/v2/iap/items", kStoreScreenItems);
    api.route("POST", "/api/v2/iap/charge", R"({"meta":{"status":200},"response":{"result":true}})");
  }
  // The store as the gift panel opens it: the root of a navigation controller presented modally.
  std::shared_ptr<QVStoreIAPProductsViewController> presentStore() {
    // The presenter has to be open in the host before it can present. The store comes back rather
    // than its navigation controller, because the tests read its rows and its navigation item
    // directly.
    auto presenter = std::make_shared<QVRXBaseViewController>();
    host.open(presenter);
    auto store = std::make_shared<QVStoreIAPProductsViewController>();
    presenter->presentViewController(std::make_shared<QVRXNavigationController>(store), false);
    host.settle();
    return store;
  }
  // Answers null when the table has no cell for the row or the cell is of another class, so
  // callers assert the result before using it.
  std::shared_ptr<QVStoreIAPProductCell> cellAt(QVStoreIAPProductsViewController& store, long row) {
    return std::dynamic_pointer_cast<QVStoreIAPProductCell>(
        store.tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
  }
  // Row 0 is the header, so n products make n + 1 items: for two products there must be three
  // items, with the spinners of rows 1 and 2 off. The count is compared first, and the rows after
  // the header must be product items because the cast is used unchecked.
  bool productsShown(QVStoreIAPProductsViewController& store, uint64_t n) {
    if (store.rows().cellItemsCount() != n + 1) return false;
    for (uint64_t i = 1; i <= n; ++i)
      if (std::dynamic_pointer_cast<QVStoreIAPProductCellItem>(store.rows().cellItemForRow(i))->showSpinner())
        return false;
    return true;
  }
};

}  // namespace

TEST_F(StoreScreenTest, ProductsWithTheirPricesLoadedOncePerScreen) {
  svc::StoreSandbox::setProducts(
      {storeScreenProduct("coins.60", 6, "zh_CN@currency=CNY"), storeScreenProduct("coins.300", 4.99, "en_US")});
  auto store = presentStore();
  // The server's list alone is not enough here: the spinners go off only when the store has
  // answered too.
  ASSERT_TRUE(host.waitFor([&] { return productsShown(*store, 2); }));
  EXPECT_EQ(store->title(), "购买Ru币");
  auto header = std::dynamic_pointer_cast<QVSectionHeaderCellItem>(store->rows().cellItemForRow(0));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->cellHeight(), 50);
  // A condition that is never true just runs the loop for half a second. The cells are fetched
  // after that, once the rows have had time to redraw.
  host.waitFor([] { return false; }, 0.5);
  auto first = cellAt(*store, 1);
  auto second = cellAt(*store, 2);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->buyButton()->titleForState(ui::ControlState::Normal), "¥6.00");
  EXPECT_EQ(second->buyButton()->titleForState(ui::ControlState::Normal), "$4.99");
  // The button sits 10 points from the right edge of a 375-point row: 375 - 10 - 68 puts its left
  // side at 297.
  EXPECT_EQ(first->buyButton()->frame(), (ui::Rect{375 - 10 - 68, 13, 68, 34}));
  auto picture = host.render();
  picture.write("store");
  // The button's bounds are converted out of its own coordinates to find it in the picture. More
  // than 20 pixels with a red value above 180 show that it was really drawn, without fixing its
  // exact look.
  EXPECT_GT(picture.countWhere(first->buyButton()->convertRectToView(first->buyButton()->bounds(), nullptr),
                               [](uint32_t p) { return testsupport::pixels::red(p) > 180; }),
            20u);
  // A second appearance asks nothing again.
  const size_t loads = api.requestsTo("/api/v2/iap/items");
  // The two calls imitate leaving the screen and coming back. The count taken before them is the
  // baseline, and the half second gives a repeated request time to reach the server before the
  // counts are compared.
  store->viewWillDisappear(false);
  store->viewWillAppear(false);
  host.waitFor([] { return false; }, 0.5);
  EXPECT_EQ(api.requestsTo("/api/v2/iap/items"), loads);
}

TEST_F(StoreScreenTest, BuyingHidesTheRowsButtonAndTurnsTheLeftButtonOff) {
  // The server still lists coins.300, but the store does not sell it, so its row has to go and
  // productsShown waits for a single product.
  svc::StoreSandbox::setProducts({storeScreenProduct("coins.60", 6, "zh_CN@currency=CNY")});
  auto store = presentStore();
  // The store sells one of the two: that one alone is offered.
  ASSERT_TRUE(host.waitFor([&] { return productsShown(*store, 1); }));
  host.waitFor([] { return false; }, 1);
  auto row = std::dynamic_pointer_cast<QVStoreIAPProductCellItem>(store->rows().cellItemForRow(1));
  // The row must hold a store product, or the tap below would end in the refusal that the next
  // test covers.
  ASSERT_TRUE(row->productItem()->product());
  auto cell = cellAt(*store, 1);
  ASSERT_TRUE(cell);
  // The same button object is kept for the whole test, so its state can be compared before, during
  // and after the purchase.
  auto left = store->navigationItem()->leftBarButtonItem();
  ASSERT_TRUE(left);
  EXPECT_EQ(left->title(), "关闭");
  host.driver().tapView(*cell->buyButton());
  host.settle();
  // These checks must come before the next wait, while the purchase is still running. Once it
  // ends, the button, the spinner and the progress display go back.
  EXPECT_TRUE(cell->buyButton()->isHidden());
  EXPECT_TRUE(cell->spinner()->isAnimating());
  EXPECT_FALSE(left->isEnabled());
  EXPECT_TRUE(ui::ProgressHUD::isVisible());
  EXPECT_EQ(ui::ProgressHUD::status(), "正在购买");
  // The balance going from 0 to 60 marks the end of the purchase. The settle after it lets the
  // screen put its controls back before they are checked.
  ASSERT_TRUE(host.waitFor([&] { return WSQVAccountItem::getInstance()->balance() == 60; }));
  host.settle();
  EXPECT_TRUE(left->isEnabled());
  EXPECT_FALSE(ui::ProgressHUD::isVisible());
  // The cell is asked for again, so the check is about the row as the table shows it now and not
  // about an older cell.
  EXPECT_FALSE(cellAt(*store, 1)->buyButton()->isHidden());
}

TEST_F(StoreScreenTest, AProductTheStoreDoesNotSellCannotBeBought) {
  // With nothing sold at all, both rows stay and only lose their spinners, unlike the case of one
  // product sold, where the other row is dropped.
  svc::StoreSandbox::setProducts({});
  auto store = presentStore();
  ASSERT_TRUE(host.waitFor([&] { return productsShown(*store, 2); }));
  host.waitFor([] { return false; }, 1);
  auto row = std::dynamic_pointer_cast<QVStoreIAPProductCellItem>(store->rows().cellItemForRow(2));
  ASSERT_TRUE(row);
  ASSERT_FALSE(row->productItem()->product());
  auto cell = cellAt(*store, 2);
  ASSERT_TRUE(cell);
  // Without a store product there is no price to format, so the button carries the plain word for
  // buying.
  EXPECT_EQ(cell->buyButton()->titleForState(ui::ControlState::Normal), "购买");
  host.driver().tapView(*cell->buyButton());
  host.settle();
  // The tap must leave no trace of a purchase: the button stays visible, the left button stays on,
  // the queue stays empty, and only a toast answers.
  EXPECT_FALSE(cellAt(*store, 2)->buyButton()->isHidden());
  EXPECT_TRUE(store->navigationItem()->leftBarButtonItem()->isEnabled());
  EXPECT_TRUE(svc::PaymentQueue::defaultQueue().transactions().empty());
  EXPECT_TRUE(testsupport::toastReads(host, "暂时无法购买，请稍后再试"));
}

TEST_F(StoreScreenTest, AnEmptyListShowsTheHeaderAlone) {
  // Takes the place of the two-item route from SetUp, so it has to be set before the screen opens.
  api.route("GET", "/api/v2/iap/items",
            R"({"meta":{"status":200},"response":{"chargeItems":{"list":[],"hasMore":false}}})");
  auto store = std::make_shared<QVStoreIAPProductsViewController>();
  host.open(store);
  // This sees the request arrive, not its reply being handled, so half a second more is given
  // before the rows are counted.
  host.waitFor([&] { return api.requestsTo("/api/v2/iap/items") >= 1; });
  host.waitFor([] { return false; }, 0.5);
  // An assertion, because the next line reads row 0 and needs it to exist.
  ASSERT_EQ(store->rows().cellItemsCount(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<QVSectionHeaderCellItem>(store->rows().cellItemForRow(0)));
}
