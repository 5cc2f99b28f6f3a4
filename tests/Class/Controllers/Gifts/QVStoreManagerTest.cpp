// The coin purchase manager over the store stand-in: the server's list first
// from the cache, then paired with the store's products in the store's order;
// identifiers the store does not sell; a purchase whose receipt (one line of
// Base64, as base64 -w0 gives it, 40 s time-out) is uploaded and finished only
// once the service accepts it, then credited; a refused upload sent again at
// the next launch; store failures; restored transactions left alone.
#include <gtest/gtest.h>

#include "Class/Controllers/Gifts/QVStoreManager.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Items/QVStoreProductItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVGiftRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Services/PaymentQueue.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"

namespace {

// The order 60, 300, 980 matters: the tests expect it in lists that come from the server, and a
// different one once the store has answered.
constexpr const char* kStoreItems =
    R"({"meta":{"status":200},"response":{"chargeItems":{"list":[)"
    R"({"name":"coins.60","description":"60 Ru币","ruxiMoney":60},)"
    R"({"name":"coins.300","description":"300 Ru币","ruxiMoney":300},)"
    R"({"name":"coins.980","description":"980 Ru币","ruxiMoney":980}],"hasMore":false}}})";

svc::StoreProduct storeProduct(const std::string& id, double price) {
  svc::StoreProduct p;
  p.productIdentifier = id;
  p.price = price;
  p.priceLocale = "zh_CN@currency=CNY";
  return p;
}

// Writes each product as its id, with "+" added when a store product is attached: "coins.60"
// before pairing, "coins.60+" after. The strings are taken during the callback, so later changes
// to the shared items cannot alter what was recorded.
std::vector<std::string> idsOf(const QVStoreManager::Products& products) {
  std::vector<std::string> ids;
  for (const auto& p : products) ids.push_back(p->productId().value_or("") + (p->product() ? "+" : ""));
  return ids;
}

// Drives the one shared manager against a sandbox store and a loopback API. A test sets the
// products, calls load, picks an item from the loaded list and buys it.
class StoreManagerTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    WSQVAccountItem::getInstance()->setAccessToken(std::string("token"));
    WSQVAccountItem::getInstance()->setUid(std::string("me"));
    // Starting at 100 shows that coins are added to the balance and do not replace it: 100 + 300
    // gives 400, and 100 + 60 gives 160.
    WSQVAccountItem::getInstance()->setBalance(100);
    api.route("GET", "/api/v2/iap/items", kStoreItems);
  }
  // Every callback adds one inner list, so the outer sizes count the calls and the inner lists
  // keep the order of the products.
  struct Loads {
    std::vector<std::vector<std::string>> preloads, successes, failures;
    int errors = 0;
  };
  // Returns after the first success or failure; preloads are recorded but do not end the wait. The
  // callbacks share ownership of the record, so one that arrives late still has somewhere to
  // write.
  std::shared_ptr<Loads> load() {
    auto loads = std::make_shared<Loads>();
    QVStoreManager::getInstance()->loadStoreProductsWithPreloadBlockSuccessBlockFailedBlock(
        [loads](const QVStoreManager::Products& p) { loads->preloads.push_back(idsOf(p)); },
        [loads](const QVStoreManager::Products& p) { loads->successes.push_back(idsOf(p)); },
        [loads](const QVStoreManager::Products& p, const fnd::ErrorRef& e) {
          loads->failures.push_back(idsOf(p));
          // Errors are counted apart from failures because the failure block can also come with a
          // null error, as it does when the store sells none of the identifiers.
          if (e) ++loads->errors;
        });
    EXPECT_TRUE(host.waitFor([loads] { return !loads->successes.empty() || !loads->failures.empty(); }));
    return loads;
  }
  // Searches the server's list as the manager holds it, so load must have run first. An item the
  // store does not sell is found as well; an unknown id gives null.
  std::shared_ptr<QVStoreProductItem> loadedItem(const std::string& id) {
    for (const auto& item : QVStoreManager::getInstance()->storeItemRequestModel()->items())
      if (item->productId() == id) return item;
    return nullptr;
  }
  // Reads the newest request only, so it has to be called before anything else is sent. The value
  // starts after the 8 characters of "receipt=" and runs to the next "&" or to the end:
  // "receipt=QUI%3D&a=1" gives "QUI=". A missing field or a failed decoding gives an empty string.
  std::string sentReceipt() {
    auto body = api.requests().back().body;
    auto at = body.find("receipt=");
    if (at == std::string::npos) return "";
    auto end = body.find('&', at);
    return fnd::percentDecode(body.substr(at + 8, end == std::string::npos ? std::string::npos : end - at - 8))
        .value_or("");
  }
  size_t charges() const { return api.requestsTo("/api/v2/iap/charge"); }
};

}  // namespace

