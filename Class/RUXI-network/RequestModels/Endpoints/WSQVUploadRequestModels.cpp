/*
 * Publishes a photo and a sound and then the post that joins them, and also asks for filtered
 * sounds, music and picture templates. A model here is an endpoint description plus a few
 * overrides: plain inputs are declared in WSQV_ENDPOINT, while file parts, repeated fields and
 * fields sent under a condition are added by hand after the base class has done its share. Replies
 * end up in members through readResponse or, for lists, through the listWillHandle methods. The
 * post needs the ids that the two uploads leave behind, so both uploads have to finish first.
 */
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVUploadRequestModels.h"

#include "Class/Controllers/Publish/QVPublishItems.h"
#include "Class/RUXI-Common/Images/UIImage+WebPP.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-network/NQ/NQFormDataRequest.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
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

// Attaches the file as a part and gives the request the upload time-out of its size.
void attachUploadFile(NQFormDataRequest& form, const std::string& path, const std::string& key) {
  form.setFileForKey(path, key);
  auto attributes = fnd::FileManager::attributes(path);
  // A path without attributes, or one that names a directory, counts as size 0 and gets the
  // shortest time-out. With a timeoutBandwidth of 10000, a file of 900000 bytes gets 90 s, while
  // one of 300000 comes to 30 and is raised to 60 s.
  form.setTimeOutSeconds(uploadTimeout(attributes && !attributes->isDirectory ? attributes->size : 0));
  form.setAllowCompressedResponse(true);
}

}  // namespace

// ---- Photo ----

WSQV_ENDPOINT(WSQVUploadImageRequestModel, {.path = "v1/upload/image",
                                            .method = "POST",
                                            .flags = kNoLogin | kSilent,
                                            .timeout = 15,
                                            .inputs = {WSQV_IN(accessToken, "access_token", kQuery)}})

