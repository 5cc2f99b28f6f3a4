/*
 * Sets the paths and options of the upload, post and music requests and turns their replies into
 * ids or items. For an upload, paramsValidation tests the file, postMultiPartHanlderWith attaches
 * it, and needParseWithOriginResponseInfo hands a string reply to the leaf's setResponseId. The
 * post reads its parameters from the session when paramsSettings runs, so the session must be set
 * by then. The music request reads its page, cursor and items itself.
 */
#include "Class/RUXI-network/RequestModels/Endpoints/JXPublishRequestModels.h"

#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishItems.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-network/WebServicesCore/NSError+HJWebService.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Net/HTTPRequestSerializer.h"

// ---- Uploads ----

JXPublishUploadRequestModel::JXPublishUploadRequestModel() {
  setMethodName("POST");
  setPostRequestMode(1);
  setAgent(true);
}

JXPublishUploadImageRequestModel::JXPublishUploadImageRequestModel() { setModelName("v1/upload/image"); }

JXPublishUploadAudioRequestModel::JXPublishUploadAudioRequestModel(bool hqAudio) { setHqAudio(hqAudio); }

// The flag and the path change together here, and the constructor comes this way too; writing
// hqAudio_ alone would leave the request on the other path.
void JXPublishUploadAudioRequestModel::setHqAudio(bool v) {
  hqAudio_ = v;
  setModelName(v ? "v1/upload/haudio" : "v1/upload/audio");
}

fnd::ErrorRef JXPublishUploadRequestModel::paramsValidation() {
  // The base's error wins; the file is looked at once the base has no objection.
  if (auto error = JXBaseRequestModel::paramsValidation()) return error;
  // Nothing to upload: no path, no such file, a folder or an empty file.
  if (!filePath_) return NSErrorHJWebService::wsRequestParamError();
  auto attributes = fnd::FileManager::attributes(*filePath_);
  if (!attributes || attributes->isDirectory || attributes->size == 0)
    return NSErrorHJWebService::wsRequestParamError();
  return nullptr;
}

void JXPublishUploadRequestModel::postMultiPartHanlderWith(net::MultipartFormData& formData) {
  if (filePath_) formData.appendPartWithFileURL(*filePath_, partName());
}

bool JXPublishUploadRequestModel::needParseWithOriginResponseInfo(const fnd::Value& originInfo) {
  if (!originInfo.isString()) return false;  // no id: the reply fails below
  setResponseId(originInfo.string());
  return true;
}

fnd::ErrorRef JXPublishUploadRequestModel::responseHanlderWithDataInfo(const fnd::Value& dataInfo) {
  // An upload's one good reply is a string, taken in needParseWithOriginResponseInfo, so this
  // returns the format error whatever dataInfo holds.
  return NSErrorHJWebService::wsResponseDataFormatError();
}

// ---- The post ----

JXPublishPostRequestModel::JXPublishPostRequestModel() {
  setModelName("v1/post");
  setMethodName("POST");
  setPostRequestMode(0);
  setCount(20);
  setDiaplayErrorInfo(false);
  setShouldLoadResultSaveLocal(false);
  setNeedAddExtraParasToBasic(true);
}

void JXPublishPostRequestModel::paramsSettings() {
  JXBaseRequestModel::paramsSettings();
  setExtraParas(postSession_ ? fnd::Value(postSession_->postParameters()) : fnd::Value());
}

bool JXPublishPostRequestModel::needParseWithOriginResponseInfo(const fnd::Value& originInfo) {
  // A reply that is no dictionary keeps the previous postItem_ and still returns true, so
  // postItem() alone does not prove that this reply held a post.
  if (originInfo.isDict()) postItem_ = QVRawItem::createWithDict<QVPostItem>(originInfo);
  return true;
}

// ---- Selected music ----

JXMusicSelectedRequestModel::JXMusicSelectedRequestModel() {
  setModelName("v2/post/music/selected");
  setCount(20);
  setResultItemsKeyword("musics");
  setResultItemsClassName("QVMusicItem");
  setDiaplayErrorInfo(false);
  setShouldLoadResultSaveLocal(false);
}

fnd::ErrorRef JXMusicSelectedRequestModel::responseHanlderWithDataInfo(const fnd::Value& dataInfo) {
  // The page is read here: the music item is a plain data item, which the base's class table does not make.
  fnd::Value page = dataInfo["musics"];
  if (!page.isDict()) return NSErrorHJWebService::wsResponseDataFormatError();
  setHasNext(page["hasMore"].boolValue());
  const fnd::Value& cursor = page["nextCursorId"];
  // A text cursor is kept as it is and a number becomes its text; any other type clears the
  // cursor, so the previous page's one is not kept.
  setCursor(cursor.isString()   ? std::optional<std::string>(cursor.string())
            : cursor.isNumber() ? std::optional<std::string>(cursor.description())
                                : std::nullopt);
  const fnd::Array* list = page["list"].arrayPtr();
  if (!list) return NSErrorHJWebService::wsResponseDataFormatError();
  std::vector<std::shared_ptr<QVMusicItem>> items;
  for (const auto& entry : *list) {
    if (entry.isDict()) items.push_back(QVRawItem::createWithDict<QVMusicItem>(entry));
  }
  // A list of nothing but non-dictionary entries counts as empty too: the earlier items stay and
  // the reply still succeeds. A filled page replaces them and is not appended.
  if (!items.empty()) musicItems_ = std::move(items);
  return nullptr;
}
