// The publish job's requests on the second family: the photo and sound
// uploads (multipart, agent: a second load never cancels a running upload)
// and the post, whose parameters all travel in the URL query.
//
// An upload whose reply holds no string id fails with 808; a file to upload
// that does not exist (or is empty, or a folder) fails with 804 before sending.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-network/WebServicesCore/JXBaseRequestModel.h"

class QVPostItem;
class QVPostSession;

class JXPublishUploadRequestModel : public JXBaseRequestModel {
 public:
  RUXI_CLASS(JXPublishUploadRequestModel, JXBaseRequestModel)
  JXPublishUploadRequestModel();
  const std::optional<std::string>& filePath() const { return filePath_; }
  void setFilePath(std::optional<std::string> v) { filePath_ = std::move(v); }
  fnd::ErrorRef paramsValidation() override;
  void postMultiPartHanlderWith(net::MultipartFormData& formData) override;
  bool needParseWithOriginResponseInfo(const fnd::Value& originInfo) override;
  fnd::ErrorRef responseHanlderWithDataInfo(const fnd::Value& dataInfo) override;

 protected:
  // The part's name and where the id goes.
  virtual const char* partName() const = 0;
  virtual void setResponseId(std::string id) = 0;
  std::optional<std::string> filePath_;
};

class JXPublishUploadImageRequestModel : public JXPublishUploadRequestModel {
 public:
  RUXI_CLASS(JXPublishUploadImageRequestModel, JXPublishUploadRequestModel)
  JXPublishUploadImageRequestModel();
  const std::optional<std::string>& imageResponseId() const { return imageResponseId_; }

 private:
  const char* partName() const override { return "image"; }
  void setResponseId(std::string id) override { imageResponseId_ = std::move(id); }
  std::optional<std::string> imageResponseId_;
};

class JXPublishUploadAudioRequestModel : public JXPublishUploadRequestModel {
 public:
  RUXI_CLASS(JXPublishUploadAudioRequestModel, JXPublishUploadRequestModel)
  JXPublishUploadAudioRequestModel() : JXPublishUploadAudioRequestModel(false) {}
  explicit JXPublishUploadAudioRequestModel(bool hqAudio);
  static std::shared_ptr<JXPublishUploadAudioRequestModel> initWithHqAudio(bool hqAudio) {
    return std::make_shared<JXPublishUploadAudioRequestModel>(hqAudio);
  }
  // "v1/upload/haudio" for high-quality sound, else "v1/upload/audio".
  bool hqAudio() const { return hqAudio_; }
  void setHqAudio(bool v);
  const std::optional<std::string>& audioResponseId() const { return audioResponseId_; }

 private:
  const char* partName() const override { return "audio"; }
  void setResponseId(std::string id) override { audioResponseId_ = std::move(id); }
  bool hqAudio_ = false;
  std::optional<std::string> audioResponseId_;
};

// The post of the publish job: its parameters in the query beside the basic
// ones, the body only "count" = 20; silent, never stored.
class JXPublishPostRequestModel : public JXBaseRequestModel {
 public:
  RUXI_CLASS(JXPublishPostRequestModel, JXBaseRequestModel)
  JXPublishPostRequestModel();
  const std::shared_ptr<QVPostSession>& postSession() const { return postSession_; }
  void setPostSession(std::shared_ptr<QVPostSession> v) { postSession_ = std::move(v); }
  void paramsSettings() override;
  bool needParseWithOriginResponseInfo(const fnd::Value& originInfo) override;
  const std::shared_ptr<QVPostItem>& postItem() const { return postItem_; }

 private:
  std::shared_ptr<QVPostSession> postSession_;
  std::shared_ptr<QVPostItem> postItem_;
};

class QVMusicItem;

// The selected background music on the second family: pages of 20 "musics",
// never stored. Its items are the compose screens' music items (plain data
// items, not of the reflective family), kept in musicItems; a page without
// entries leaves the last one.
class JXMusicSelectedRequestModel : public JXBaseRequestModel {
 public:
  RUXI_CLASS(JXMusicSelectedRequestModel, JXBaseRequestModel)
  JXMusicSelectedRequestModel();
  fnd::ErrorRef responseHanlderWithDataInfo(const fnd::Value& dataInfo) override;
  const std::optional<std::vector<std::shared_ptr<QVMusicItem>>>& musicItems() const { return musicItems_; }

 private:
  std::optional<std::vector<std::shared_ptr<QVMusicItem>>> musicItems_;
};
