// QVStoreManager: sells the coin through the platform's in-app purchase. It
// loads the coin products the service offers (the cached list first), pairs
// them with the store's products, starts a purchase, and turns each purchased
// transaction into coins by sending the store receipt to the service: a
// transaction is finished only once the service has accepted its receipt, so
// one whose upload failed comes again (at the latest at the next launch) and is
// sent again. The coins are credited to the stored balance from the product
// list loaded in this run. Restored transactions are neither credited nor
// finished.
//
// The blocks stay set until the next call that sets them.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"
#include "Platform/Services/PaymentQueue.h"
#include "QVCore/VyCore/Core/QVSingletonObject.h"

class QVStoreProductItem;
class WSQVStoreIAPChargeRequestModel;
class WSQVStoreItemsRequestModel;

class QVStoreManager : public QVSingletonObject,
                       public svc::PaymentTransactionObserver,
                       public WebServiceCallerDeletage {
 public:
  using Products = std::vector<std::shared_ptr<QVStoreProductItem>>;
  using ProductsBlock = std::function<void(const Products& products)>;
  using ProductsFailedBlock = std::function<void(const Products& products, const fnd::ErrorRef& error)>;
  using BuySuccessBlock = std::function<void()>;
  using BuyFailedBlock = std::function<void(const fnd::ErrorRef& error)>;
  static constexpr double kChargeTimeout = 40;

  // The shared manager, observing the default payment queue.
  static std::shared_ptr<QVStoreManager> getInstance();
  RUXI_CLASS(QVStoreManager, QVSingletonObject)

  // Does nothing: calling it makes the manager, and with it the queue's observer.
  void pass() {}
  // The server's list (cached reply first, then the network), then the store's
  // products for it.
  void loadStoreProductsWithPreloadBlockSuccessBlockFailedBlock(ProductsBlock preload, ProductsBlock success,
                                                                ProductsFailedBlock failed);
  // A payment of one of the item's store product; the item must have one.
  void buyProductSuccessBlockFailedBlock(const std::shared_ptr<QVStoreProductItem>& item, BuySuccessBlock success,
                                         BuyFailedBlock failed);
  void restoreCompletedTransactions();

  void paymentQueueUpdatedTransactions(svc::PaymentQueue& queue,
                                       const std::vector<svc::PaymentTransactionRef>& transactions) override;
  void completeTransaction(const svc::PaymentTransactionRef& transaction);
  void failedTransaction(const svc::PaymentTransactionRef& transaction);
  void restoreTransaction(const svc::PaymentTransactionRef&) {}

  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

  const std::shared_ptr<WSQVStoreItemsRequestModel>& storeItemRequestModel() const { return storeItemRequestModel_; }
  // The receipt uploads in flight, each with the transaction it is for.
  struct ChargeUpload {
    std::shared_ptr<WSQVStoreIAPChargeRequestModel> model;
    svc::PaymentTransactionRef transaction;
  };
  const std::vector<ChargeUpload>& requestPool() const { return requestPool_; }

  // The queue's first transaction of a product, whatever its state (or a
  // restored one whose original is of that product); nil when none.
  static svc::PaymentTransactionRef anyTransactionForProductIdentifier(const svc::PaymentQueue& queue,
                                                                       const std::string& productIdentifier);
  // The same among purchased (and restored) transactions.
  static svc::PaymentTransactionRef successfulTransactionForProductIdentifier(const svc::PaymentQueue& queue,
                                                                              const std::string& productIdentifier);

  void resetForTesting();

 private:
  void storeItemsDidLoad();
  void storeProductsDidLoad(const std::vector<svc::StoreProductRef>& products, const fnd::ErrorRef& error);
  ProductsBlock loadProductsPreloadBlock_;
  ProductsBlock loadProductsSuccessBlock_;
  ProductsFailedBlock loadProductsFailedBlock_;
  BuySuccessBlock buyProductSuccessBlock_;
  BuyFailedBlock buyProductFailedBlock_;
  std::shared_ptr<WSQVStoreItemsRequestModel> storeItemRequestModel_;
  std::vector<ChargeUpload> requestPool_;
  std::shared_ptr<svc::ProductsRequest> productsRequest_;
};