TEST_F(StoreManagerTest, ProductsFollowTheStoresOrderAfterTheCachedList) {
  // The store's order is the reverse of the server's and leaves out coins.300, so the result shows
  // both whose order wins and what is dropped.
  svc::StoreSandbox::setProducts({storeProduct("coins.980", 98), storeProduct("coins.60", 6)});
  auto first = load();
  // Nothing was stored before the first load, so there is a single preload: the network's list,
  // not yet paired.
  EXPECT_EQ(first->preloads, (std::vector<std::vector<std::string>>{{"coins.60", "coins.300", "coins.980"}}));
  EXPECT_EQ(first->successes, (std::vector<std::vector<std::string>>{{"coins.980+", "coins.60+"}}));
  // Again: the stored list at once, then the network's, then the store's.
  auto second = load();
  // The second load gives two preloads, the stored list and then the network's, but still only one
  // success.
  EXPECT_EQ(second->preloads.size(), 2u);
  EXPECT_EQ(second->successes.size(), 1u);
  // One request for each load: the stored list is shown early but does not replace asking the
  // server.
  EXPECT_EQ(api.requestsTo("/api/v2/iap/items"), 2u);
  EXPECT_EQ(loadedItem("coins.980")->localizedPriceString(), "¥98.00");
  // An item the store does not sell is still in the request model, and its price text falls back
  // to the word for buying.
  EXPECT_EQ(loadedItem("coins.300")->localizedPriceString(), "购买");
}

TEST_F(StoreManagerTest, IdentifiersTheStoreDoesNotSellFail) {
  // The store has a product, but none of the listed ids match it. That is a failure without an
  // error, and it hands back the server's unpaired list.
  svc::StoreSandbox::setProducts({storeProduct("coins.1", 1)});
  auto loads = load();
  EXPECT_TRUE(loads->successes.empty());
  EXPECT_EQ(loads->failures, (std::vector<std::vector<std::string>>{{"coins.60", "coins.300", "coins.980"}}));
  EXPECT_EQ(loads->errors, 0);
  // This time the request to the store itself fails. A product that would match is set too, so the
  // failure can only come from the error.
  svc::StoreSandbox::setProductsRequestError(fnd::Error::make(svc::kStoreErrorDomain, 0));
  svc::StoreSandbox::setProducts({storeProduct("coins.60", 6)});
  loads = load();
  EXPECT_EQ(loads->failures.size(), 1u);
  EXPECT_EQ(loads->errors, 1);
}

// Follows one purchase through a refusal, a restart and an acceptance, then makes a second one.
// The steps build on each other: the transaction left by the refusal is the one that the restart
// picks up.
TEST_F(StoreManagerTest, AReceiptIsSentAndTheTransactionFinishedOnlyOnceAccepted) {
  svc::StoreSandbox::setProducts({storeProduct("coins.60", 6), storeProduct("coins.300", 30)});
  load();
  auto& queue = svc::PaymentQueue::defaultQueue();
  auto manager = QVStoreManager::getInstance();
  // Refused first: nothing credited, the transaction stays. The refusal is held
  // until the upload has been looked at in the pool (its reply removes it).
  api.routes.add("POST", "/api/v2/iap/charge",
                 testsupport::RouteReply{200, R"({"meta":{"status":200},"response":{"result":false}})", {}, true});
  int bought = 0, failed = 0;
  manager->buyProductSuccessBlockFailedBlock(
      loadedItem("coins.60"), [&] { ++bought; }, [&](const fnd::ErrorRef&) { ++failed; });
  // Checked without running the loop: the transaction is in the queue as soon as the buy call
  // returns.
  ASSERT_EQ(queue.transactions().size(), 1u);
  EXPECT_EQ(queue.transactions()[0]->transactionState(), svc::PaymentTransactionState::Purchasing);
  // The upload is in the pool only until its reply is handled, and the held route keeps it there
  // long enough to read the time-out.
  ASSERT_TRUE(host.waitFor([&] { return !manager->requestPool().empty(); }));
  EXPECT_EQ(manager->requestPool()[0].model->timeout(), 40);
  // Lets the held refusal go; until then the failure block cannot run.
  api.server().release();
  ASSERT_TRUE(host.waitFor([&] { return failed == 1; }));
  EXPECT_EQ(charges(), 1u);
  EXPECT_TRUE(testsupport::anyToastReads(host, "充值功能暂时不能使用", 10));
  EXPECT_EQ(WSQVAccountItem::getInstance()->balance(), 100);
  // The transaction must stay in the queue as purchased. Finishing it here would leave nothing to
  // send again at the next launch.
  ASSERT_EQ(queue.transactions().size(), 1u);
  EXPECT_EQ(queue.transactions()[0]->transactionState(), svc::PaymentTransactionState::Purchased);
  // The receipt went as the file's Base64 on one line.
  std::string expected;
  // The command-line tool gives an independent result to compare with. It has to run now, because
  // the receipt file is gone once the purchase is accepted.
  ASSERT_EQ(testsupport::runCommand("base64 -w0 '" + svc::appStoreReceiptPath() + "'", &expected), 0);
  EXPECT_EQ(sentReceipt(), expected);
  auto file = fnd::FileManager::readFile(svc::appStoreReceiptPath());
  ASSERT_TRUE(file);
  EXPECT_NE(std::string(file->begin(), file->end()).find("coins.60"), std::string::npos);

  // The next launch: the store hands the transaction again, the service takes it.
  api.route("POST", "/api/v2/iap/charge", R"({"meta":{"status":200},"response":{"result":true}})");
  host.waitFor([] { return false; }, 1.1);
  // Together these imitate a restart: the queue is loaded again, and the manager forgets what it
  // held in memory, its product list included.
  queue.reloadForTesting();
  manager->resetForTesting();
  QVStoreManager::getInstance()->pass();
  // Both conditions are needed: the second upload can be counted before its reply has finished the
  // transaction.
  ASSERT_TRUE(host.waitFor([&] { return charges() == 2 && queue.transactions().empty(); }));
  EXPECT_TRUE(testsupport::anyToastReads(host, "您之前交易的Ru币购买成功", 10));
  // No list loaded in this run: nothing is credited locally.
  EXPECT_EQ(WSQVAccountItem::getInstance()->balance(), 100);
  EXPECT_FALSE(fnd::FileManager::fileExists(svc::appStoreReceiptPath()));

  // Bought with the list loaded: credited by the product's coins.
  host.waitFor([] { return false; }, 1.1);
  // The restart dropped the list, and both loadedItem and the credit depend on it.
  load();
  manager->buyProductSuccessBlockFailedBlock(
      loadedItem("coins.300"), [&] { ++bought; }, [&](const fnd::ErrorRef&) { ++failed; });
  ASSERT_TRUE(host.waitFor([&] { return bought == 1; }));
  // 100 + 300: the recovered purchase of coins.60 added nothing, so only this one shows.
  EXPECT_EQ(WSQVAccountItem::getInstance()->balance(), 400);
  EXPECT_TRUE(queue.transactions().empty());
  EXPECT_TRUE(testsupport::anyToastReads(host, "购买成功", 10));
}

