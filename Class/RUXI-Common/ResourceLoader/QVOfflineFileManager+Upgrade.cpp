// Bringing the offline rows' post info up to date after the store's upgrade:
// one post-info request at a time, a pass with failures run again (up to three
// more times), and the mark set once a pass succeeds.
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPostRequestModels.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/RunLoop.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"

namespace {

constexpr double kOfflineUpgradeRetryDelay = 0.3;
// Compared with <= against a count that starts at 0, so the value 2 allows three repeats.
constexpr unsigned kOfflineUpgradeMaxRetries = 2;

std::shared_ptr<CachedPost> offlineRowOf(const fnd::Value& userInfo) {
  return userInfo.isObject() ? std::dynamic_pointer_cast<CachedPost>(userInfo.object()) : nullptr;
}

}  // namespace

// Starts a pass, both the first one and each repeat from finishUpgradePass. It clears the failures
// of the previous pass but leaves failedRetryCountForCurrentPass_ alone, since that count has to
// survive from pass to pass to end the repeats.
void QVOfflineFileManager::upgradeCachedPostDatabaseIfNeeded() {
  fnd::assertMainThread();
  if (offlineFileItems_.empty() || cachedPostUpgradeCompleted() || upgrading_) return;
  upgradeCachedPostInfoFailedForCurrentPass_ = false;
  failedRowsForCurrentPass_.clear();
  __updateCachedPostDatabase();
}

// Walks from the top of the list each time and stops at the first row that needs a request; the
// reply or failure then calls it again. With rows A (has info), B and C (none), it asks for B,
// then on the reply skips A and B and asks for C, and the walk after that finishes the pass.
void QVOfflineFileManager::__updateCachedPostDatabase() {
  auto failedBefore = [this](const Row& row) {
    for (const auto& weak : failedRowsForCurrentPass_)
      if (weak.lock() == row) return true;
    return false;
  };
  upgradeCachedPostInfoLoopFinished_ = false;
  // A copy: the walk sends a request, which reaches nothing of the list.
  std::vector<Row> rows = offlineFileItems_;
  for (size_t i = 0; i < rows.size(); ++i) {
    currentUpgradeIndex_ = i;
    upgradeCachedPostInfoLoopFinished_ = i + 1 == rows.size();
    // Set before the request goes out, so upgradeCachedPostDatabaseIfNeeded returns early until
    // finishUpgradePass clears it.
    upgrading_ = true;
    const Row& row = rows[i];
    // A failed row still has no info, so without the second test the same pass would ask for it
    // again and again.
    if (!row->postInfoString().isNil() || failedBefore(row)) continue;
    // One request at a time: its reply walks again.
    sendPostInfoRequest(row);
    return;
  }
  finishUpgradePass();
}

// upgrading_ is cleared before anything else because the delayed repeat enters through
// upgradeCachedPostDatabaseIfNeeded, which turns away while it is set.
void QVOfflineFileManager::finishUpgradePass() {
  upgradeCachedPostInfoLoopFinished_ = false;
  upgrading_ = false;
  if (!upgradeCachedPostInfoFailedForCurrentPass_) {
    failedRetryCountForCurrentPass_ = 0;
    setCachedPostUpgradeCompleted(true);
    return;
  }
  // The count goes 0, 1, 2 on the first three failed passes, each earning a repeat. The fourth
  // failed pass finds 3 and gives up.
  if (failedRetryCountForCurrentPass_ <= kOfflineUpgradeMaxRetries) {
    ++failedRetryCountForCurrentPass_;
    // Registered under this object, so the cancelPerforms(this) at logout also drops a repeat that
    // is still waiting.
    fnd::RunLoop::main().performAfterDelay(
        this, kOfflineUpgradeRetryDelay,
        fnd::guard(this, [](QVOfflineFileManager& self) { self.upgradeCachedPostDatabaseIfNeeded(); }));
    return;
  }
  // With the count back at zero and the mark unset, a later call starts over with the full number
  // of repeats.
  failedRetryCountForCurrentPass_ = 0;
  setCachedPostUpgradeCompleted(false);
}

void QVOfflineFileManager::sendPostInfoRequest(const Row& row) {
  auto request = std::make_shared<WSQVPostInfoRequestModel>();
  request->setPostId(items::stringOf(row->qvId()));
  request->setDelegate(std::static_pointer_cast<QVOfflineFileManager>(shared_from_this()));
  // The row travels with the request, which is how the reply finds the row it belongs to.
  request->setUserInfo(fnd::Value(row));
  // Pooled before load, so a reply that came during load would still find its entry to remove, and
  // logout can cancel the request.
  requestPool_.push_back(request);
  request->load();
}

void QVOfflineFileManager::removeFromRequestPool(const std::shared_ptr<WSBaseRequestModel>& request) {
  requestPool_.erase(std::remove_if(requestPool_.begin(), requestPool_.end(),
                                    [&](const auto& pooled) { return pooled.get() == request.get(); }),
                     requestPool_.end());
}

void QVOfflineFileManager::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                         const fnd::Value&) {
  auto request = std::dynamic_pointer_cast<WSQVPostInfoRequestModel>(caller);
  Row row = request ? offlineRowOf(request->userInfo()) : nullptr;
  if (!row) return;
  std::optional<std::string> info = request->postItem() ? request->postItem()->infoStringWithCounts() : std::nullopt;
  removeFromRequestPool(caller);
  if (info) {
    row->setPostInfoString(fnd::Value(*info));
    // Committed row by row: an upgrade that is cut short keeps what it has, and the next pass
    // skips those rows.
    DatabaseManager::getInstance()->commitDatabase();
  } else {
    // A reply without a post that can be written is no better than a failure.
    upgradeCachedPostInfoFailedForCurrentPass_ = true;
    failedRowsForCurrentPass_.push_back(row);
  }
  __updateCachedPostDatabase();
}

// Takes the same path as a reply without a usable post: note the row, drop the request, walk on.
// The failure costs the pass its success but does not keep the remaining rows from being tried.
void QVOfflineFileManager::webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                      const fnd::ErrorRef&) {
  auto request = std::dynamic_pointer_cast<WSQVPostInfoRequestModel>(caller);
  Row row = request ? offlineRowOf(request->userInfo()) : nullptr;
  if (!row) return;
  upgradeCachedPostInfoFailedForCurrentPass_ = true;
  failedRowsForCurrentPass_.push_back(row);
  removeFromRequestPool(caller);
  // The pass goes on past the row that failed.
  __updateCachedPostDatabase();
}
