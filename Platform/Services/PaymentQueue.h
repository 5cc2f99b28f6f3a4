// PaymentQueue: the platform's in-app purchase as the program uses it: the
// default payment queue with its observers, payments, transactions (finished
// by the program), restored transactions, a products request, and the
// application's store receipt file.
//
// On this host the store is a stand-in of our own (StoreSandbox):
// - the products it sells come from the bundle's "StoreKitProducts.plist"
//   (an array of dictionaries "productIdentifier", "localizedTitle",
//   "localizedDescription", "price", "priceLocale"), or from setProducts();
// - a payment is purchasing at once and, kPurchaseDelay later on the main-loop
//   clock, purchased (or failed, cancelled or deferred as the sandbox's next
//   outcome says);
// - a purchased transaction stays in the queue until the program finishes
//   it, also across launches: the unfinished ones and the finished history are
//   kept in Library/StoreKit/transactions.plist of the application home, and
//   the first observer added in a run is handed the unfinished ones again;
// - the receipt file (appStoreReceiptPath) lists every purchased transaction
//   not yet finished, one line each, under a header line:
//       RUXI-STORE-RECEIPT 1
//       bundle <bundle identifier>
//       purchase <transaction id> <product id> <quantity> <purchase time ms>
//   it is rewritten at every change and removed when nothing is pending;
// - restoreCompletedTransactions hands back, as restored transactions, every
//   finished purchase of the history, each with its original transaction.
//
// Observers are held weakly and told on the main loop, in the order added.
//
// Threading: main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/Foundation/Error.h"
#include "Platform/Services/StoreProduct.h"

namespace svc {

inline constexpr const char* kStoreErrorDomain = "SKErrorDomain";
inline constexpr int64_t kStoreErrorUnknown = 0;
inline constexpr int64_t kStoreErrorPaymentCancelled = 2;
inline constexpr int64_t kStoreErrorProductNotAvailable = 5;

enum class PaymentTransactionState { Purchasing = 0, Purchased = 1, Failed = 2, Restored = 3, Deferred = 4 };

struct Payment {
  std::string productIdentifier;
  long quantity = 1;
};

class PaymentTransaction {
 public:
  PaymentTransaction(Payment payment, std::string identifier, double date);

  const Payment& payment() const { return payment_; }
  PaymentTransactionState transactionState() const { return state_; }
  const std::string& transactionIdentifier() const { return identifier_; }
  // Seconds since 1970 of the purchase.
  double transactionDate() const { return date_; }
  const fnd::ErrorRef& error() const { return error_; }
  // The purchase a restored transaction stands for; nil otherwise.
  const std::shared_ptr<PaymentTransaction>& originalTransaction() const { return original_; }

 private:
  friend class PaymentQueue;
  Payment payment_;
  std::string identifier_;
  double date_ = 0;
  PaymentTransactionState state_ = PaymentTransactionState::Purchasing;
  fnd::ErrorRef error_;
  std::shared_ptr<PaymentTransaction> original_;
};

using PaymentTransactionRef = std::shared_ptr<PaymentTransaction>;

class PaymentQueue;

class PaymentTransactionObserver {
 public:
  virtual ~PaymentTransactionObserver() = default;
  virtual void paymentQueueUpdatedTransactions(PaymentQueue& queue,
                                               const std::vector<PaymentTransactionRef>& transactions) = 0;
};

class PaymentQueue {
 public:
  static constexpr double kPurchaseDelay = 0.5;

  static PaymentQueue& defaultQueue();
  static bool canMakePayments() { return true; }

  // Held weakly. The first observer of a run is told of the transactions
  // still in the queue.
  void addTransactionObserver(const std::shared_ptr<PaymentTransactionObserver>& observer);
  void removeTransactionObserver(const PaymentTransactionObserver* observer);
  void addPayment(const Payment& payment);
  // Takes a purchased, failed or restored transaction off the queue; a
  // purchasing one stays (as the platform refuses it).
  void finishTransaction(const PaymentTransactionRef& transaction);
  void restoreCompletedTransactions();
  // In the queue now, oldest first.
  const std::vector<PaymentTransactionRef>& transactions() const { return transactions_; }

  // Forgets what this run held in memory; the next use reads the files again
  // (what a new launch sees).
  void reloadForTesting();

 private:
  PaymentQueue() = default;
  void loadIfNeeded();
  void save() const;
  void tell(std::vector<PaymentTransactionRef> changed);
  void complete(const PaymentTransactionRef& transaction);
  std::vector<std::weak_ptr<PaymentTransactionObserver>> observers_;
  std::vector<PaymentTransactionRef> transactions_;
  // Finished purchases, for restoring.
  std::vector<PaymentTransactionRef> history_;
  bool loaded_ = false;
  bool deliveredPending_ = false;
  uint64_t generation_ = 0;
};

// A request for the store's products of some identifiers: the completion
// gets them in the store's order (identifiers the store does not sell are
// left out) and an error, on the main loop.
class ProductsRequest : public std::enable_shared_from_this<ProductsRequest> {
 public:
  using Completion = std::function<void(const std::vector<StoreProductRef>& products, const fnd::ErrorRef& error)>;
  ProductsRequest(std::set<std::string> identifiers, Completion completion);
  void start();
  void cancel();

 private:
  std::set<std::string> identifiers_;
  Completion completion_;
  bool cancelled_ = false;
};

// The stand-in store's controls.
class StoreSandbox {
 public:
  enum class Outcome { Purchase, Fail, Cancel, Defer };
  // The products on sale, in the store's order.
  static std::vector<StoreProductRef> products();
  static void setProducts(std::vector<StoreProduct> products);
  // What the next payments come to (Purchase unless set).
  static void setNextOutcome(Outcome outcome);
  static Outcome nextOutcome();
  // An error every products request answers with (nil: none).
  static void setProductsRequestError(fnd::ErrorRef error);
  static fnd::ErrorRef productsRequestError();
  static void resetForTesting();
};

// The application's store receipt file (Library/StoreKit/receipt).
std::string appStoreReceiptPath();

}  // namespace svc
