/*
 * Describes the channel check-in requests as endpoints and turns their replies into items. track()
 * gives the leaves their common shape, and each adds its path and whatever differs from the
 * defaults. Post and score make one item from the whole reply, while the ranking collects its
 * items from the list.
 */
#include "Class/RUXI-network/RequestModels/Endpoints/QVTrackRequestModels.h"

#include "Class/Controllers/Channels/QVTagTrackItem.h"
#include "Class/Controllers/Channels/QVTrackManager.h"

using namespace wsqv;

Endpoint WSQVTrackBaseRequestModel::track(const char* path, const char* method, uint32_t flags, int64_t count,
                                          const char* listKeyword, bool tagRequired) {
  // kRequired is a further bit beside kQuery, so passing false, as QVTrackInfoRequestModel does,
  // drops the requirement but still describes the tag as a query input.
  return Endpoint{.path = path,
                  .method = method,
                  .count = count,
                  .listKeyword = listKeyword,
                  .flags = flags,
                  .inputs = {WSQV_IN(tag, "tag", static_cast<uint8_t>(kQuery | (tagRequired ? kRequired : 0)))}};
}

WSQV_ENDPOINT(WSQVTrackBaseRequestModel, track(nullptr))
WSQV_ENDPOINT(QVTrackPostRequestModel, track("v2/track", "POST"))
WSQV_ENDPOINT(QVTrackScoreRequestModel, track("v2/track/score"))
WSQV_ENDPOINT(QVTrackRankingRequestModel, track("v2/track/rank", "GET", kNoLogin | kMain, 20, "ranks"))
WSQV_ENDPOINT(QVTrackInfoRequestModel, track("v2/track/info", "GET", 0, 0, nullptr, false))

fnd::ErrorRef QVTrackPostRequestModel::readResponse(const fnd::Value& response) {
  trackResultItem_ = QVRawItem::createWithDict<QVTrackResultItem>(response);
  return nullptr;
}

fnd::ErrorRef QVTrackScoreRequestModel::readResponse(const fnd::Value& response) {
  trackItem_ = QVRawItem::createWithDict<QVTagTrackItem>(response);
  return nullptr;
}

void QVTrackRankingRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  std::vector<std::shared_ptr<QVTagTrackItem>> items;
  for (const auto& entry : infoArray) {
    if (entry.isDict()) items.push_back(QVRawItem::createWithDict<QVTagTrackItem>(entry));
  }
  // Replaces the earlier ranking, so a list without dictionaries leaves it empty.
  tagTrackItems_ = std::move(items);
}
