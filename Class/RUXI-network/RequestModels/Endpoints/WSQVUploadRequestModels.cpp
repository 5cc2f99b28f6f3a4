#include "Class/RUXI-network/RequestModels/Endpoints/WSQVUploadRequestModels.h"

#include "Class/RUXI-Common/Images/UIImage+WebPP.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-network/NQ/NQFormDataRequest.h"
#include "Class/RUXI-network/WebServicesCore/WSRequestErrors.h"
#include "Class/RUXI-network/WebServicesCore/WSWebServiceCategories.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Image.h"
#include "QVCore/VyCore/Core/QVJSONWare.h"

using namespace wsqv;
using NSDictionaryWSTools::objectForWSKey;

namespace {

std::optional<std::string> uploadTextOf(const fnd::Value& v) {
  return v.isString() ? std::optional<std::string>(v.string()) : std::nullopt;
}

// Attaches the file as a part and gives the request the upload time-out of its size.
void attachUploadFile(NQFormDataRequest& form, const std::string& path, const std::string& key) {
  form.setFileForKey(path, key);
  auto attributes = fnd::FileManager::attributes(path);
  form.setTimeOutSeconds(uploadTimeout(attributes && !attributes->isDirectory ? attributes->size : 0));
  form.setAllowCompressedResponse(true);
}

}  // namespace

// ---- Photo ----

WSQV_ENDPOINT(WSQVUploadImageRequestModel,
              {.path = "v1/upload/image", .method = "POST", .flags = kNoLogin | kSilent, .timeout = 15})

void WSQVUploadImageRequestModel::loadWithIsLoadingMore(bool isLoadingMore) {
  auto self = std::static_pointer_cast<WSQVUploadImageRequestModel>(shared_from_this());
  std::shared_ptr<const ui::Image> image = image_;
  // The encoding runs off the main thread into a local; the model is written on the main queue.
  fnd::globalQueue(fnd::QueuePriority::Low).async([self, image, isLoadingMore]() mutable {
    std::optional<fnd::Bytes> data;
    if (image) data = UIImageWebPP::dataWebPWithQuality(*image, 100);
    fnd::mainQueue().async([self = std::move(self), data = std::move(data), isLoadingMore] {
      self->imageData_ = data;
      self->WSQVBaseRequestModel::loadWithIsLoadingMore(isLoadingMore);
    });
  });
}

fnd::ErrorRef WSQVUploadImageRequestModel::errorBeforeFetchingData() {
  if (auto error = WSQVBaseRequestModel::errorBeforeFetchingData()) return error;
  // No image, or one that gave no WebP data: nothing would be uploaded.
  if (!image_ || !imageData_ || imageData_->empty()) {
    return WSRequestErrors::errorWithCode(WSRequestErrors::kRequestParamError);
  }
  return nullptr;
}

void WSQVUploadImageRequestModel::fullFillPostRequestSettings() {
  WSQVBaseRequestModel::fullFillPostRequestSettings();
  auto form = formDataRequest();
  if (!form || !imageData_) return;
  form->setDataForKey(*imageData_, "image");
  form->setTimeOutSeconds(uploadTimeout(imageData_->size()));
  form->setAllowCompressedResponse(true);
}

fnd::ErrorRef WSQVUploadImageRequestModel::readResponse(const fnd::Value& response) {
  responseId_ = uploadTextOf(response);
  return nullptr;
}

// ---- Sound ----

WSQV_ENDPOINT(WSQVUploadAudioRequestModel, {.path = "v1/upload/audio", .method = "POST", .flags = kSilent,
                                            .inputs = {WSQV_IN(filePath, "audio", kRequired)}})

void WSQVUploadAudioRequestModel::fullFillPostRequestSettings() {
  WSQVBaseRequestModel::fullFillPostRequestSettings();
  if (auto form = formDataRequest()) attachUploadFile(*form, *filePath_, "audio");
}

fnd::ErrorRef WSQVUploadAudioRequestModel::readResponse(const fnd::Value& response) {
  responseId_ = uploadTextOf(response);
  return nullptr;
}

// ---- The post ----

WSQV_ENDPOINT(WSQVUploadPostRequestModel,
              {.path = "v1/post", .method = "POST", .flags = kSilent,
               .inputs = {WSQV_IN(imageId, "image", kForm | kRequired), WSQV_IN(audioId, "audio", kForm | kRequired)}})

void WSQVUploadPostRequestModel::setLatitude(double v) {
  latitude_ = v;
  geoInfo_ = true;
}