TEST_F(StoreManagerTest, AStoreFailureIsFinishedAndRestoredTransactionsAreLeftAlone) {
  svc::StoreSandbox::setProducts({storeProduct("coins.60", 6)});
  load();
  auto& queue = svc::PaymentQueue::defaultQueue();
  auto manager = QVStoreManager::getInstance();
  fnd::ErrorRef error;
  // The outcome is set before buying, since it applies to the next purchase.
  svc::StoreSandbox::setNextOutcome(svc::StoreSandbox::Outcome::Cancel);
  manager->buyProductSuccessBlockFailedBlock(
      loadedItem("coins.60"), [] {}, [&](const fnd::ErrorRef& e) { error = e; });
  ASSERT_TRUE(host.waitFor([&] { return error != nullptr; }));
  EXPECT_EQ(error->code(), svc::kStoreErrorPaymentCancelled);
  // Unlike a refused upload, a cancelled payment is finished at once, and no receipt is sent for
  // it.
  EXPECT_TRUE(queue.transactions().empty());
  EXPECT_EQ(charges(), 0u);

  // A finished purchase, then a restore: the restored transaction stays, uncredited.
  api.route("POST", "/api/v2/iap/charge", R"({"meta":{"status":200},"response":{"result":true}})");
  svc::StoreSandbox::setNextOutcome(svc::StoreSandbox::Outcome::Purchase);
  int bought = 0;
  manager->buyProductSuccessBlockFailedBlock(
      loadedItem("coins.60"), [&] { ++bought; }, [](const fnd::ErrorRef&) {});
  ASSERT_TRUE(host.waitFor([&] { return bought == 1; }));
  EXPECT_EQ(WSQVAccountItem::getInstance()->balance(), 160);
  manager->restoreCompletedTransactions();
  // Nothing is expected to happen, so the loop runs for a full second to give an unwanted upload
  // or credit time to show up.
  host.waitFor([] { return false; }, 1);
  ASSERT_EQ(queue.transactions().size(), 1u);
  EXPECT_EQ(queue.transactions()[0]->transactionState(), svc::PaymentTransactionState::Restored);
  // The one charge is the purchase before the restore, and the balance stays at 100 + 60.
  EXPECT_EQ(charges(), 1u);
  EXPECT_EQ(WSQVAccountItem::getInstance()->balance(), 160);
  // The restored transaction is the only one in the queue, so this shows that a restored state
  // counts as successful.
  EXPECT_TRUE(QVStoreManager::successfulTransactionForProductIdentifier(queue, "coins.60"));
  EXPECT_TRUE(QVStoreManager::anyTransactionForProductIdentifier(queue, "coins.60"));
  EXPECT_FALSE(QVStoreManager::anyTransactionForProductIdentifier(queue, "coins.300"));
}
