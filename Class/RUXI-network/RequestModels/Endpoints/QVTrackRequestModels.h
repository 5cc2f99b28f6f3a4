// Check-ins on a channel: the check-in itself, the user's score, the ranking
// and the channel's check-in information. The channel goes as query "tag",
// also for the check-in's POST.
#pragma once

#include <memory>
#include <vector>

#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"

class QVTagTrackItem;
class QVTrackResultItem;
class QVTrackManager;

class WSQVTrackBaseRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVTrackBaseRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(tag, setTag)
  // A leaf's description: query "tag" (required unless `tagRequired` is NO).
  static wsqv::Endpoint track(const char* path, const char* method = "GET", uint32_t flags = 0, int64_t count = 0,
                              const char* listKeyword = nullptr, bool tagRequired = true);
};

class QVTrackPostRequestModel : public WSQVTrackBaseRequestModel {
 public:
  WSQV_MODEL(QVTrackPostRequestModel, WSQVTrackBaseRequestModel)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::shared_ptr<QVTrackResultItem>& trackResultItem() const { return trackResultItem_; }

 private:
  std::shared_ptr<QVTrackResultItem> trackResultItem_;
};

class QVTrackScoreRequestModel : public WSQVTrackBaseRequestModel {
 public:
  WSQV_MODEL(QVTrackScoreRequestModel, WSQVTrackBaseRequestModel)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::shared_ptr<QVTagTrackItem>& trackItem() const { return trackItem_; }

 private:
  std::shared_ptr<QVTagTrackItem> trackItem_;
};

class QVTrackRankingRequestModel : public WSQVTrackBaseRequestModel {
 public:
  WSQV_MODEL(QVTrackRankingRequestModel, WSQVTrackBaseRequestModel)
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  const std::vector<std::shared_ptr<QVTagTrackItem>>& tagTrackItems() const { return tagTrackItems_; }

 private:
  std::vector<std::shared_ptr<QVTagTrackItem>> tagTrackItems_;
};

// Checks nothing before sending: no tag, no cursor needed.
class QVTrackInfoRequestModel : public WSQVTrackBaseRequestModel {
 public:
  WSQV_MODEL(QVTrackInfoRequestModel, WSQVTrackBaseRequestModel)
  fnd::ErrorRef errorBeforeFetchingData() override { return nullptr; }
  // Held for the caller; neither sent nor filled.
  const std::shared_ptr<QVTrackManager>& manager() const { return manager_; }
  void setManager(std::shared_ptr<QVTrackManager> v) { manager_ = std::move(v); }

 private:
  std::shared_ptr<QVTrackManager> manager_;
};
