// Messages: the notification inbox (paged, marked read, deleted one by one)
// and private conversations (the conversation list, the messages of one
// conversation, sending a text or an image, deleting a message or a whole
// conversation).
#pragma once

#include <memory>
#include <vector>

#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"

class QVMessageItem;
class QVPMSessionItem;
class QVPrivateMessageItem;
namespace ui {
class Image;
}

// Notification messages, 20 a page; entries of a type word the item does not
// know are dropped (the page may then hold fewer entries while paging goes on).
// The first page reports no earlier than 0.5 s after sending.
class WSQVMessagesRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVMessagesRequestModel, WSQVBaseRequestModel)
  static wsqv::Endpoint messages(const char* path);
  void fullFillRequestSettings() override;
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  const std::vector<std::shared_ptr<QVMessageItem>>& messageItems() const { return messageItems_; }

 private:
  std::vector<std::shared_ptr<QVMessageItem>> messageItems_;
};

// Marks messages of one type word read: their ids joined by ",".
class WSQVMessageReadRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVMessageReadRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(messageType, setMessageType)
  WSQV_STRING(messageIds, setMessageIds)
};

// Deletes one notification message; made with blocks it shows no error alert.
class WSQVMessageDeleteRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVMessageDeleteRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(messageId, setMessageId)
  void initWithSuccessBlockFailureBlock(WSQVRequestModelHandler::Block success, WSQVRequestModelHandler::Block failure);
};

// The conversation list, 20 a page; the first page reports no earlier than 0.5 s.
class WSQVInboxSessionsRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVInboxSessionsRequestModel, WSQVBaseRequestModel)
  void fullFillRequestSettings() override;
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  const std::vector<std::shared_ptr<QVPMSessionItem>>& pmSessionItems() const { return pmSessionItems_; }

 private:
  std::vector<std::shared_ptr<QVPMSessionItem>> pmSessionItems_;
};

// The messages of one conversation, 20 a page. Older pages report no earlier
// than 0.3 s after sending; the newest page, reloaded often, at once.
class WSQVInboxSessionMessagesRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVInboxSessionMessagesRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(personId, setPersonId)
  void loadWithIsLoadingMore(bool isLoadingMore) override;
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  const std::vector<std::shared_ptr<QVPrivateMessageItem>>& privateMessageItems() const { return privateMessageItems_; }

 private:
  std::vector<std::shared_ptr<QVPrivateMessageItem>> privateMessageItems_;
};

// Sending a private message to "user" (required); "response" is the stored
// message (805 when it is no dictionary). Leaves set the path and the content.
class WSQVBasePostPrivateMessageRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVBasePostPrivateMessageRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(personId, setPersonId)
  // A leaf's description: "user" first, then the leaf's inputs.
  static wsqv::Endpoint postPrivate(const char* path, std::vector<wsqv::Input> inputs = {});
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::shared_ptr<QVPrivateMessageItem>& privateMessageItem() const { return privateMessageItem_; }

 private:
  std::shared_ptr<QVPrivateMessageItem> privateMessageItem_;
};

// A text message; without text only "user" is sent.
class WSQVPostPrivateTextRequestModel : public WSQVBasePostPrivateMessageRequestModel {
 public:
  WSQV_MODEL(WSQVPostPrivateTextRequestModel, WSQVBasePostPrivateMessageRequestModel)
  WSQV_STRING(message, setMessage)
};

// An image message: the image (required, checked after the receiver) as the
// file part "image", JPEG at quality 1.0, file name "file",
// "application/octet-stream".
class WSQVPostPrivateImageRequestModel : public WSQVBasePostPrivateMessageRequestModel {
 public:
  WSQV_MODEL(WSQVPostPrivateImageRequestModel, WSQVBasePostPrivateMessageRequestModel)
  const std::shared_ptr<const ui::Image>& image() const { return image_; }
  void setImage(std::shared_ptr<const ui::Image> v) { image_ = std::move(v); }
  fnd::ErrorRef errorBeforeFetchingData() override;
  void fullFillPostRequestSettings() override;

 private:
  std::shared_ptr<const ui::Image> image_;
};

class WSQVDeletePrivateMessageRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVDeletePrivateMessageRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(privateMessageId, setPrivateMessageId)
};

class WSQVDeleteInboxSessionRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVDeleteInboxSessionRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(personId, setPersonId)
};
