/*
 * Loads the coin products in two steps and turns payments into coins. The service's list comes
 * first, from the cache and then the network; its identifiers are then sent to the store, and the
 * store's products are attached to the same item objects. A payment answers through the queue's
 * observer call: a purchased transaction becomes a receipt upload in requestPool_, and the
 * upload's reply decides whether it is finished. Replies of both kinds of request arrive at the
 * same two delegate methods and are told apart by the model that calls. The block members are
 * single slots shared by all purchases.
 */
#include "Class/Controllers/Gifts/QVStoreManager.h"

#include <algorithm>
#include <map>
#include <set>

#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/QVStoreProductItem.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVGiftRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/ResetHooks.h"

namespace {

constexpr int kStoreStatCounter = 14;

// The statistics of this file all go in under one type and are told apart by name alone.
void countStoreStat(const std::string& name) {
  FWStat::getInstance()->addStatObjectForType(fnd::Value(name), kStoreStatCounter);
}

}  // namespace

std::shared_ptr<QVStoreManager> QVStoreManager::getInstance() {
  auto manager = sharedInstance<QVStoreManager>();
  // The queue holds its observers weakly and forgets them only with a new run.
  svc::PaymentQueue::defaultQueue().addTransactionObserver(manager);
  return manager;
}

// Requests are cancelled and cut off from their delegate before they are let go, so a late reply
// cannot reach the emptied manager. Transactions whose uploads are dropped here are not finished.
void QVStoreManager::resetForTesting() {
  loadProductsPreloadBlock_ = nullptr;
  loadProductsSuccessBlock_ = nullptr;
  loadProductsFailedBlock_ = nullptr;
  buyProductSuccessBlock_ = nullptr;
  buyProductFailedBlock_ = nullptr;
  if (storeItemRequestModel_) storeItemRequestModel_->clearDelegateAndCancel();
  storeItemRequestModel_.reset();
  for (auto& upload : requestPool_) upload.model->clearDelegateAndCancel();
  requestPool_.clear();
  if (productsRequest_) productsRequest_->cancel();
  productsRequest_.reset();
}

// ---- Products -----------------------------------------------------------------------------

void QVStoreManager::loadStoreProductsWithPreloadBlockSuccessBlockFailedBlock(ProductsBlock preload,
                                                                              ProductsBlock success,
                                                                              ProductsFailedBlock failed) {
  // Cuts off the earlier list request, so that only the newest model can report to this manager.
  if (storeItemRequestModel_) storeItemRequestModel_->clearDelegateAndCancel();
  storeItemRequestModel_ = std::make_shared<WSQVStoreItemsRequestModel>();
  storeItemRequestModel_->setDelegate(std::static_pointer_cast<QVStoreManager>(shared_from_this()));
  storeItemRequestModel_->loadLocalData();
  loadProductsPreloadBlock_ = std::move(preload);
  loadProductsSuccessBlock_ = std::move(success);
  loadProductsFailedBlock_ = std::move(failed);
  countStoreStat("iapLoadProductsBeginCount");
}

// Runs once for a cached reply and again for the network reply of the same model. With 3 cached
// items and 4 from the network, the preload block gets 3, then 4, and only after the second is the
// store asked.
void QVStoreManager::storeItemsDidLoad() {
  auto model = storeItemRequestModel_;
  const auto& items = model->items();
  const bool cached = model->httpRequest() && model->httpRequest()->didUseCachedResponse();
  if (cached) {
    // An empty cached list is not passed on; the network reply decides whether there is really
    // nothing to sell.
    if (loadProductsPreloadBlock_ && !items.empty()) loadProductsPreloadBlock_(items);
    model->load();
    return;
  }
  // An empty list from the network counts as success and ends the load without asking the store.
  if (items.empty()) {
    if (loadProductsSuccessBlock_) loadProductsSuccessBlock_({});
    return;
  }
  if (loadProductsPreloadBlock_) {
    loadProductsPreloadBlock_(items);
    countStoreStat("iapLoadProductsAPISuccessCount");
  }
  // A set, so an identifier that occurs twice is asked for once. Items without one are left out
  // and can never be paired.
  std::set<std::string> identifiers;
  for (const auto& item : items)
    if (auto id = item->productId()) identifiers.insert(*id);
  if (productsRequest_) productsRequest_->cancel();
  productsRequest_ =
      std::make_shared<svc::ProductsRequest>(identifiers, fnd::guard(this, &QVStoreManager::storeProductsDidLoad));
  productsRequest_->start();
}

