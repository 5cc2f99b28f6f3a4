// What a user publishes: the photo and sound uploads and the post made of
// their ids (first family, form requests of the HTTP client; the second-family
// ones live in JXPublishRequestModels.h), and the server-side sound filter.
//
// First-family uploads time out after the part's size over the server constant
// timeoutBandwidth, never under 60 s, and ask for compressed replies.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"

namespace ui {
class Image;
}
class QVPostItem;
class QVAudioFilterItem;

// The photo as WebP at quality 100, encoded on a low-priority queue before the
// request starts; an image whose encoding gives nothing fails with 802 and sends nothing.
class WSQVUploadImageRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVUploadImageRequestModel, WSQVBaseRequestModel)
  // Nobody signed in (a registration's picture): the client's own token, sent as "access_token".
  WSQV_STRING(accessToken, setAccessToken)
  const std::shared_ptr<const ui::Image>& image() const { return image_; }
  void setImage(std::shared_ptr<const ui::Image> v) { image_ = std::move(v); }
  void loadWithIsLoadingMore(bool isLoadingMore) override;
  fnd::ErrorRef errorBeforeFetchingData() override;
  void fullFillPostRequestSettings() override;
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::optional<fnd::Bytes>& imageData() const { return imageData_; }
  const std::optional<std::string>& responseId() const { return responseId_; }

 private:
  std::shared_ptr<const ui::Image> image_;
  std::optional<fnd::Bytes> imageData_;
  std::optional<std::string> responseId_;
};

class WSQVUploadAudioRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVUploadAudioRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(filePath, setFilePath)
  void fullFillPostRequestSettings() override;
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::optional<std::string>& responseId() const { return responseId_; }

 private:
  std::optional<std::string> responseId_;
};

// The post of the first family: the upload ids, the compose options and the place.
class WSQVUploadPostRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVUploadPostRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(imageId, setImageId)
  WSQV_STRING(audioId, setAudioId)
  WSQV_BOOL(syncSina, setSyncSina)
  WSQV_BOOL(syncQQWeibo, setSyncQQWeibo)
  WSQV_BOOL(syncQQZone, setSyncQQZone)
  WSQV_BOOL(geoInfo, setGeoInfo)
  WSQV_STRINGS(tags, setTags)
  WSQV_STRING(poiId, setPoiId)
  WSQV_STRING(poiName, setPoiName)
  WSQV_DOUBLE(poiLatitude, setPoiLatitude)
  WSQV_DOUBLE(poiLongitude, setPoiLongitude)
  WSQV_STRING(attachMessage, setAttachMessage)
  // Setting either coordinate turns geoInfo on.
  double latitude() const { return latitude_; }
  void setLatitude(double v);
  double longitude() const { return longitude_; }
  void setLongitude(double v);
  // Seconds since 1970; sent as whole milliseconds.
  const std::optional<double>& createTime() const { return createTime_; }
  void setCreateTime(std::optional<double> v) { createTime_ = v; }
  // The mentions, sent as one JSON array text (nil: not sent).
  const fnd::Value& memtions() const { return memtions_; }
  void setMemtions(fnd::Value v) { memtions_ = std::move(v); }
  fnd::ErrorRef errorBeforeFetchingData() override;
  void fullFillPostRequestSettings() override;
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::shared_ptr<QVPostItem>& postItem() const { return postItem_; }

 private:
  double latitude_ = 0;
  double longitude_ = 0;
  std::optional<double> createTime_;
  fnd::Value memtions_;
  std::shared_ptr<QVPostItem> postItem_;
};

// The server filters a recording; extraParam (when not blank) goes after a "?" of its own.
class WSQVAudioFilterRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVAudioFilterRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(localAudioPath, setLocalAudioPath)
  WSQV_STRING(audioType, setAudioType)
  WSQV_STRING(extraParam, setExtraParam)
  WSQV_STRING(resultType, setResultType)
  const std::shared_ptr<QVAudioFilterItem>& filterItem() const { return filterItem_; }
  void setFilterItem(std::shared_ptr<QVAudioFilterItem> v) { filterItem_ = std::move(v); }
  std::string urlParametersWillPackageWithCurrentUrlString(const std::string& urlString) override;
  void fullFillPostRequestSettings() override;
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  bool filterSucceed() const { return filterSucceed_; }
  const std::optional<std::string>& resultAudioId() const { return resultAudioId_; }
  const std::optional<std::string>& resultAudioUrl() const { return resultAudioUrl_; }
  int64_t resultAudioLength() const { return resultAudioLength_; }

 private:
  std::shared_ptr<QVAudioFilterItem> filterItem_;
  bool filterSucceed_ = false;
  std::optional<std::string> resultAudioId_;
  std::optional<std::string> resultAudioUrl_;
  int64_t resultAudioLength_ = 0;
};

class QVMusicItem;
class QVWatermarkItem;
class QVWatermarkTemplateItem;

// The selected background music, paged by cursor.
class WSQVMusicSelectedRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVMusicSelectedRequestModel, WSQVBaseRequestModel)
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  const std::vector<std::shared_ptr<QVMusicItem>>& musicItemArray() const { return musicItemArray_; }

 private:
  std::vector<std::shared_ptr<QVMusicItem>> musicItemArray_;
};

// Templates for a picture size and, when known, a place: the whole "response" is kept.
class WSQVWatermarkTemplateRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVWatermarkTemplateRequestModel, WSQVBaseRequestModel)
  WSQV_INT(width, setWidth)
  WSQV_INT(height, setHeight)
  WSQV_BOOL(locationAvailable, setLocationAvailable)
  WSQV_DOUBLE(latitude, setLatitude)
  WSQV_DOUBLE(longitude, setLongitude)
  static wsqv::Endpoint templates(const char* path, uint32_t flags, const char* listKeyword,
                                  std::vector<std::string> listKeywords = {});
  void fullFillRequestSettings() override;
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const fnd::Value& templateDict() const { return templateDict_; }

 private:
  fnd::Value templateDict_;
};

// Activity watermarks with their sound filters; the check distance and frequency go to the settings.
class WSQVActivityWatermarkAdRequestModel : public WSQVWatermarkTemplateRequestModel {
 public:
  WSQV_MODEL(WSQVActivityWatermarkAdRequestModel, WSQVWatermarkTemplateRequestModel)
  void listWillHandleWithInfoArrayKeywork(const fnd::Array& infoArray, const std::string& keyword) override;
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::vector<std::shared_ptr<QVWatermarkItem>>& watermarkItems() const { return watermarkItems_; }
  const std::vector<std::shared_ptr<QVAudioFilterItem>>& soundFilterItems() const { return soundFilterItems_; }

 private:
  std::vector<std::shared_ptr<QVWatermarkItem>> watermarkItems_;
  std::vector<std::shared_ptr<QVAudioFilterItem>> soundFilterItems_;
};

// Weather templates of the place, each with the city as default place text and its 1-based position.
class WSQVWeatherTemplateRequestModel : public WSQVWatermarkTemplateRequestModel {
 public:
  WSQV_MODEL(WSQVWeatherTemplateRequestModel, WSQVWatermarkTemplateRequestModel)
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::vector<std::shared_ptr<QVWatermarkTemplateItem>>& weatherTemplateItems() const {
    return weatherTemplateItems_;
  }
  const std::optional<std::string>& weatherTemplateCityName() const { return weatherTemplateCityName_; }

 private:
  std::vector<std::shared_ptr<QVWatermarkTemplateItem>> weatherTemplateItems_;
  std::optional<std::string> weatherTemplateCityName_;
};
