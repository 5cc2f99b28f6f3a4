// WSQVAccountItem: the record of the signed-in account. Every value goes straight
// to the user defaults (each write synchronised at once, a nil value removes the
// key) and is read anew at every access, except the access token, which lives in
// the keychain, never in the defaults file. A few values are held in memory only
// (editor information, the user's own person item).
//
// Signed in (isLoggedIn) means an access token is stored; the request bases also
// require the user id.
//
// Main thread; the instance is made once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPersonItem;

class WSQVAccountItem : public fnd::Object, public WebServiceCallerDeletage {
 public:
  static std::shared_ptr<WSQVAccountItem> getInstance();
  RUXI_CLASS(WSQVAccountItem, fnd::Object)

  using OptString = std::optional<std::string>;
  using OptDate = std::optional<double>;  // seconds since 1970

  OptString accessToken() const;
  void setAccessToken(const OptString& token);
  OptString uid() const;
  void setUid(const OptString& v);
  OptString apnToken() const;
  void setApnToken(const OptString& v);
  OptString latestFeedId() const;
  void setLatestFeedId(const OptString& v);
  OptString latestLikeFeedId() const;
  void setLatestLikeFeedId(const OptString& v);
  OptString latestRssUpdateTime() const;
  void setLatestRssUpdateTime(const OptString& v);
  OptDate tokenRecievedDate() const;
  void setTokenRecievedDate(const OptDate& v);
  OptDate lastUseDate() const;
  void setLastUseDate(const OptDate& v);
  OptDate lastCleanDate() const;
  void setLastCleanDate(const OptDate& v);

  int64_t postCount() const;
  void setPostCount(int64_t v);
  int64_t likeCount() const;
  void setLikeCount(int64_t v);
  int64_t followerMessageCount() const;
  void setFollowerMessageCount(int64_t v);
  int64_t albumFavorCount() const;
  void setAlbumFavorCount(int64_t v);
  int64_t albumCount() const;
  void setAlbumCount(int64_t v);
  int64_t balance() const;
  void setBalance(int64_t v);
  int64_t receivedGiftCount() const;
  void setReceivedGiftCount(int64_t v);
  int64_t photoTemplateCount() const;
  void setPhotoTemplateCount(int64_t v);
  int64_t publishAddTagTimes() const;
  void setPublishAddTagTimes(int64_t v);

  // In memory only.
  const fnd::Value& editorInfoArray() const { return editorInfoArray_; }
  void setEditorInfoArray(fnd::Value v) { editorInfoArray_ = std::move(v); }
  const fnd::Value& editorTags() const { return editorTags_; }
  void setEditorTags(fnd::Value v) { editorTags_ = std::move(v); }
  const fnd::ObjectRef& webTicketRequestModel() const { return webTicketRequestModel_; }
  void setWebTicketRequestModel(fnd::ObjectRef v) { webTicketRequestModel_ = std::move(v); }

  // Changes to the people the user follows (a follow or an unfollow the
  // service accepted) in this run: a stored reply that lists the followed
  // people's posts is older than a change counted after it. In memory only.
  uint64_t followingsChanges() const { return followingsChanges_; }
  void noteFollowingsChanged() { ++followingsChanges_; }

  bool isLoggedIn() const;
  static bool isMyselfPersonId(const OptString& personId);

  // The user's own person item, built once per sign-in from the stored Person
  // row and registered in the person identity map; nil while no user id is stored.
  std::shared_ptr<QVPersonItem> myselfPersonItem();
  void setMyselfPersonItem(std::shared_ptr<QVPersonItem> item) { myselfPersonItem_ = std::move(item); }
  // Copies the own person item into the Person row and commits the store.
  void updateMyselfInfo2DB();

  // Ends the session: token, user id, feed marks and token date removed, the
  // balance set to 0, the Person rows deleted, the person item dropped, and the
  // HTTP client's response cache emptied (its replies were the user's). The push
  // token, the other counters and the editor information stay.
  void reset();
  // Forgets what reset() clears in memory only (reset hooks: the stored part
  // lives in each test's own home).
  void resetMemoryForTesting();

  // "summaryAllowed" of the first editor entry named tagName; NO when none.
  bool canEditWithTag(const std::string& tagName) const;
  // Called after every sign-in and on becoming active; nothing to do here.
  void exchangeWebToken() {}
  // The request-model delegate's success callback; nothing to do here.
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override {}

  // Where the token is kept.
  static constexpr const char* kKeychainService = "com.ruxi.client.session";
  static constexpr const char* kAccessTokenKey = "WSAccessToken";

 private:
  fnd::Value editorInfoArray_;
  fnd::Value editorTags_;
  fnd::ObjectRef webTicketRequestModel_;
  std::shared_ptr<QVPersonItem> myselfPersonItem_;
  uint64_t followingsChanges_ = 0;
};