// Pairs by identifier and keeps the store's order, not the service's. If the service lists a, b, c
// and the store answers c, a, the success block gets c, a, and b is left out.
void QVStoreManager::storeProductsDidLoad(const std::vector<svc::StoreProductRef>& products,
                                          const fnd::ErrorRef& error) {
  productsRequest_.reset();
  if (!storeItemRequestModel_) return;
  // A later item of the same identifier takes its place.
  std::map<std::string, std::shared_ptr<QVStoreProductItem>> byIdentifier;
  for (const auto& item : storeItemRequestModel_->items())
    if (auto id = item->productId()) byIdentifier[*id] = item;
  Products result;
  for (const auto& product : products) {
    if (!product) continue;
    auto found = byIdentifier.find(product->productIdentifier);
    if (found == byIdentifier.end()) continue;
    // Written to the model's own item, so rows that already hold this item see the store product
    // too.
    found->second->setProduct(product);
    result.push_back(found->second);
  }
  // Also taken when the store answered without error but nothing matched, so the failed block must
  // cope with a null error. It gets the service's full list, not just the paired items.
  if (error || result.empty()) {
    if (loadProductsFailedBlock_) loadProductsFailedBlock_(storeItemRequestModel_->items(), error);
    return;
  }
  if (loadProductsSuccessBlock_) {
    loadProductsSuccessBlock_(result);
    countStoreStat("iapLoadProductsSuccessCount");
  }
}

// ---- Buying -------------------------------------------------------------------------------

void QVStoreManager::buyProductSuccessBlockFailedBlock(const std::shared_ptr<QVStoreProductItem>& item,
                                                       BuySuccessBlock success, BuyFailedBlock failed) {
  // The blocks are replaced before the product is checked, and a missing product returns without
  // calling either. Callers that wait for an answer must check item->product() first, as the store
  // screen does.
  buyProductSuccessBlock_ = std::move(success);
  buyProductFailedBlock_ = std::move(failed);
  auto product = item ? item->product() : nullptr;
  if (!product) return;
  countStoreStat(fnd::format("iapProduct(%@)BeginCount", product->productIdentifier));
  svc::PaymentQueue::defaultQueue().addPayment(svc::Payment{product->productIdentifier, 1});
}

void QVStoreManager::restoreCompletedTransactions() {
  svc::PaymentQueue::defaultQueue().restoreCompletedTransactions();
}

void QVStoreManager::paymentQueueUpdatedTransactions(svc::PaymentQueue&,
                                                     const std::vector<svc::PaymentTransactionRef>& transactions) {
  for (const auto& t : transactions) {
    switch (t->transactionState()) {
      case svc::PaymentTransactionState::Purchased: completeTransaction(t); break;
      case svc::PaymentTransactionState::Failed: failedTransaction(t); break;
      case svc::PaymentTransactionState::Restored: restoreTransaction(t); break;
      // Interim states: the queue reports the transaction again when it has settled.
      case svc::PaymentTransactionState::Purchasing:
      case svc::PaymentTransactionState::Deferred: break;
    }
  }
}

void QVStoreManager::completeTransaction(const svc::PaymentTransactionRef& transaction) {
  // An upload of this transaction already on its way answers for it.
  for (const auto& upload : requestPool_)
    if (upload.transaction == transaction) return;
  countStoreStat(fnd::format("iapProduct(%@)AppleSuccessCount", transaction->payment().productIdentifier));
  // The receipt is one file for the whole app, not a part of the transaction, so it is read anew
  // for each upload.
  auto receipt = fnd::FileManager::readFile(svc::appStoreReceiptPath());
  auto model = std::make_shared<WSQVStoreIAPChargeRequestModel>();
  model->setTimeout(kChargeTimeout);
  model->setDelegate(std::static_pointer_cast<QVStoreManager>(shared_from_this()));
  // No receipt: no value, and the model fails before sending.
  if (receipt && !receipt->empty()) model->setReceipt(fnd::base64Encode(*receipt));
  // In the pool before load(): a reply is matched through requestPool_, and a failure reported
  // from within load() would otherwise find no entry and be dropped.
  requestPool_.push_back({model, transaction});
  model->load();
}

void QVStoreManager::failedTransaction(const svc::PaymentTransactionRef& transaction) {
  // A set block means a purchase was started in this run; without one the transaction is left over
  // from earlier and gets the other text. The block runs before the alert, so a visible store
  // screen has taken down its HUD by then.
  if (buyProductFailedBlock_) {
    buyProductFailedBlock_(transaction->error());
    UIAlertViewRUXI::postAlertWithMessage(fnd::localizedString("充值功能暂时不能使用"));
  } else {
    UIAlertViewRUXI::postAlertWithMessage(fnd::localizedString("您之前交易的\nRu币购买失败"));
  }
  // A failed transaction has no receipt to upload, so it is finished at once; unfinished, it would
  // stay in the queue and be reported again.
  svc::PaymentQueue::defaultQueue().finishTransaction(transaction);
}

