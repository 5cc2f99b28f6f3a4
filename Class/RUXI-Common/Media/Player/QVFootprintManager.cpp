/*
 * Gathers the ids of viewed posts and sends them in batches, with one request kept at a time. Ids
 * enter postIds_ through postItemDidViewed(), leave it as the joined text of a request in
 * uploadFootprint(), and come back out of that text if the request fails.
 */
#include "Class/RUXI-Common/Media/Player/QVFootprintManager.h"

#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPostRequestModels.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"

namespace {
// Compared with a plain "greater than", so the 11th distinct id sends the batch; a post seen twice
// counts once.
constexpr size_t kBatchThreshold = 10;
}

QVFootprintManager::QVFootprintManager() {
  // The token goes with the manager, so the handler never outlives it.
  resignObserver_ = fnd::NotificationCenter::defaultCenter().observe(
      fnd::kApplicationWillResignActiveNotification, [this](const fnd::Notification& n) { shouldUploadFootprint(n); });
}

QVFootprintManager::~QVFootprintManager() {
  if (requestModel_) requestModel_->clearDelegateAndCancel();
}

void QVFootprintManager::postItemDidViewed(const QVPostItem* post) {
  fnd::assertMainThread();
  if (!post || !post->qvId() || post->qvId()->empty()) return;
  postIds_.insert(*post->qvId());
  if (postIds_.size() > kBatchThreshold) uploadFootprint();
}

void QVFootprintManager::uploadFootprint() {
  fnd::assertMainThread();
  if (postIds_.empty()) return;
  if (requestModel_) requestModel_->clearDelegateAndCancel();
  std::string joined;
  for (const auto& id : postIds_) {
    if (!joined.empty()) joined += ",";
    joined += id;
  }
  requestModel_ = std::make_shared<WSQVPostFootprintRequestModel>();
  // Needs a manager already owned by a shared_ptr, so no upload can start from the constructor.
  requestModel_->setDelegate(std::static_pointer_cast<QVFootprintManager>(shared_from_this()));
  requestModel_->setPostIds(joined);
  requestModel_->load();
  postIds_.clear();
}

void QVFootprintManager::webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                    const fnd::ErrorRef&) {
  // The ids are read back from the failed request because the set was emptied at sending and may
  // hold newer ones by now. Putting them back sends nothing by itself, even above the threshold:
  // the next new view or resign does.
  auto request = std::dynamic_pointer_cast<WSQVPostFootprintRequestModel>(caller);
  if (!request || !request->postIds()) return;
  for (const auto& id : fnd::split(*request->postIds(), ","))
    if (!id.empty()) postIds_.insert(id);
}

void QVFootprintManager::resetForTesting() {
  if (requestModel_) requestModel_->clearDelegateAndCancel();
  requestModel_ = nullptr;
  postIds_.clear();
}

RUXI_RESET_HOOK(QVFootprintManager, 0) {
  if (auto manager = QVSingletonObject::madeInstance<QVFootprintManager>()) manager->resetForTesting();
}
