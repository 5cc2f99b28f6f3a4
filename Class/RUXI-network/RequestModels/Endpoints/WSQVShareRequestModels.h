// Other networks and contacts: sharing a post, an album or a text with an
// image through the server's share proxy, inviting friends of a network or
// phone contacts, the friend lists the server derives from the networks and
// the address book, and the address-book uploads.
//
// Network codes: the share models know 2 (path word "sina"), 8 ("qqweibo") and
// 16 ("qqspace"); the invitation 2 ("sina") and 4 ("qqweibo"). A share or
// invitation model made with another code, or with the plain initialiser, has
// no path and fails with 802 before anything is sent.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Class/RUXI-network/RequestModels/Endpoints/WSQVRelationsRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/WSHTTPSBaseRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"

class QVExternalPersonItem;

// ---- The share proxy ----

// The share base: "message" (required) and the item's id (required); made by
// the platform initialiser, which sets the method "POST" (a leaf also its path).
class WSQVShareBaseRequestModel : public WSQVBaseRequestModel {
 public:
  using Block = WSQVRequestModelHandler::Block;
  WSQV_MODEL(WSQVShareBaseRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(itemId, setItemId)
  WSQV_STRING(message, setMessage)

  // A post share model for the class "QVPostItem", an album share model for
  // "QVAlbumItem" (exact class names), nil for any other class.
  static std::shared_ptr<WSQVShareBaseRequestModel> shareRequestModelWithPlatform(int64_t platform,
                                                                                  std::string_view itemClass,
                                                                                  std::optional<std::string> itemId,
                                                                                  std::optional<std::string> message,
                                                                                  Block success, Block failure);
  virtual void initWithPlatformItemIdMessage(int64_t platform, std::optional<std::string> itemId,
                                             std::optional<std::string> message, Block success, Block failure);
  fnd::ErrorRef errorBeforeFetchingData() override;
};

// "post" = the item id, after "message".
class WSQVSharePostRequestModel : public WSQVShareBaseRequestModel {
 public:
  WSQV_MODEL(WSQVSharePostRequestModel, WSQVShareBaseRequestModel)
  void initWithPlatformItemIdMessage(int64_t platform, std::optional<std::string> itemId,
                                     std::optional<std::string> message, Block success, Block failure) override;
};

// "album" = the item id, after "message".
class WSQVShareAlbumRequestModel : public WSQVShareBaseRequestModel {
 public:
  WSQV_MODEL(WSQVShareAlbumRequestModel, WSQVShareBaseRequestModel)
  void initWithPlatformItemIdMessage(int64_t platform, std::optional<std::string> itemId,
                                     std::optional<std::string> message, Block success, Block failure) override;
};

// A text with an image: "text" and "imageUrl", both required.
class WSQVShareCommonRequestModel : public WSQVBaseRequestModel {
 public:
  using Block = WSQVRequestModelHandler::Block;
  WSQV_MODEL(WSQVShareCommonRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(text, setText)
  WSQV_STRING(imageUrl, setImageUrl)
  void initWithPlatformImageUrlContentString(int64_t platform, std::optional<std::string> imageUrl,
                                             std::optional<std::string> contentString, Block success, Block failure);
  fnd::ErrorRef errorBeforeFetchingData() override;
};

// The update announcement to every connected network: the server's template
// text and image, and one "connectType" per connected network ("QZone" and
// "QQWeibo" for QQ, "Sina", "weixin"), all in the query although the method is
// "POST". Silent; nothing at all without a stored token.
class WSQVUpdateSendWeiboRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVUpdateSendWeiboRequestModel, WSQVBaseRequestModel)
  void fullFillRequestSettings() override;
};

// ---- Invitations ----

