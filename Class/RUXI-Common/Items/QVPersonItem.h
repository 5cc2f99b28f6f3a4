// QVPersonItem: one user of the network: profile texts, avatar and background
// images, the follow and block relations with the signed-in user, counters,
// bound outside accounts and the network of registration.
//
// Persons parsed from replies are shared through QVPersonItemFactory: every
// author, commenter, liker and list entry of one id is one live object, and a
// later parse merges into it (copyValuesFromItem). Freeing a person removes its
// entry from the map unless the entry holds another live person.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVImageItem;

class QVPersonItem : public QVRawItem {
 public:
  QVPersonItem();
  ~QVPersonItem() override;
  RUXI_CLASS(QVPersonItem, QVRawItem)

  void initWithDict(const fnd::Value& dict) override;
  // Merge of a newer parse of the same id into this live person. A count or
  // flag is taken only when the other person's reply carried
  // its key (a liker inside a post carries little more than id and name); a
  // person not made from a reply gives all of them.
  void copyValuesFromItem(const QVPersonItem& other);
  // The same merge straight from a newer reply dictionary of this person's id:
  // what copyValuesFromItem does with a person made from it, without making one.
  void copyValuesFromDict(const fnd::Dictionary& d);
  // "id", "name", "signature", "avatar", the relation flags, "albumCount",
  // "followerCount", "followingCount", "receivedGiftCount", "totalPlayedCount".
  fnd::Dictionary rawDictionary() const override;

  // The id equals the signed-in user's id; NO while nobody is signed in.
  bool isMyself() const;
  bool isFollowedBoth() const { return followed_ && followedMe_; }
  // "Person" + (code of the id's first character, 0 for none) modulo 5.
  std::string decoratorId() const override;

  using OptString = std::optional<std::string>;

  const OptString& name() const { return name_; }
  void setName(OptString v) { name_ = std::move(v); }
  const OptString& signature() const { return signature_; }
  void setSignature(OptString v) { signature_ = std::move(v); }
  const std::shared_ptr<QVImageItem>& avatarImageItem() const { return avatarImageItem_; }
  void setAvatarImageItem(std::shared_ptr<QVImageItem> v) { avatarImageItem_ = std::move(v); }
  const OptString& avatarUrlH() const { return avatarUrlH_; }
  void setAvatarUrlH(OptString v) {
    avatarUrlH_ = std::move(v);
    avatarFormatTaken_.clear();
  }
  const OptString& avatarUrlD() const { return avatarUrlD_; }
  void setAvatarUrlD(OptString v) {
    avatarUrlD_ = std::move(v);
    avatarFormatTaken_.clear();
  }
  const OptString& avatarUrlL() const { return avatarUrlL_; }
  void setAvatarUrlL(OptString v) {
    avatarUrlL_ = std::move(v);
    avatarFormatTaken_.clear();
  }
  const OptString& avatarUrlM() const { return avatarUrlM_; }
  void setAvatarUrlM(OptString v) {
    avatarUrlM_ = std::move(v);
    avatarFormatTaken_.clear();
  }
  const OptString& avatarUrlI() const { return avatarUrlI_; }
  void setAvatarUrlI(OptString v) {
    avatarUrlI_ = std::move(v);
    avatarFormatTaken_.clear();
  }
  const OptString& avatarUrlS() const { return avatarUrlS_; }
  void setAvatarUrlS(OptString v) {
    avatarUrlS_ = std::move(v);
    avatarFormatTaken_.clear();
  }
  const std::shared_ptr<QVImageItem>& bgImageItem() const { return bgImageItem_; }
  void setBgImageItem(std::shared_ptr<QVImageItem> v) { bgImageItem_ = std::move(v); }
  const OptString& bgUrl() const { return bgUrl_; }
  void setBgUrl(OptString v) { bgUrl_ = std::move(v); }
  uint64_t pmState() const { return pmState_; }
  void setPmState(uint64_t v) { pmState_ = v; }
  bool verified() const { return verified_; }
  void setVerified(bool v) { verified_ = v; }
  const OptString& verifyInfo() const { return verifyInfo_; }
  void setVerifyInfo(OptString v) { verifyInfo_ = std::move(v); }
  bool followed() const { return followed_; }
  void setFollowed(bool v) { followed_ = v; }
  bool followedMe() const { return followedMe_; }
  void setFollowedMe(bool v) { followedMe_ = v; }
  int64_t followerCount() const { return followerCount_; }
  void setFollowerCount(int64_t v) { followerCount_ = v; }
  int64_t followingCount() const { return followingCount_; }
  void setFollowingCount(int64_t v) { followingCount_ = v; }
  int64_t receivedGiftCount() const { return receivedGiftCount_; }
  void setReceivedGiftCount(int64_t v) { receivedGiftCount_ = v; }
  int64_t albumCount() const { return albumCount_; }
  void setAlbumCount(int64_t v) { albumCount_ = v; }
  bool resourceUser() const { return resourceUser_; }
  void setResourceUser(bool v) { resourceUser_ = v; }
  bool blocked() const { return blocked_; }
  void setBlocked(bool v) { blocked_ = v; }
  bool blocking() const { return blocking_; }
  void setBlocking(bool v) { blocking_ = v; }
  bool verifiedByWeibo() const { return verifiedByWeibo_; }
  void setVerifiedByWeibo(bool v) { verifiedByWeibo_ = v; }
  const OptString& verifiedReasonByWeibo() const { return verifiedReasonByWeibo_; }
  void setVerifiedReasonByWeibo(OptString v) { verifiedReasonByWeibo_ = std::move(v); }
  const OptString& sinaName() const { return sinaName_; }
  void setSinaName(OptString v) { sinaName_ = std::move(v); }
  bool verifiedByQQWeibo() const { return verifiedByQQWeibo_; }
  void setVerifiedByQQWeibo(bool v) { verifiedByQQWeibo_ = v; }
  const OptString& verifiedReasonByQQWeibo() const { return verifiedReasonByQQWeibo_; }
  void setVerifiedReasonByQQWeibo(OptString v) { verifiedReasonByQQWeibo_ = std::move(v); }
  const OptString& tencentName() const { return tencentName_; }
  void setTencentName(OptString v) { tencentName_ = std::move(v); }
  const OptString& tencentNickName() const { return tencentNickName_; }
  void setTencentNickName(OptString v) { tencentNickName_ = std::move(v); }
  const OptString& wechatName() const { return seldom_ ? seldom_->wechatName : noText(); }
  void setWechatName(OptString v) { seldom().wechatName = std::move(v); }
  const OptString& mobile() const { return mobile_; }
  void setMobile(OptString v) { mobile_ = std::move(v); }
  const std::optional<double>& registerTime() const { return registerTime_; }
  void setRegisterTime(std::optional<double> v) { registerTime_ = v; }
  // 2 "weibo", 8 "weixin", 4 "qqconnect", 256 "mobile", 0 otherwise.
  uint64_t registerSource() const { return registerSource_; }
  void setRegisterSource(uint64_t v) { registerSource_ = v; }
  int64_t totalPlayedCount() const { return totalPlayedCount_; }
  void setTotalPlayedCount(int64_t v) { totalPlayedCount_ = v; }
  int64_t postCount() const { return postCount_; }
  void setPostCount(int64_t v) { postCount_ = v; }
  bool orderPostsIsAscending() const { return orderPostsIsAscending_; }
  void setOrderPostsIsAscending(bool v) { orderPostsIsAscending_ = v; }
  const OptString& nameInPinyin() const { return seldom_ ? seldom_->nameInPinyin : noText(); }
  void setNameInPinyin(OptString v) { seldom().nameInPinyin = std::move(v); }
  const OptString& nameInPinyinCapital() const { return seldom_ ? seldom_->nameInPinyinCapital : noText(); }
  void setNameInPinyinCapital(OptString v) { seldom().nameInPinyinCapital = std::move(v); }

