/*
 * Describes each message request as an Endpoint and turns the answers into items. A list handler
 * builds a fresh vector and then swaps it into its member, so an accessor shows what the latest
 * call was given, not a running total. The sending leaves share postPrivate for their description
 * and the base's readResponse for the stored message, while marking read and deleting need little
 * beyond their description.
 */
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVMessageRequestModels.h"

#include "Class/Controllers/Messages/QVPMSessionItem.h"
#include "Class/Controllers/Messages/QVPrivateMessageItem.h"
#include "Class/RUXI-Common/Items/QVMessageItem.h"
#include "Class/RUXI-network/NQ/NQFormDataRequest.h"
#include "Class/RUXI-network/WebServicesCore/WSRequestErrors.h"
#include "Platform/UI/Image.h"

using namespace wsqv;

// ---- Notification messages ----

Endpoint WSQVMessagesRequestModel::messages(const char* path) {
  // Only the path varies, so a leaf listing notifications elsewhere keeps the page size and the
  // "msgs" keyword that the list handling below relies on.
  return Endpoint{.path = path, .count = 20, .listKeyword = "msgs", .flags = kMain};
}
WSQV_ENDPOINT(WSQVMessagesRequestModel, messages("v2/message"))

void WSQVMessagesRequestModel::fullFillRequestSettings() {
  WSQVBaseRequestModel::fullFillRequestSettings();
  // Both cases write the value, so the 0.5 s of a first page does not carry over to the next page
  // loaded by the same model.
  setMinTimeSpent(isLoadingMore() ? 0 : 0.5);
}

void WSQVMessagesRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  std::vector<std::shared_ptr<QVMessageItem>> items;
  for (const auto& entry : infoArray) {
    auto item = QVRawItem::createWithDict<QVMessageItem>(entry);
    // Type 0 stands for an unknown type word. Entries of types 3, 0 and 5 leave two items, in
    // their original order.
    if (item->type() != 0) items.push_back(std::move(item));
  }
  // Replaced even when every entry was dropped: the list is then empty instead of showing the
  // previous page.
  messageItems_ = std::move(items);
}

WSQV_ENDPOINT(WSQVMessageReadRequestModel, {.path = "v1/message/read",
                                            .method = "POST",
                                            .inputs = {WSQV_IN(messageType, "messageType", kForm | kRequired),
                                                       WSQV_IN(messageIds, "messageIds", kForm | kRequired)}})

WSQV_ENDPOINT(WSQVMessageDeleteRequestModel, {.path = "v1/message/delete",
                                              .method = "POST",
                                              .inputs = {WSQV_IN(messageId, "messageId", kForm | kRequired)}})

void WSQVMessageDeleteRequestModel::initWithSuccessBlockFailureBlock(WSQVRequestModelHandler::Block success,
                                                                     WSQVRequestModelHandler::Block failure) {
  WSQVBaseRequestModel::initWithSuccessBlockFailureBlock(std::move(success), std::move(failure));
  // The caller's blocks decide what the user sees.
  setDisplayErrorInfo(false);
}

// ---- Conversations ----

WSQV_ENDPOINT(WSQVInboxSessionsRequestModel,
              {.path = "v2/inbox/sessions", .count = 20, .listKeyword = "sessions", .flags = kMain})

void WSQVInboxSessionsRequestModel::fullFillRequestSettings() {
  WSQVBaseRequestModel::fullFillRequestSettings();
  setMinTimeSpent(isLoadingMore() ? 0 : 0.5);
}

void WSQVInboxSessionsRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  std::vector<std::shared_ptr<QVPMSessionItem>> items;
  items.reserve(infoArray.size());
  // Unlike the notification list, nothing is filtered: there is one item per entry, in the
  // server's order.
  for (const auto& entry : infoArray) items.push_back(QVRawItem::createWithDict<QVPMSessionItem>(entry));
  pmSessionItems_ = std::move(items);
}

WSQV_ENDPOINT(WSQVInboxSessionMessagesRequestModel, {.path = "v2/inbox/session/messages",
                                                     .count = 20,
                                                     .listKeyword = "pmsgs",
                                                     .inputs = {WSQV_IN(personId, "user", kQuery)}})

void WSQVInboxSessionMessagesRequestModel::loadWithIsLoadingMore(bool isLoadingMore) {
  // Set before the base starts the load. The parameter is used because isLoadingMore() could still
  // describe the previous load at this point.
  setMinTimeSpent(isLoadingMore ? 0.3 : 0);
  WSQVBaseRequestModel::loadWithIsLoadingMore(isLoadingMore);
}

void WSQVInboxSessionMessagesRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  std::vector<std::shared_ptr<QVPrivateMessageItem>> items;
  items.reserve(infoArray.size());
  for (const auto& entry : infoArray) items.push_back(QVRawItem::createWithDict<QVPrivateMessageItem>(entry));
  privateMessageItems_ = std::move(items);
}

// ---- Sending ----

Endpoint WSQVBasePostPrivateMessageRequestModel::postPrivate(const char* path, std::vector<Input> inputs) {
  Endpoint e{.path = path, .method = "POST", .response = Shape::Dictionary};
  // "user" goes in ahead of the leaf's inputs: the text leaf ends up with "user" and "message",
  // the image leaf with "user" alone, since its file is no declared input.
  e.inputs.push_back(WSQV_IN(personId, "user", kForm | kRequired));
  for (auto& in : inputs) e.inputs.push_back(in);
  return e;
}
WSQV_ENDPOINT(WSQVBasePostPrivateMessageRequestModel, postPrivate(nullptr))

fnd::ErrorRef WSQVBasePostPrivateMessageRequestModel::readResponse(const fnd::Value& response) {
  // The Dictionary shape set in postPrivate has already refused any other kind of answer.
  privateMessageItem_ = QVRawItem::createWithDict<QVPrivateMessageItem>(response);
  return nullptr;
}

WSQV_ENDPOINT(WSQVPostPrivateTextRequestModel,
              postPrivate("v1/inbox/session/message", {WSQV_IN(message, "message", kForm)}))

WSQV_ENDPOINT(WSQVPostPrivateImageRequestModel, postPrivate("v1/inbox/session/image"))

fnd::ErrorRef WSQVPostPrivateImageRequestModel::errorBeforeFetchingData() {
  // The receiver is checked first (the base), then the image.
  if (auto error = WSQVBasePostPrivateMessageRequestModel::errorBeforeFetchingData()) return error;
  // The image is not in the Endpoint's inputs, so the base's required check cannot notice that it
  // is missing.
  if (!image_) return WSRequestErrors::errorWithCode(WSRequestErrors::kRequestParamError);
  return nullptr;
}

void WSQVPostPrivateImageRequestModel::fullFillPostRequestSettings() {
  WSQVBasePostPrivateMessageRequestModel::fullFillPostRequestSettings();
  auto form = formDataRequest();
  if (!form || !image_) return;
  // The file part joins the form that the base call has filled with "user". Encoding happens here,
  // at each send, not when the image is set.
  form->setDataForKey(image_->jpegData(1.0), "image");
}

// ---- Deleting ----

WSQV_ENDPOINT(WSQVDeletePrivateMessageRequestModel,
              {.path = "v1/inbox/session/message/delete",
               .method = "POST",
               .inputs = {WSQV_IN(privateMessageId, "message", kForm | kRequired)}})

WSQV_ENDPOINT(WSQVDeleteInboxSessionRequestModel, {.path = "v1/inbox/session/delete",
                                                   .method = "POST",
                                                   .inputs = {WSQV_IN(personId, "user", kForm | kRequired)}})