// Friends of a network: "message" = content, then one "userId" per id;
// content and a non-empty id list required.
class WSQVInviteRequestModel : public WSQVBaseRequestModel {
 public:
  using Block = WSQVRequestModelHandler::Block;
  WSQV_MODEL(WSQVInviteRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(content, setContent)
  WSQV_STRINGS(userIds, setUserIds)
  void initWithPlatformContentUserIds(int64_t platform, std::optional<std::string> content,
                                      std::optional<std::vector<std::string>> userIds, Block success, Block failure);
  fnd::ErrorRef errorBeforeFetchingData() override;
};

// Whether the new user's microblog friends are invited: "isInviteFriends" "true" or "false".
class WSQVRecommendInviteSinaFriendsRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVRecommendInviteSinaFriendsRequestModel, WSQVBaseRequestModel)
  WSQV_BOOL(inviteWeiboFriends, setInviteWeiboFriends)
  void fullFillRequestSettings() override;
};

// Records the contacts that were sent an invitation by SMS: one "invitee" per
// number (the list may be empty, not nil), then "type" = "mobile". Silent.
class WSQVInviteABFriendRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVInviteABFriendRequestModel, WSQVBaseRequestModel)
  WSQV_STRINGS(invitee, setInvitee)
  void fullFillPostRequestSettings() override;
};

// The numbers already invited, as the server lists them; silent when made with blocks.
class WSQVBaseInviteMobileRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVBaseInviteMobileRequestModel, WSQVBaseRequestModel)
  void initWithSuccessBlockFailureBlock(WSQVRequestModelHandler::Block success, WSQVRequestModelHandler::Block failure);
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  const fnd::Array& mobileNumbers() const { return mobileNumbers_; }

 private:
  fnd::Array mobileNumbers_;
};

// ---- People ----

class WSQVRecommendInvitersRequestModel : public WSQVRelationsRequestModel {
 public:
  WSQV_MODEL(WSQVRecommendInvitersRequestModel, WSQVRelationsRequestModel)
};
class WSQVRecommendTamselRequestModel : public WSQVRelationsRequestModel {
 public:
  WSQV_MODEL(WSQVRecommendTamselRequestModel, WSQVRelationsRequestModel)
};

// Members among the friends of a network or the contacts, 5000 a page;
// "included" says whether people already followed are listed too.
#define WSQV_INTERNAL_FRIENDS(Name)                              \
  class Name : public WSQVRelationsRequestModel {                \
   public:                                                       \
    WSQV_MODEL(Name, WSQVRelationsRequestModel)                  \
    WSQV_BOOL(includeAlreadyFollowed, setIncludeAlreadyFollowed) \
    void fullFillRequestSettings() override;                     \
  };
WSQV_INTERNAL_FRIENDS(WSQVRecommendSinaInternalRequestModel)
WSQV_INTERNAL_FRIENDS(WSQVRecommendQQWeiboInternalRequestModel)
WSQV_INTERNAL_FRIENDS(WSQVRecommendMobileInternalRequestModel)

// Friends on a network who are not members, 20 a page under "eusers"; people
// of a network word the item does not know are dropped.
class WSQVExternalPersonsRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVExternalPersonsRequestModel, WSQVBaseRequestModel)
  static wsqv::Endpoint externalPersons(const char* path);
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  const std::vector<std::shared_ptr<QVExternalPersonItem>>& externalPersonItems() const { return externalPersonItems_; }

 private:
  std::vector<std::shared_ptr<QVExternalPersonItem>> externalPersonItems_;
};
class WSQVRecommendSinaExternalRequestModel : public WSQVExternalPersonsRequestModel {
 public:
  WSQV_MODEL(WSQVRecommendSinaExternalRequestModel, WSQVExternalPersonsRequestModel)
};
class WSQVRecommendSinaExternalFriendRequestModel : public WSQVExternalPersonsRequestModel {
 public:
  WSQV_MODEL(WSQVRecommendSinaExternalFriendRequestModel, WSQVExternalPersonsRequestModel)
};
class WSQVRecommendQQWeiboExternalRequestModel : public WSQVExternalPersonsRequestModel {
 public:
  WSQV_MODEL(WSQVRecommendQQWeiboExternalRequestModel, WSQVExternalPersonsRequestModel)
};

// ---- The address book ----