void WSQVUploadImageRequestModel::loadWithIsLoadingMore(bool isLoadingMore) {
  // The shared pointer keeps the model alive through both queue hops, so a caller may drop its own
  // reference meanwhile. The model must therefore be owned by a shared_ptr before it is loaded.
  auto self = std::static_pointer_cast<WSQVUploadImageRequestModel>(shared_from_this());
  // The pointer is copied here, so that the background block does not read image_ while the main
  // thread may be setting another image.
  std::shared_ptr<const ui::Image> image = image_;
  // The encoding runs off the main thread into a local; the model is written on the main queue.
  fnd::globalQueue(fnd::QueuePriority::Low).async([self, image, isLoadingMore]() mutable {
    // With no image this stays empty and the load still goes on: errorBeforeFetchingData turns the
    // missing data into the error, so the failure is reported like other failures.
    std::optional<fnd::Bytes> data;
    if (image) data = UIImageWebPP::dataWebPWithQuality(*image, 100);
    // Moving self is why the outer lambda is mutable: the background block gives up its reference
    // and the main-queue block carries it on.
    fnd::mainQueue().async([self = std::move(self), data = std::move(data), isLoadingMore] {
      self->imageData_ = data;
      // The base load may start only after imageData_ is written, because both the check and the
      // form part read it. Started earlier, it would find no data and fail.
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
  // The check on imageData_ also guards the dereference in the next line.
  if (!form || !imageData_) return;
  form->setDataForKey(*imageData_, "image");
  // The time-out follows the encoded size, in place of the fixed 15 in the endpoint description.
  form->setTimeOutSeconds(uploadTimeout(imageData_->size()));
  form->setAllowCompressedResponse(true);
}

// The whole response is the id, with no key to look up. No error is returned whatever the response
// holds, so a caller has to look at responseId before using it for a post.
fnd::ErrorRef WSQVUploadImageRequestModel::readResponse(const fnd::Value& response) {
  responseId_ = items::stringOf(response);
  return nullptr;
}

// ---- Sound ----

WSQV_ENDPOINT(WSQVUploadAudioRequestModel, {.path = "v1/upload/audio",
                                            .method = "POST",
                                            .flags = kSilent,
                                            .inputs = {WSQV_IN(filePath, "audio", kRequired)}})

void WSQVUploadAudioRequestModel::fullFillPostRequestSettings() {
  WSQVBaseRequestModel::fullFillPostRequestSettings();
  // The dereference relies on filePath being declared kRequired. That input has no kForm flag
  // because the path itself is not a form field: the file it points to is the "audio" part.
  if (auto form = formDataRequest()) attachUploadFile(*form, *filePath_, "audio");
}

fnd::ErrorRef WSQVUploadAudioRequestModel::readResponse(const fnd::Value& response) {
  responseId_ = items::stringOf(response);
  return nullptr;
}

// ---- The post ----

WSQV_ENDPOINT(WSQVUploadPostRequestModel,
              {.path = "v1/post",
               .method = "POST",
               .flags = kSilent,
               .inputs = {WSQV_IN(imageId, "image", kForm | kRequired), WSQV_IN(audioId, "audio", kForm | kRequired)}})

void WSQVUploadPostRequestModel::setLatitude(double v) {
  latitude_ = v;
  // A flag marks the place as set because 0 is a valid coordinate and could not stand for "unset".
  geoInfo_ = true;
}

// Callers should set both coordinates: one alone is enough to send the pair, and the other then
// goes out as its default 0.
void WSQVUploadPostRequestModel::setLongitude(double v) {
  longitude_ = v;
  geoInfo_ = true;
}

fnd::ErrorRef WSQVUploadPostRequestModel::errorBeforeFetchingData() {
  if (auto error = WSQVBaseRequestModel::errorBeforeFetchingData()) return error;
  // fullFillPostRequestSettings dereferences createTime_ without a test, so this check has to come
  // before it.
  if (!createTime_) return WSRequestErrors::errorWithCode(WSRequestErrors::kRequestParamError);
  return nullptr;
}

// Adds the fields that the endpoint does not declare. Texts are left out when unset, but the three
// sync flags and the poi coordinates go out in each post.
void WSQVUploadPostRequestModel::fullFillPostRequestSettings() {
  WSQVBaseRequestModel::fullFillPostRequestSettings();  // "image", "audio"
  auto form = formDataRequest();
  if (!form) return;
  auto flag = [&](bool v, const char* key) {
    form->addPostValueForKey(fnd::Value(NSStringHJWebService::stringForWSBool(v)), key);
  };
  flag(syncSina_, "syncSina");
  flag(syncQQWeibo_, "syncQQWeibo");
  // The key is "syncQZone", unlike the member's name; the key is what the server reads, so
  // renaming the member must not touch it.
  flag(syncQQZone_, "syncQZone");
  if (geoInfo_) {
    form->addPostValueForKey(fnd::Value(latitude_), "latitude");
    form->addPostValueForKey(fnd::Value(longitude_), "longitude");
  }
  // The cast cuts off what is left below a millisecond: 1700000000.1239 becomes 1700000000123.
  // Such values do not fit in 32 bits, so this relies on a 64-bit long.
  form->addPostValueForKey(fnd::Value(static_cast<long>(*createTime_ * 1000.0)), "createTime");
  // A value that is not an array, or an array that gives no JSON text, leaves "at" out without
  // failing the post.
  if (const fnd::Array* mentions = memtions_.arrayPtr()) {
    if (auto text = NSArrayQVJSONWareSerializing::QVJSONString(*mentions))
      form->addPostValueForKey(fnd::Value(*text), "at");
  }
  if (tags_) {
    // Each tag is a field of its own under the same key: tags "a" and "b" give tag=a and tag=b. An
    // empty list sends none.
    for (const auto& tag : *tags_) form->addPostValueForKey(fnd::Value(tag), "tag");
  }
  if (attachMessage_) form->addPostValueForKey(fnd::Value(*attachMessage_), "attachMessage");
  if (poiId_) form->addPostValueForKey(fnd::Value(*poiId_), "poiId");
  if (poiName_) form->addPostValueForKey(fnd::Value(*poiName_), "poiName");
  // These are plain numbers with no unset state, so they are sent even when poiId_ and poiName_
  // are not.
  form->addPostValueForKey(fnd::Value(poiLatitude_), "poiLatitude");
  form->addPostValueForKey(fnd::Value(poiLongitude_), "poiLongitude");
}

fnd::ErrorRef WSQVUploadPostRequestModel::readResponse(const fnd::Value& response) {
  postItem_ = QVRawItem::createWithDict<QVPostItem>(response);
  return nullptr;
}

// ---- Sound filter ----

WSQV_ENDPOINT(WSQVAudioFilterRequestModel,
              {.path = "v1/audio/filter",
               .method = "POST",
               .inputs = {WSQV_IN(localAudioPath, "audio", kRequired),
                          WSQV_IN(audioType, "audioType", kForm | kRequired), WSQV_IN(resultType, "resultType", kForm),
                          WSQV_IN(extraParam, "extraParam", 0)}})

std::string WSQVAudioFilterRequestModel::urlParametersWillPackageWithCurrentUrlString(const std::string& urlString) {
  // With extraParam "level=2", an address ending in "filter" ends in "filter?level=2", and one
  // ending in "filter?" gets no second mark. The trimming serves only the blank test: the text is
  // appended as it stands, so it must already be encoded for a URL.
  std::string url = WSQVBaseRequestModel::urlParametersWillPackageWithCurrentUrlString(urlString);
  if (!extraParam_ || fnd::trimWhitespaceAndNewlines(*extraParam_).empty()) return url;
  if (url.empty() || url.back() != '?') url += "?";
  return url + *extraParam_;
}

void WSQVAudioFilterRequestModel::fullFillPostRequestSettings() {
  WSQVBaseRequestModel::fullFillPostRequestSettings();  // "audioType", "resultType"
  // As with the sound upload, the dereference relies on localAudioPath being a required input.
  if (auto form = formDataRequest()) attachUploadFile(*form, *localAudioPath_, "audio");
}

fnd::ErrorRef WSQVAudioFilterRequestModel::readResponse(const fnd::Value& response) {
  filterSucceed_ = objectForWSKey(response, "success").boolValue();
  resultAudioId_ = items::stringOf(objectForWSKey(response, "audioId"));
  resultAudioUrl_ = items::stringOf(objectForWSKey(response, "audioUrl"));
  // This is a whole-number division: 12999 gives 12, and 999 gives 0.
  resultAudioLength_ = objectForWSKey(response, "audioLength").int64Value() / 1000;
  // The item is optional and receives the same results as this model, even when "success" is
  // false, so its users must test the flag. The flag is set last, once the id, length and address
  // are in place.
  if (filterItem_) {
    filterItem_->setRemoteFilteredAudioId(resultAudioId_);
    filterItem_->setRemoteFilteredAudioLength(resultAudioLength_);
    filterItem_->setRemoteFilteredAudioUrl(resultAudioUrl_);
    filterItem_->setRemoteFilteredResultSucceed(filterSucceed_);
  }
  return nullptr;
}

// ---- Music and templates ----

WSQV_ENDPOINT(WSQVMusicSelectedRequestModel,
              {.path = "v2/post/music/selected", .listKeyword = "musics", .flags = kMain})

void WSQVMusicSelectedRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  // The list is built aside and then replaces the former one. A caller that loads several pages
  // has to collect the entries itself.
  std::vector<std::shared_ptr<QVMusicItem>> items;
  for (const auto& entry : infoArray) items.push_back(QVRawItem::createWithDict<QVMusicItem>(entry));
  musicItemArray_ = std::move(items);
}

// Shared by the three template endpoints, so that they take the same inputs. The place inputs
// carry flag 0 instead of kQuery, because fullFillRequestSettings adds the coordinates itself
// under a condition.
Endpoint WSQVWatermarkTemplateRequestModel::templates(const char* path, uint32_t flags, const char* listKeyword,
                                                      std::vector<std::string> listKeywords) {
  return Endpoint{.path = path,
                  .listKeyword = listKeyword,
                  .flags = flags,
                  .response = Shape::Dictionary,
                  .inputs = {WSQV_IN(width, "width", kQuery), WSQV_IN(height, "height", kQuery),
                             WSQV_IN(locationAvailable, "locationAvailable", 0), WSQV_IN(latitude, "latitude", 0),
                             WSQV_IN(longitude, "longitude", 0)},
                  .listKeywords = std::move(listKeywords)};
}

// The base model has no path of its own; the two models after it supply one. The activity endpoint
// names two lists and so uses listKeywords, the weather one a single listKeyword.
WSQV_ENDPOINT(WSQVWatermarkTemplateRequestModel, templates(nullptr, 0, nullptr))
WSQV_ENDPOINT(WSQVActivityWatermarkAdRequestModel,
              templates("v2/act/watermarkad", 0, nullptr, {"watermarks", "soundFilters"}))
WSQV_ENDPOINT(WSQVWeatherTemplateRequestModel, templates("v2/weather", kSilent, "tpls"))

void WSQVWatermarkTemplateRequestModel::fullFillRequestSettings() {
  WSQVBaseRequestModel::fullFillRequestSettings();  // "width", "height"
  // Without a known place the coordinates are left out, since 0 and 0 would name a real one.
  if (!locationAvailable_) return;
  urlParameters().set("latitude", inputValueOf(latitude_));
  urlParameters().set("longitude", inputValueOf(longitude_));
}

fnd::ErrorRef WSQVWatermarkTemplateRequestModel::readResponse(const fnd::Value& response) {
  templateDict_ = response;
  return nullptr;
}

// Takes one list per call and tells them apart by keyword; the two names must match those in the
// endpoint's listKeywords. A call clears only the list it is about to fill.
void WSQVActivityWatermarkAdRequestModel::listWillHandleWithInfoArrayKeywork(const fnd::Array& infoArray,
                                                                             const std::string& keyword) {
  if (keyword == "watermarks") {
    watermarkItems_.clear();
    for (const auto& entry : infoArray) watermarkItems_.push_back(QVRawItem::createWithDict<QVWatermarkItem>(entry));
  } else if (keyword == "soundFilters") {
    soundFilterItems_.clear();
    for (const auto& entry : infoArray) {
      // Entries that give no item are dropped, so soundFilterItems_ holds no null pointers.
      if (auto item = QVAudioFilterItem::initWithDict(entry)) soundFilterItems_.push_back(std::move(item));
    }
  }
}

fnd::ErrorRef WSQVActivityWatermarkAdRequestModel::readResponse(const fnd::Value& response) {
  WSQVWatermarkTemplateRequestModel::readResponse(response);
  auto settings = WSQVUserSettings::getInstance();
  // Both values go to the shared settings and so outlive this request. The cast keeps the low 32
  // bits, so only values from 0 to 4294967295 pass unchanged.
  settings->setActivityTemplateCheckDistance(static_cast<uint32_t>(objectForWSKey(response, "distance").int64Value()));
  settings->setActivityTemplateCheckFrequency(static_cast<uint32_t>(objectForWSKey(response, "ttl").int64Value()));
  return nullptr;
}

// The city lies beside the list, not inside it, so it is read from the raw reply. This way the
// method does not depend on readResponse having filled templateDict_.
void WSQVWeatherTemplateRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  // The city comes first: every template takes it as its default place text.
  weatherTemplateCityName_ = items::stringOf(objectForWSKey(objectForWSKey(rawDataDictionary_, "response"), "city"));
  std::vector<std::shared_ptr<QVWatermarkTemplateItem>> items;
  for (size_t i = 0; i < infoArray.size(); ++i) {
    if (!infoArray[i].isDict()) continue;
    auto item = QVRawItem::createWithDict<QVWatermarkTemplateItem>(infoArray[i]);
    item->setDefaultPOIString(weatherTemplateCityName_);
    // The index is the position in the reply, not in items: if the second of three entries is no
    // dictionary, the two items kept get 1 and 3.
    item->setTemplateIndex(static_cast<int64_t>(i) + 1);
    items.push_back(std::move(item));
  }
  weatherTemplateItems_ = std::move(items);
}

fnd::ErrorRef WSQVWeatherTemplateRequestModel::readResponse(const fnd::Value& response) {
  WSQVWatermarkTemplateRequestModel::readResponse(response);
  auto settings = WSQVUserSettings::getInstance();
  // The weather values have their own pair of settings, apart from the activity ones, though the
  // reply uses the same keys.
  settings->setWeatherTemplateCheckDistance(static_cast<uint32_t>(objectForWSKey(response, "distance").int64Value()));
  settings->setWeatherTemplateCheckFrequency(static_cast<uint32_t>(objectForWSKey(response, "ttl").int64Value()));
  return nullptr;
}