void WSQVUploadPostRequestModel::setLongitude(double v) {
  longitude_ = v;
  geoInfo_ = true;
}

fnd::ErrorRef WSQVUploadPostRequestModel::errorBeforeFetchingData() {
  if (auto error = WSQVBaseRequestModel::errorBeforeFetchingData()) return error;
  if (!createTime_) return WSRequestErrors::errorWithCode(WSRequestErrors::kRequestParamError);
  return nullptr;
}

void WSQVUploadPostRequestModel::fullFillPostRequestSettings() {
  WSQVBaseRequestModel::fullFillPostRequestSettings();  // "image", "audio"
  auto form = formDataRequest();
  if (!form) return;
  auto flag = [&](bool v, const char* key) { form->addPostValueForKey(fnd::Value(NSStringHJWebService::stringForWSBool(v)), key); };
  flag(syncSina_, "syncSina");
  flag(syncQQWeibo_, "syncQQWeibo");
  flag(syncQQZone_, "syncQZone");
  if (geoInfo_) {
    form->addPostValueForKey(fnd::Value(latitude_), "latitude");
    form->addPostValueForKey(fnd::Value(longitude_), "longitude");
  }
  form->addPostValueForKey(fnd::Value(static_cast<long>(*createTime_ * 1000.0)), "createTime");
  if (const fnd::Array* mentions = memtions_.arrayPtr()) {
    if (auto text = NSArrayQVJSONWareSerializing::QVJSONString(*mentions)) form->addPostValueForKey(fnd::Value(*text), "at");
  }
  if (tags_) {
    for (const auto& tag : *tags_) form->addPostValueForKey(fnd::Value(tag), "tag");
  }
  if (attachMessage_) form->addPostValueForKey(fnd::Value(*attachMessage_), "attachMessage");
  if (poiId_) form->addPostValueForKey(fnd::Value(*poiId_), "poiId");
  if (poiName_) form->addPostValueForKey(fnd::Value(*poiName_), "poiName");
  form->addPostValueForKey(fnd::Value(poiLatitude_), "poiLatitude");
  form->addPostValueForKey(fnd::Value(poiLongitude_), "poiLongitude");
}

fnd::ErrorRef WSQVUploadPostRequestModel::readResponse(const fnd::Value& response) {
  postItem_ = QVRawItem::createWithDict<QVPostItem>(response);
  return nullptr;
}

// ---- Sound filter ----

WSQV_ENDPOINT(WSQVAudioFilterRequestModel,
              {.path = "v1/audio/filter", .method = "POST",
               .inputs = {WSQV_IN(localAudioPath, "audio", kRequired), WSQV_IN(audioType, "audioType", kForm | kRequired),
                          WSQV_IN(resultType, "resultType", kForm), WSQV_IN(extraParam, "extraParam", 0)}})

std::string WSQVAudioFilterRequestModel::urlParametersWillPackageWithCurrentUrlString(const std::string& urlString) {
  std::string url = WSQVBaseRequestModel::urlParametersWillPackageWithCurrentUrlString(urlString);
  if (!extraParam_ || fnd::trimWhitespaceAndNewlines(*extraParam_).empty()) return url;
  if (url.empty() || url.back() != '?') url += "?";
  return url + *extraParam_;
}

void WSQVAudioFilterRequestModel::fullFillPostRequestSettings() {
  WSQVBaseRequestModel::fullFillPostRequestSettings();  // "audioType", "resultType"
  if (auto form = formDataRequest()) attachUploadFile(*form, *localAudioPath_, "audio");
}

fnd::ErrorRef WSQVAudioFilterRequestModel::readResponse(const fnd::Value& response) {
  filterSucceed_ = objectForWSKey(response, "success").boolValue();
  resultAudioId_ = uploadTextOf(objectForWSKey(response, "audioId"));
  resultAudioUrl_ = uploadTextOf(objectForWSKey(response, "audioUrl"));
  resultAudioLength_ = objectForWSKey(response, "audioLength").int64Value() / 1000;
  if (filterItem_) {
    filterItem_->setRemoteFilteredAudioId(resultAudioId_);
    filterItem_->setRemoteFilteredAudioLength(resultAudioLength_);
    filterItem_->setRemoteFilteredAudioUrl(resultAudioUrl_);
    filterItem_->setRemoteFilteredResultSucceed(filterSucceed_);
  }
  return nullptr;
}
