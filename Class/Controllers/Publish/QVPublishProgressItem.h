// QVPublishProgressItem: one post on its way to the server as the progress
// queue and the followed timeline's progress row see it: the job id while it
// uploads (the post's id once created), the post (the placeholder built from
// the job's row, then the server's post), the last progress, whether to share
// to WeChat moments after success, whether the job became a draft and whether
// that draft was stored.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

class QVPostItem;

class QVPublishProgressItem : public fnd::Object {
 public:
  RUXI_CLASS(QVPublishProgressItem, fnd::Object)

  // qvId = the post's id, postItem = the post; the rest 0 / NO.
  static std::shared_ptr<QVPublishProgressItem> itemWithPostItem(const std::shared_ptr<QVPostItem>& post);

  const std::optional<std::string>& qvId() const { return qvId_; }
  void setQvId(std::optional<std::string> v) { qvId_ = std::move(v); }
  const std::shared_ptr<QVPostItem>& postItem() const { return postItem_; }
  void setPostItem(std::shared_ptr<QVPostItem> v) { postItem_ = std::move(v); }
  double uploadProgress() const { return uploadProgress_; }
  void setUploadProgress(double v) { uploadProgress_ = v; }
  bool syncToWechat() const { return syncToWechat_; }
  void setSyncToWechat(bool v) { syncToWechat_ = v; }
  bool publishFailed() const { return publishFailed_; }
  void setPublishFailed(bool v) { publishFailed_ = v; }
  // After a failure: whether the draft's row was stored (YES until told otherwise).
  bool draftKept() const { return draftKept_; }
  void setDraftKept(bool v) { draftKept_ = v; }

 private:
  std::optional<std::string> qvId_;
  std::shared_ptr<QVPostItem> postItem_;
  double uploadProgress_ = 0;
  bool syncToWechat_ = false;
  bool publishFailed_ = false;
  bool draftKept_ = true;
};
