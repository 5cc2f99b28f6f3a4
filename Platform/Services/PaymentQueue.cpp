/*
 * Simulates a purchase store: a payment becomes a queued transaction, is announced, then settled
 * by a timer from the sandbox's outcome, saved and announced again. Finishing a purchased
 * transaction moves it from the queue to the history, from which restoring makes new transactions.
 * Both lists are loaded from disk on first use, before any change, because a save rewrites them
 * whole. Announcements and timers run later on the main loop and carry the generation they were
 * made in, so a reload turns stale ones into no-ops. Products requests and settling payments
 * consult the same sandbox state.
 */
#include "Platform/Services/PaymentQueue.h"

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"

namespace svc {

namespace {

// productsSet tells a list deliberately set to empty from one never set: the first sells nothing,
// the second falls back to the bundle's list.
struct StoreSandboxState {
  bool productsSet = false;
  std::vector<StoreProductRef> products;
  StoreSandbox::Outcome outcome = StoreSandbox::Outcome::Purchase;
  fnd::ErrorRef productsError;
};

StoreSandboxState& storeSandboxState() {
  static StoreSandboxState state;
  return state;
}

std::string storeKitFolder() { return fnd::AppHome::libraryPath() + "/StoreKit"; }
std::string storeKitTransactionsPath() { return storeKitFolder() + "/transactions.plist"; }

fnd::ErrorRef storeError(int64_t code, const std::string& description) {
  fnd::Dictionary info;
  info.set(fnd::kLocalizedDescriptionKey, fnd::Value(description));
  return fnd::Error::make(kStoreErrorDomain, code, std::move(info));
}

// The keys must match those loadIfNeeded() reads. No state is written, because save() passes in
// only purchased transactions and loading marks each entry Purchased.
fnd::Value transactionRecord(const PaymentTransaction& t) {
  fnd::Dictionary d;
  d.set("id", fnd::Value(t.transactionIdentifier()));
  d.set("product", fnd::Value(t.payment().productIdentifier));
  d.set("quantity", fnd::Value(static_cast<int64_t>(t.payment().quantity)));
  d.set("date", fnd::Value(t.transactionDate()));
  return fnd::Value(std::move(d));
}

}  // namespace

PaymentTransaction::PaymentTransaction(Payment payment, std::string identifier, double date)
    : payment_(std::move(payment)), identifier_(std::move(identifier)), date_(date) {}

// ---- The queue ----------------------------------------------------------------------------

PaymentQueue& PaymentQueue::defaultQueue() {
  static PaymentQueue queue;
  return queue;
}

// Leaves the files alone. Clearing deliveredPending_ as well lets the next observer be handed the
// saved pending transactions, as after a launch.
void PaymentQueue::reloadForTesting() {
  observers_.clear();
  transactions_.clear();
  history_.clear();
  loaded_ = false;
  deliveredPending_ = false;
  // A timer made in generation 0 now finds 1 and returns, so it cannot settle and save a
  // transaction that the queue has dropped.
  ++generation_;
}

void PaymentQueue::loadIfNeeded() {
  if (loaded_) return;
  // Set before reading, so the file is tried once, whatever it yields; only reloadForTesting()
  // causes another read.
  loaded_ = true;
  fnd::Value saved = fnd::readPropertyListFile(storeKitTransactionsPath());
  auto read = [](const fnd::Value& list, PaymentTransactionState state, std::vector<PaymentTransactionRef>& into) {
    const fnd::Array* entries = list.arrayPtr();
    if (!entries) return;
    for (const auto& e : *entries) {
      const std::string id = e["id"].string();
      const std::string product = e["product"].string();
      // An entry without an id or product is skipped, and so vanishes from the file at the next
      // save.
      if (id.empty() || product.empty()) continue;
      // A missing, zero or negative quantity becomes 1, the same floor addPayment() applies.
      auto t = std::make_shared<PaymentTransaction>(Payment{product, std::max<long>(1, e["quantity"].int64Value())}, id,
                                                    e["date"].doubleValue());
      t->state_ = state;
      into.push_back(std::move(t));
    }
  };
  read(saved["pending"], PaymentTransactionState::Purchased, transactions_);
  read(saved["finished"], PaymentTransactionState::Purchased, history_);
}

// Writes a full snapshot of both lists, then the receipt. Purchasing, failed, deferred and
// restored transactions are left out, so they do not outlive the run.
void PaymentQueue::save() const {
  fnd::Array pending;
  std::string receipt;
  for (const auto& t : transactions_) {
    if (t->transactionState() != PaymentTransactionState::Purchased) continue;
    pending.push_back(transactionRecord(*t));
    // The date goes from seconds to rounded milliseconds: 12.3456 is written as 12346.
    receipt += fnd::format("purchase %@ %@ %ld %lld\n", t->transactionIdentifier(), t->payment().productIdentifier,
                           static_cast<long>(t->payment().quantity),
                           static_cast<long long>(std::llround(t->transactionDate() * 1000)));
  }
  fnd::Array finished;
  for (const auto& t : history_) finished.push_back(transactionRecord(*t));
  fnd::FileManager::createDirectory(storeKitFolder(), true);
  fnd::Dictionary root;
  root.set("pending", fnd::Value(std::move(pending)));
  root.set("finished", fnd::Value(std::move(finished)));
  // A write that fails leaves the last file: this run's queue still holds the
  // transactions, and the store hands them again to an observer of a later run
  // from what was written before.
  if (auto bytes = fnd::writePropertyList(fnd::Value(std::move(root))))
    fnd::FileManager::writeFile(storeKitTransactionsPath(), *bytes, true);
  // Tested before the header is added, so an empty string means that no purchase is pending.
  if (receipt.empty()) {
    fnd::FileManager::removeItem(appStoreReceiptPath());
    return;
  }
  receipt = "RUXI-STORE-RECEIPT 1\nbundle " + fnd::Bundle::main().bundleIdentifier() + "\n" + receipt;
  fnd::FileManager::writeFile(appStoreReceiptPath(), receipt, true);
}

// The list is fixed at the call but holds shared transactions, so observers see each one's state
// as it is at delivery.
void PaymentQueue::tell(std::vector<PaymentTransactionRef> changed) {
  if (changed.empty()) return;
  const uint64_t generation = generation_;
  fnd::RunLoop::main().perform([this, generation, changed = std::move(changed)] {
    if (generation != generation_) return;
    // Iterates over a copy, since a callback may add or remove observers and invalidate the member
    // vector. An observer removed during the round is still told if it is alive.
    auto observers = observers_;
    for (const auto& weak : observers)
      if (auto o = weak.lock()) o->paymentQueueUpdatedTransactions(*this, changed);
  });
}

void PaymentQueue::addTransactionObserver(const std::shared_ptr<PaymentTransactionObserver>& observer) {
  if (!observer) return;
  loadIfNeeded();
  // Adding the same observer twice has no effect. Expired entries lock to null and cannot match,
  // as observer is not null here.
  for (const auto& weak : observers_)
    if (weak.lock() == observer) return;
  observers_.push_back(observer);
  if (deliveredPending_) return;
  // Set once per run, even when the queue is empty. A second observer causes no new hand-over, but
  // still hears the first if added before the main loop delivers it.
  deliveredPending_ = true;
  // What an earlier run left unfinished comes again.
  tell(transactions_);
}

void PaymentQueue::removeTransactionObserver(const PaymentTransactionObserver* observer) {
  // Also sweeps out observers that have died; with a null argument that is all it does.
  std::erase_if(observers_, [observer](const std::weak_ptr<PaymentTransactionObserver>& weak) {
    auto o = weak.lock();
    return !o || o.get() == observer;
  });
}

void PaymentQueue::addPayment(const Payment& payment) {
  loadIfNeeded();
  auto t = std::make_shared<PaymentTransaction>(Payment{payment.productIdentifier, std::max<long>(1, payment.quantity)},
                                                fnd::uuidString(), fnd::now());
  transactions_.push_back(t);
  tell({t});
  const uint64_t generation = generation_;
  // The timer shares ownership of t and settles that same object, so code holding the reference
  // sees its state change in place.
  fnd::RunLoop::main().scheduleTimer(kPurchaseDelay, false, [this, generation, t](fnd::Timer&) {
    if (generation != generation_) return;
    complete(t);
  });
}

// The outcome is read when the delay ends, not when the payment is added, so a change made in
// between applies. Reading does not use it up: later payments get it too until it is set again.
void PaymentQueue::complete(const PaymentTransactionRef& t) {
  switch (StoreSandbox::nextOutcome()) {
    case StoreSandbox::Outcome::Purchase: {
      const auto products = StoreSandbox::products();
      // Even under the Purchase outcome, an identifier the store does not list ends as Failed with
      // the product-not-available error.
      const bool sold = std::any_of(products.begin(), products.end(), [&](const StoreProductRef& p) {
        return p && p->productIdentifier == t->payment().productIdentifier;
      });
      if (sold) {
        t->state_ = PaymentTransactionState::Purchased;
        // Replaces the time of the payment with the time of the purchase; the plist and receipt
        // carry this later one.
        t->date_ = fnd::now();
      } else {
        t->state_ = PaymentTransactionState::Failed;
        t->error_ = storeError(kStoreErrorProductNotAvailable, "Cannot connect to iTunes Store");
      }
      break;
    }
    case StoreSandbox::Outcome::Fail:
      t->state_ = PaymentTransactionState::Failed;
      t->error_ = storeError(kStoreErrorUnknown, "Cannot connect to iTunes Store");
      break;
    case StoreSandbox::Outcome::Cancel:
      t->state_ = PaymentTransactionState::Failed;
      t->error_ = storeError(kStoreErrorPaymentCancelled, "Payment cancelled");
      break;
    case StoreSandbox::Outcome::Defer: t->state_ = PaymentTransactionState::Deferred; break;
  }
  // Saved before the announcement, so observers told of a purchase can already look for its line
  // in the receipt file.
  save();
  tell({t});
}

void PaymentQueue::finishTransaction(const PaymentTransactionRef& transaction) {
  // A purchasing transaction must stay: its timer is still to come, and once off the queue its
  // purchase would be missed by save().
  if (!transaction || transaction->transactionState() == PaymentTransactionState::Purchasing) return;
  loadIfNeeded();
  // Matches by object, not by identifier. A second finish of the same transaction, or one held
  // from before a reload, is not found and changes nothing.
  auto it = std::find(transactions_.begin(), transactions_.end(), transaction);
  if (it == transactions_.end()) return;
  transactions_.erase(it);
  // Restored ones stay out of the history; otherwise restoring and finishing 2 purchases would
  // leave 4 to restore next time.
  if (transaction->transactionState() == PaymentTransactionState::Purchased) history_.push_back(transaction);
  save();
}

void PaymentQueue::restoreCompletedTransactions() {
  loadIfNeeded();
  std::vector<PaymentTransactionRef> restored;
  // Each copy gets its own identifier and date and points to its purchase through original_.
  // Nothing is deduplicated: two calls with 3 finished purchases queue 6. An empty history
  // announces nothing.
  for (const auto& original : history_) {
    auto t = std::make_shared<PaymentTransaction>(original->payment(), fnd::uuidString(), fnd::now());
    t->state_ = PaymentTransactionState::Restored;
    t->original_ = original;
    transactions_.push_back(t);
    restored.push_back(std::move(t));
  }
  tell(std::move(restored));
}

// ---- Products -----------------------------------------------------------------------------

ProductsRequest::ProductsRequest(std::set<std::string> identifiers, Completion completion)
    : identifiers_(std::move(identifiers)), completion_(std::move(completion)) {}

void ProductsRequest::start() {
  // Keeps the request alive until the main loop answers, even if the caller drops it. The request
  // must already be owned by a shared_ptr.
  auto self = shared_from_this();
  fnd::RunLoop::main().perform([self] {
    // Checked at delivery, so cancel() works until the answer runs. The flag is not cleared, so
    // starting a cancelled request again gives no answer either.
    if (self->cancelled_ || !self->completion_) return;
    if (auto error = StoreSandbox::productsRequestError()) {
      self->completion_({}, error);
      return;
    }
    std::vector<StoreProductRef> found;
    for (const auto& p : StoreSandbox::products())
      if (p && self->identifiers_.count(p->productIdentifier)) found.push_back(p);
    self->completion_(found, nullptr);
  });
}

void ProductsRequest::cancel() { cancelled_ = true; }

// ---- The sandbox --------------------------------------------------------------------------

std::vector<StoreProductRef> StoreSandbox::products() {
  auto& state = storeSandboxState();
  if (state.productsSet) return state.products;
  std::vector<StoreProductRef> out;
  // Without a set list the plist is read anew on each call and yields new objects, so compare
  // products by identifier, not by pointer.
  const std::string path = fnd::Bundle::main().pathForResource("StoreKitProducts", "plist");
  const fnd::Value list = path.empty() ? fnd::Value() : fnd::readPropertyListFile(path);
  if (const fnd::Array* entries = list.arrayPtr()) {
    for (const auto& e : *entries) {
      auto p = std::make_shared<StoreProduct>();
      p->productIdentifier = e["productIdentifier"].string();
      if (p->productIdentifier.empty()) continue;
      p->localizedTitle = e["localizedTitle"].string();
      p->localizedDescription = e["localizedDescription"].string();
      p->price = e["price"].doubleValue();
      // An absent or empty locale keeps the StoreProduct default.
      if (!e["priceLocale"].string().empty()) p->priceLocale = e["priceLocale"].string();
      out.push_back(std::move(p));
    }
  }
  return out;
}

void StoreSandbox::setProducts(std::vector<StoreProduct> products) {
  auto& state = storeSandboxState();
  state.productsSet = true;
  state.products.clear();
  for (auto& p : products) state.products.push_back(std::make_shared<StoreProduct>(std::move(p)));
}

void StoreSandbox::setNextOutcome(Outcome outcome) { storeSandboxState().outcome = outcome; }
StoreSandbox::Outcome StoreSandbox::nextOutcome() { return storeSandboxState().outcome; }
void StoreSandbox::setProductsRequestError(fnd::ErrorRef error) {
  storeSandboxState().productsError = std::move(error);
}
fnd::ErrorRef StoreSandbox::productsRequestError() { return storeSandboxState().productsError; }
// A fresh state also clears productsSet, which brings the bundle's products back.
void StoreSandbox::resetForTesting() { storeSandboxState() = StoreSandboxState{}; }

std::string appStoreReceiptPath() { return storeKitFolder() + "/receipt"; }

}  // namespace svc

RUXI_RESET_HOOK(StoreSandbox, 0) {
  svc::StoreSandbox::resetForTesting();
  svc::PaymentQueue::defaultQueue().reloadForTesting();
}