// ---- Replies ------------------------------------------------------------------------------

void QVStoreManager::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                   const fnd::Value&) {
  // The null test matters: a null caller would equal an unset storeItemRequestModel_, and
  // storeItemsDidLoad uses the model without checking it.
  if (caller && caller == storeItemRequestModel_) {
    storeItemsDidLoad();
    return;
  }
  auto it = std::find_if(requestPool_.begin(), requestPool_.end(),
                         [&](const ChargeUpload& upload) { return upload.model == caller; });
  if (it == requestPool_.end()) return;
  // A copy, because the success block may start other work that changes requestPool_ and leaves
  // the iterator stale.
  ChargeUpload upload = *it;
  if (buyProductSuccessBlock_) {
    buyProductSuccessBlock_();
    UIAlertViewRUXI::postAlertWithMessage(fnd::localizedString("购买成功"));
  } else {
    UIAlertViewRUXI::postAlertWithMessage(fnd::localizedString("您之前交易的Ru币购买成功"));
  }
  const std::string productId = upload.transaction->payment().productIdentifier;
  countStoreStat(fnd::format("iapProduct(%@)SuccessCount", productId));
  // Credits the first item with this identifier and stops: a balance of 100 and an item worth 60
  // give 160, even if the identifier is listed twice. An item without an identifier never matches,
  // and with no list loaded the stored balance stays as it is.
  if (storeItemRequestModel_) {
    for (const auto& item : storeItemRequestModel_->items()) {
      if (item->productId() != productId) continue;
      auto account = WSQVAccountItem::getInstance();
      account->setBalance(account->balance() + item->ruxiMoney());
      break;
    }
  }
  // The upload is still in the pool while this runs, so completeTransaction would turn away a
  // repeated report of the same transaction.
  svc::PaymentQueue::defaultQueue().finishTransaction(upload.transaction);
  std::erase_if(requestPool_, [&](const ChargeUpload& u) { return u.model == upload.model; });
}

// Taking the upload out of the pool is what lets completeTransaction accept the same transaction
// again later.
void QVStoreManager::webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                const fnd::ErrorRef& error) {
  auto it = std::find_if(requestPool_.begin(), requestPool_.end(),
                         [&](const ChargeUpload& upload) { return upload.model == caller; });
  if (it == requestPool_.end()) return;
  // Held apart from the iterator, since the failed block may change requestPool_ before the
  // removal below.
  auto model = it->model;
  if (buyProductFailedBlock_) {
    buyProductFailedBlock_(error);
    UIAlertViewRUXI::postAlertWithMessage(fnd::localizedString("充值功能暂时不能使用"));
  } else {
    UIAlertViewRUXI::postAlertWithMessage(fnd::localizedString("您之前交易的\nRu币购买失败"));
  }
  // The transaction stays in the queue: it comes again and is sent again.
  std::erase_if(requestPool_, [&](const ChargeUpload& u) { return u.model == model; });
}

// ---- Lookups ------------------------------------------------------------------------------

svc::PaymentTransactionRef QVStoreManager::anyTransactionForProductIdentifier(const svc::PaymentQueue& queue,
                                                                              const std::string& productIdentifier) {
  for (const auto& t : queue.transactions()) {
    if (t->payment().productIdentifier == productIdentifier) return t;
    // A restored transaction may also be known by the purchase it restores; the original can be
    // missing, hence the test before its payment is read.
    if (t->transactionState() == svc::PaymentTransactionState::Restored && t->originalTransaction() &&
        t->originalTransaction()->payment().productIdentifier == productIdentifier)
      return t;
  }
  return nullptr;
}

svc::PaymentTransactionRef QVStoreManager::successfulTransactionForProductIdentifier(
    const svc::PaymentQueue& queue, const std::string& productIdentifier) {
  for (const auto& t : queue.transactions()) {
    if (t->transactionState() == svc::PaymentTransactionState::Purchased &&
        t->payment().productIdentifier == productIdentifier)
      return t;
    // A restored transaction counts here only through its original. One whose own payment matches
    // but has no original is found by anyTransactionForProductIdentifier and not here.
    if (t->transactionState() == svc::PaymentTransactionState::Restored && t->originalTransaction() &&
        t->originalTransaction()->payment().productIdentifier == productIdentifier)
      return t;
  }
  return nullptr;
}

// Asks for an instance already made, as getInstance would create one and register it with the
// payment queue just to reset it.
RUXI_RESET_HOOK(QVStoreManager, 20) {
  if (auto manager = QVSingletonObject::madeInstance<QVStoreManager>()) manager->resetForTesting();
}
