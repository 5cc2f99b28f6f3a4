// Gifts and the coin store: the gifts on offer, sending gifts, the gifts a
// person or a post received and who gave them, the charm and wealth rankings,
// the gift notifications, the coin products and the purchase receipt check.
//
// A gift request is about one target, a person or a post: in the three gift
// bases the two target setters exclude each other (a new value that is not nil
// clears the other target), and the leaves that serve both targets choose their
// path by the setter called last. A leaf that has no path yet fails with 802
// before anything is sent.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-network/RequestModels/Endpoints/WSQVMessageRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"

class QVGiftItem;
class QVGiftIndexItem;
class QVGiftUserIndexItem;
class QVStoreProductItem;

// The target inputs of a gift base: "post" = postId when set, else "user" = personId.
#define WSQV_GIFT_TARGET                                                   \
 public:                                                                   \
  const std::optional<std::string>& postId() const { return postId_; }     \
  virtual void setPostId(std::optional<std::string> v);                    \
  const std::optional<std::string>& personId() const { return personId_; } \
  virtual void setPersonId(std::optional<std::string> v);                  \
                                                                           \
 protected:                                                                \
  std::optional<std::string> postId_;                                      \
  std::optional<std::string> personId_;                                    \
                                                                           \
 public:

// The gifts on offer for a target (required).
class WSQVGiftListRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVGiftListRequestModel, WSQVBaseRequestModel)
  WSQV_GIFT_TARGET
  fnd::ErrorRef errorBeforeFetchingData() override;
  void fullFillRequestSettings() override;
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  const std::vector<std::shared_ptr<QVGiftItem>>& giftItems() const { return giftItems_; }

 private:
  std::vector<std::shared_ptr<QVGiftItem>> giftItems_;
};

// The gifts a target received, 20 lines a page, with their total value and count.
class WSQVGiftIndexBaseRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVGiftIndexBaseRequestModel, WSQVBaseRequestModel)
  WSQV_GIFT_TARGET
  static wsqv::Endpoint giftIndexes();
  fnd::ErrorRef errorBeforeFetchingData() override;
  void fullFillRequestSettings() override;
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::vector<std::shared_ptr<QVGiftIndexItem>>& giftIndexItems() const { return giftIndexItems_; }
  uint64_t giftPrice() const { return giftPrice_; }
  uint64_t giftCount() const { return giftCount_; }

 protected:
  // Leaves that serve both targets: the target is required.
  bool targetRequired_ = false;
  std::vector<std::shared_ptr<QVGiftIndexItem>> giftIndexItems_;
  uint64_t giftPrice_ = 0;
  uint64_t giftCount_ = 0;
};

// The received gifts by kind; with "userRank" its price and the rank of the person.
class WSQVGiftGiftCountRequestModel : public WSQVGiftIndexBaseRequestModel {
 public:
  WSQV_MODEL(WSQVGiftGiftCountRequestModel, WSQVGiftIndexBaseRequestModel)
  void setPostId(std::optional<std::string> v) override;
  void setPersonId(std::optional<std::string> v) override;
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  int64_t userRank() const { return userRank_; }

 private:
  int64_t userRank_ = 0;
};

// The people who gave a target's gifts, 20 a page; entries without a person are
// dropped. The visitor's own place ("visiterRank") and the totals come beside.
class WSQVGiftUserIndexBaseRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVGiftUserIndexBaseRequestModel, WSQVBaseRequestModel)
  WSQV_GIFT_TARGET
  static wsqv::Endpoint giftUsers(std::vector<wsqv::Input> inputs = {});
  fnd::ErrorRef errorBeforeFetchingData() override;
  void fullFillRequestSettings() override;
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::vector<std::shared_ptr<QVGiftUserIndexItem>>& userIndexItems() const { return userIndexItems_; }
  const std::shared_ptr<QVGiftUserIndexItem>& visitorRankIndexItem() const { return visitorRankIndexItem_; }
  uint64_t giftCount() const { return giftCount_; }
  uint64_t userCount() const { return userCount_; }

 protected:
  bool targetRequired_ = false;
  bool sendsTarget_ = true;
  std::vector<std::shared_ptr<QVGiftUserIndexItem>> userIndexItems_;
  std::shared_ptr<QVGiftUserIndexItem> visitorRankIndexItem_;
  uint64_t giftCount_ = 0;
  uint64_t userCount_ = 0;
};

// Givers by value.
class WSQVGiftUserPriceRequestModel : public WSQVGiftUserIndexBaseRequestModel {
 public:
  WSQV_MODEL(WSQVGiftUserPriceRequestModel, WSQVGiftUserIndexBaseRequestModel)
  void setPostId(std::optional<std::string> v) override;
  void setPersonId(std::optional<std::string> v) override;
};

// Givers of one gift ("gift" = giftId, required).
class WSQVGiftUserCountRequestModel : public WSQVGiftUserIndexBaseRequestModel {
 public:
  WSQV_MODEL(WSQVGiftUserCountRequestModel, WSQVGiftUserIndexBaseRequestModel)
  WSQV_STRING(giftId, setGiftId)
  void setPostId(std::optional<std::string> v) override;
  void setPersonId(std::optional<std::string> v) override;
};

// The site-wide rankings: the options choose the path. The bits above the low
// 16 give the period (0 "weekly", 0x10000 "daily", 0x20000 "monthly", 0x30000
// "alltime"; any other value leaves the path), the bit of value 2 the givers'
// wealth ranking ("send"), else the receivers' charm ranking ("receive").
class WSQVGiftUserRankRequestModel : public WSQVGiftUserIndexBaseRequestModel {
 public:
  WSQV_MODEL(WSQVGiftUserRankRequestModel, WSQVGiftUserIndexBaseRequestModel)
  uint64_t requestOptions() const { return requestOptions_; }
  void setRequestOptions(uint64_t v);

 private:
  uint64_t requestOptions_ = 0;
};

// Gives giftCount of a gift to a person, or else to a post; silent.
class WSQVGiftSendRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVGiftSendRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(giftId, setGiftId)
  WSQV_STRING(giftCount, setGiftCount)
  WSQV_STRING(personId, setPersonId)
  WSQV_STRING(postId, setPostId)
  fnd::ErrorRef errorBeforeFetchingData() override;
  void fullFillPostRequestSettings() override;
};

// The coin products on sale; silent.
class WSQVStoreItemsRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVStoreItemsRequestModel, WSQVBaseRequestModel)
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  const std::vector<std::shared_ptr<QVStoreProductItem>>& items() const { return items_; }

 private:
  std::vector<std::shared_ptr<QVStoreProductItem>> items_;
};

// The server's check of a purchase receipt (base64 text): success only when
// "response"."result" is true (a JSON true or a number other than 0), else 805.
class WSQVStoreIAPChargeRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVStoreIAPChargeRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(receipt, setReceipt)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
};

// The gift notifications: the notification list under its own path.
class WSQVMessagesGiftRequestModel : public WSQVMessagesRequestModel {
 public:
  WSQV_MODEL(WSQVMessagesGiftRequestModel, WSQVMessagesRequestModel)
};
