// Search, discovery, nearby and places: the full search and its suggestions,
// person search, friends of other networks, mention search, nearby people,
// recording the user's position, the guide, and the place service (its
// settings, places near a position, converting a position, a new place).
//
// The place models (search, convert, create) go to an address the caller takes
// from the place settings (`api`): only an http or https address is used, and
// the session's cookies and credentials go only to the API host.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-network/RequestModels/Endpoints/WSQVRelationsRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"

class QVAlbumItem;
class QVExternalPersonItem;
class QVPersonItem;
class QVPersonTickItem;
class QVPOIConstantsItem;
class QVPOIItem;
class QVTagItem;

// Tags, people and albums of a keyword. The keyword is trimmed first; a blank
// one sends nothing and tells nobody.
class WSQVSearchRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVSearchRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(keyword, setKeyword)
  void loadWithIsLoadingMore(bool isLoadingMore) override;
  void listWillHandleWithInfoArrayKeywork(const fnd::Array& infoArray, const std::string& keyword) override;
  const std::vector<std::shared_ptr<QVTagItem>>& tagItems() const { return tagItems_; }
  const std::vector<std::shared_ptr<QVPersonItem>>& personItems() const { return personItems_; }
  const std::vector<std::shared_ptr<QVAlbumItem>>& albumItems() const { return albumItems_; }

 private:
  std::vector<std::shared_ptr<QVTagItem>> tagItems_;
  std::vector<std::shared_ptr<QVPersonItem>> personItems_;
  std::vector<std::shared_ptr<QVAlbumItem>> albumItems_;
};

// Suggestions: the query carries the trimmed keyword; the property keeps the text as set.
class WSQVSearchSuggestRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVSearchSuggestRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(keyword, setKeyword)
  void fullFillRequestSettings() override;
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  const fnd::Array& keywords() const { return keywords_; }

 private:
  fnd::Array keywords_;
};

// Person search: "key" = the keyword as set; the number of hits.
class WSQVSearchTamselRequestModel : public WSQVRelationsRequestModel {
 public:
  WSQV_MODEL(WSQVSearchTamselRequestModel, WSQVRelationsRequestModel)
  WSQV_STRING(keyword, setKeyword)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  int64_t totalCount() const { return totalCount_; }

 private:
  int64_t totalCount_ = 0;
};

// Friends of another network: only entries of a known network are kept.
class WSQVSearchExternalPersonsRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVSearchExternalPersonsRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(keyword, setKeyword)
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  const std::vector<std::shared_ptr<QVExternalPersonItem>>& externalPersonItems() const { return externalPersonItems_; }

 protected:
  std::vector<std::shared_ptr<QVExternalPersonItem>> externalPersonItems_;
};
// The microblog friend search also keeps entries that name no network (no
// "type", or null): they are Weibo friends (type 2).
class WSQVSearchSinaExternalRequestModel : public WSQVSearchExternalPersonsRequestModel {
 public:
  WSQV_MODEL(WSQVSearchSinaExternalRequestModel, WSQVSearchExternalPersonsRequestModel)
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
};
class WSQVSearchQQWeiboExternalRequestModel : public WSQVSearchExternalPersonsRequestModel {
 public:
  WSQV_MODEL(WSQVSearchQQWeiboExternalRequestModel, WSQVSearchExternalPersonsRequestModel)
};

// Mention search: loads only for a keyword that is not blank, and sends it untrimmed.
class WSQVSearchAtRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVSearchAtRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(keyword, setKeyword)
  void loadWithIsLoadingMore(bool isLoadingMore) override;
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  const std::vector<std::shared_ptr<QVPersonTickItem>>& personTickItems() const { return personTickItems_; }

 private:
  std::vector<std::shared_ptr<QVPersonTickItem>> personTickItems_;
};

// People near a position ("%f" degrees, always sent).
class WSQVNearbyPersonsRequestModel : public WSQVRelationsRequestModel {
 public:
  WSQV_MODEL(WSQVNearbyPersonsRequestModel, WSQVRelationsRequestModel)
  WSQV_DOUBLE(latitude, setLatitude)
  WSQV_DOUBLE(longitude, setLongitude)
};

// Records the user's position, and hands the same numbers to the analytics kit.
class WSQVRecordMyLocationRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVRecordMyLocationRequestModel, WSQVBaseRequestModel)
  WSQV_DOUBLE(latitude, setLatitude)
  WSQV_DOUBLE(longitude, setLongitude)
  void fullFillPostRequestSettings() override;
};

class WSQVGuideRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVGuideRequestModel, WSQVBaseRequestModel)
};

// The place service's settings near a position.
class WSQVPOIConstantsRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVPOIConstantsRequestModel, WSQVBaseRequestModel)
  WSQV_DOUBLE(latitude, setLatitude)
  WSQV_DOUBLE(longitude, setLongitude)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::shared_ptr<QVPOIConstantsItem>& poiConstantsItem() const { return poiConstantsItem_; }

 private:
  std::shared_ptr<QVPOIConstantsItem> poiConstantsItem_;
};

// A model of the place service: the request goes to `api` instead of the API
// host (the model name stays its name in statistics and error reports).
class WSQVPOIBaseRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVPOIBaseRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(api, setApi)
  WSQV_DOUBLE(latitude, setLatitude)
  WSQV_DOUBLE(longitude, setLongitude)
  void fullFillRequestSettings() override;
  void fullFillPostRequestSettings() override;
};

class WSQVPOISearchRequestModel : public WSQVPOIBaseRequestModel {
 public:
  WSQV_MODEL(WSQVPOISearchRequestModel, WSQVPOIBaseRequestModel)
  WSQV_STRING(qurry, setQurry)
  void fullFillPostRequestSettings() override;
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::vector<std::shared_ptr<QVPOIItem>>& poiItems() const { return poiItems_; }

 private:
  std::vector<std::shared_ptr<QVPOIItem>> poiItems_;
};

class WSQVPOIConvertRequestModel : public WSQVPOIBaseRequestModel {
 public:
  WSQV_MODEL(WSQVPOIConvertRequestModel, WSQVPOIBaseRequestModel)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  bool converted() const { return converted_; }
  double resLatitude() const { return resLatitude_; }
  double resLongitude() const { return resLongitude_; }

 private:
  bool converted_ = false;
  double resLatitude_ = 0;
  double resLongitude_ = 0;
};

class WSQVPOICreateRequestModel : public WSQVPOIBaseRequestModel {
 public:
  WSQV_MODEL(WSQVPOICreateRequestModel, WSQVPOIBaseRequestModel)
  WSQV_STRING(name, setName)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::shared_ptr<QVPOIItem>& poiItem() const { return poiItem_; }

 private:
  std::shared_ptr<QVPOIItem> poiItem_;
};