// The address book uploaded over the URL connection: the API URL of the path
// with "Device-Id", "Accept-Language" and "access_token" in the query, and a
// multipart body the model writes itself (fixed boundary, each part a file
// "file" of type "application/octet-stream" holding a compact JSON array of
// the numbers, in order). Silent; loaded ignoring locally cached data.
class WSQVHTTPSAddressBookUploadBase : public WSHTTPSBaseRequestModel {
 public:
  WSQVHTTPSAddressBookUploadBase();
  WSQVHTTPSAddressBookUploadBase(Block success, Block failure);
  RUXI_CLASS(WSQVHTTPSAddressBookUploadBase, WSHTTPSBaseRequestModel)

  void load();
  void fullFillRequestSettings() override;
  // "\r\n--<boundary>\r\n", the part's disposition and type, the JSON array.
  static void appendPart(std::string& body, std::string_view boundary, std::string_view name,
                         const std::vector<std::string>& numbers);

 protected:
  virtual const char* path() const = 0;
  // "Accept-Encoding" and the multipart "Content-Type" of the boundary.
  void setMultipartHeaders(std::string_view boundary);
};

// The whole address book: one part "contact"; a non-empty list required.
class WSQVHTTPSUploadAddressBookRequestModel : public WSQVHTTPSAddressBookUploadBase {
 public:
  using WSQVHTTPSAddressBookUploadBase::WSQVHTTPSAddressBookUploadBase;
  RUXI_CLASS(WSQVHTTPSUploadAddressBookRequestModel, WSQVHTTPSAddressBookUploadBase)
  static constexpr const char* kBoundary = "---------------------------14737809831466499882746641449";

  const std::optional<std::vector<std::string>>& phoneNumbers() const { return phoneNumbers_; }
  void setPhoneNumbers(std::optional<std::vector<std::string>> v) { phoneNumbers_ = std::move(v); }
  fnd::ErrorRef errorBeforeFetchingData() override;
  void fullFillPostRequestSettings() override;

 protected:
  const char* path() const override { return "v1/mobile/contact"; }

 private:
  std::optional<std::vector<std::string>> phoneNumbers_;
};

// The changes since the last upload: a part "addContact" when numbers were
// added, then "removeContact" when numbers were deleted; at least one required.
class WSQVHTTPSUploadAddressBookDiffRequestModel : public WSQVHTTPSAddressBookUploadBase {
 public:
  using WSQVHTTPSAddressBookUploadBase::WSQVHTTPSAddressBookUploadBase;
  RUXI_CLASS(WSQVHTTPSUploadAddressBookDiffRequestModel, WSQVHTTPSAddressBookUploadBase)
  static constexpr const char* kBoundary = "---------------------------boundary14737809831466499882746641449";

  const std::optional<std::vector<std::string>>& addPhoneNumbers() const { return addPhoneNumbers_; }
  void setAddPhoneNumbers(std::optional<std::vector<std::string>> v) { addPhoneNumbers_ = std::move(v); }
  const std::optional<std::vector<std::string>>& deletePhoneNumbers() const { return deletePhoneNumbers_; }
  void setDeletePhoneNumbers(std::optional<std::vector<std::string>> v) { deletePhoneNumbers_ = std::move(v); }
  fnd::ErrorRef errorBeforeFetchingData() override;
  void fullFillPostRequestSettings() override;

 protected:
  const char* path() const override { return "v1/mobile/contact/delta"; }

 private:
  std::optional<std::vector<std::string>> addPhoneNumbers_;
  std::optional<std::vector<std::string>> deletePhoneNumbers_;
};

// The whole address book over the first family: a file part "contact" holding
// {"contact": [numbers]} as pretty JSON, with the upload time-out of its size.
class WSQVUploadAddressBookRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVUploadAddressBookRequestModel, WSQVBaseRequestModel)
  WSQV_STRINGS(phoneNumbers, setPhoneNumbers)
  fnd::ErrorRef errorBeforeFetchingData() override;
  void fullFillPostRequestSettings() override;
};