  // The sign-in source code of a registration word, compared without case.
  static uint64_t registerSourceFromWord(const std::string& word);

 private:
  // Texts that replies do not carry, kept aside so that a person stays under
  // 1 KB, where the allocator serves it from its small bins.
  struct Seldom {
    OptString wechatName;
    OptString nameInPinyin;
    OptString nameInPinyinCapital;
  };
  Seldom& seldom();
  // The buffer URLs of a merge are written into before they are taken.
  static std::string& urlScratch();
  // The image a merge reads a reply's avatar or background format into (main thread).
  static QVImageItem& imageScratch();
  static const OptString& noText();

  OptString name_;
  OptString signature_;
  std::shared_ptr<QVImageItem> avatarImageItem_;
  OptString avatarUrlH_, avatarUrlD_, avatarUrlL_, avatarUrlM_, avatarUrlI_, avatarUrlS_;
  // The avatar format (and screen scale) a merge last wrote all six avatar
  // URLs from, while nothing else has written them since: a merge of the same
  // avatar leaves them as they are. Empty: none.
  std::string avatarFormatTaken_;
  double avatarScaleTaken_ = 0;
  std::shared_ptr<QVImageItem> bgImageItem_;
  OptString bgUrl_;
  uint64_t pmState_ = 0;
  OptString verifyInfo_;
  int64_t followerCount_ = 0;
  int64_t followingCount_ = 0;
  int64_t receivedGiftCount_ = 0;
  int64_t albumCount_ = 0;
  OptString verifiedReasonByWeibo_;
  OptString sinaName_;
  OptString verifiedReasonByQQWeibo_;
  OptString tencentName_;
  OptString tencentNickName_;
  OptString mobile_;
  std::optional<double> registerTime_;
  uint64_t registerSource_ = 0;
  int64_t totalPlayedCount_ = 0;
  int64_t postCount_ = 0;
  std::unique_ptr<Seldom> seldom_;
  // The keys of the merge-guarded fields the reply carried (bits of
  // CarriedField); nullopt when the person was not made from a reply.
  std::optional<uint32_t> carried_;
  bool verified_ = false;
  bool followed_ = false;
  bool followedMe_ = false;
  bool resourceUser_ = false;
  bool blocked_ = false;
  bool blocking_ = false;
  bool verifiedByWeibo_ = false;
  bool verifiedByQQWeibo_ = false;
  bool orderPostsIsAscending_ = false;
};
