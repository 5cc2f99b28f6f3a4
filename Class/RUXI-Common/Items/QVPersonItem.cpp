#include "Class/RUXI-Common/Items/QVPersonItem.h"

#include "Class/RUXI-Common/Items/ItemAccount.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"

QVPersonItem::QVPersonItem() = default;

QVPersonItem::Seldom& QVPersonItem::seldom() {
  if (!seldom_) seldom_ = std::make_unique<Seldom>();
  return *seldom_;
}

const QVPersonItem::OptString& QVPersonItem::noText() {
  static const OptString none;
  return none;
}

QVPersonItem::~QVPersonItem() {
  if (qvId()) QVPersonItemFactory::getInstance()->personItemDidFree(*qvId());
}

uint64_t QVPersonItem::registerSourceFromWord(const std::string& word) {
  if (fnd::caseInsensitiveEquals(word, "weibo")) return 2;
  if (fnd::caseInsensitiveEquals(word, "weixin")) return 8;
  if (fnd::caseInsensitiveEquals(word, "qqconnect")) return 4;
  if (fnd::caseInsensitiveEquals(word, "mobile")) return 256;
  return 0;
}

namespace {

// The fields a merge takes only when the reply carried their key.
enum CarriedField : uint32_t {
  kVerified = 1u << 0,
  kFollowed = 1u << 2,
  kFollowedMe = 1u << 3,
  kBlocked = 1u << 4,
  kBlocking = 1u << 5,
  kResourceUser = 1u << 6,
  kVerifiedByWeibo = 1u << 7,
  kVerifiedByQQWeibo = 1u << 8,
  kFollowerCount = 1u << 9,
  kFollowingCount = 1u << 10,
  kAlbumCount = 1u << 11,
};

uint32_t carriedFields(const fnd::Dictionary& d) {
  static const std::pair<const char*, CarriedField> kTop[] = {
      {"verified", kVerified},         {"followed", kFollowed},
      {"followedMe", kFollowedMe},     {"blocked", kBlocked},               {"blocking", kBlocking},
      {"resourceUser", kResourceUser}, {"followerCount", kFollowerCount}, {"followingCount", kFollowingCount},
      {"albumCount", kAlbumCount},
  };
  uint32_t bits = 0;
  for (const auto& [key, bit] : kTop) {
    if (d.contains(key)) bits |= bit;
  }
  if (const fnd::Dictionary* extra = items::dictForKey(d, "extra")) {
    if (const fnd::Dictionary* weibo = items::dictForKey(*extra, "weibo"); weibo && weibo->contains("verified")) {
      bits |= kVerifiedByWeibo;
    }
    if (const fnd::Dictionary* qq = items::dictForKey(*extra, "qqweibo"); qq && qq->contains("verified")) {
      bits |= kVerifiedByQQWeibo;
    }
  }
  return bits;
}

}  // namespace

void QVPersonItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  const fnd::Dictionary* d = dict.dictPtr();
  if (!d) return;
  using namespace items;
  prefetchReply(*d);
  carried_ = carriedFields(*d);
  name_ = stringForKey(*d, "name");
  signature_ = stringForKey(*d, "signature");
  const fnd::Value& avatar = d->get("avatar");
  avatarImageItem_ = QVImageItem::imageItemWithDict(avatar);
  if (avatarImageItem_) {
    double scale = QVImageItem::screenScale();
    avatarUrlH_ = avatarImageItem_->imageUrlWithWidthHeightScale(320, 320, scale);
    avatarUrlD_ = avatarImageItem_->imageUrlWithWidthHeightScale(130, 130, scale);
    avatarUrlL_ = avatarImageItem_->imageUrlWithWidthHeightScale(70, 70, scale);
    avatarUrlM_ = avatarImageItem_->imageUrlWithWidthHeightScale(45, 45, scale);
    avatarUrlI_ = avatarImageItem_->imageUrlWithWidthHeightScale(35, 35, scale);
    avatarUrlS_ = avatarImageItem_->imageUrlWithWidthHeightScale(30, 30, scale);
  }
  verified_ = boolForKey(*d, "verified");
  verifyInfo_ = stringForKey(*d, "verifyInfo");
  followed_ = boolForKey(*d, "followed");
  followedMe_ = boolForKey(*d, "followedMe");
  blocked_ = boolForKey(*d, "blocked");
  blocking_ = boolForKey(*d, "blocking");
  resourceUser_ = boolForKey(*d, "resourceUser");
  if (const fnd::Dictionary* config = dictForKey(*d, "config")) {
    pmState_ = static_cast<uint64_t>(static_cast<int64_t>(int32ForKey(*config, "private_message_setting")));
  }
  if (const fnd::Dictionary* extra = dictForKey(*d, "extra")) {
    if (const fnd::Dictionary* weibo = dictForKey(*extra, "weibo")) {
      verifiedByWeibo_ = boolForKey(*weibo, "verified");
      verifiedReasonByWeibo_ = stringForKey(*weibo, "verifiedReason");
      sinaName_ = stringForKey(*weibo, "name");
    }
    if (const fnd::Dictionary* qq = dictForKey(*extra, "qqweibo")) {
      verifiedByQQWeibo_ = boolForKey(*qq, "verified");
      verifiedReasonByQQWeibo_ = stringForKey(*qq, "verifiedReason");
      tencentName_ = stringForKey(*qq, "name");
      tencentNickName_ = stringForKey(*qq, "nickname");
    }
    if (const fnd::Dictionary* mobile = dictForKey(*extra, "mobile")) mobile_ = idForKey(*mobile, "mobile");
  }
  bgImageItem_ = QVImageItem::imageItemWithDict(d->get("background"));
  if (bgImageItem_) bgUrl_ = bgImageItem_->imageUrlWithSide(320);
  followerCount_ = int64ForKey(*d, "followerCount");
  followingCount_ = int64ForKey(*d, "followingCount");
  receivedGiftCount_ = int64ForKey(*d, "receivedGiftCount");
  albumCount_ = int64ForKey(*d, "albumCount");
  registerTime_ = dateForMillisKey(*d, "registerTime");
  if (OptString source = stringForKey(*d, "registerSource")) registerSource_ = registerSourceFromWord(*source);
  totalPlayedCount_ = int64ForKey(*d, "totalPlayedCount");
  postCount_ = int64ForKey(*d, "postCount");
}

void QVPersonItem::copyValuesFromItem(const QVPersonItem& other) {
  if (&other == this) return;
  auto takeText = [](OptString& mine, const OptString& theirs) {
    if (!items::isEmpty(theirs)) mine = theirs;
  };
  takeText(name_, other.name_);
  takeText(avatarUrlH_, other.avatarUrlH_);
  takeText(avatarUrlD_, other.avatarUrlD_);
  takeText(avatarUrlL_, other.avatarUrlL_);
  takeText(avatarUrlM_, other.avatarUrlM_);
  takeText(avatarUrlI_, other.avatarUrlI_);
  takeText(avatarUrlS_, other.avatarUrlS_);
  takeText(bgUrl_, other.bgUrl_);
  takeText(tencentName_, other.tencentName_);
  takeText(tencentNickName_, other.tencentNickName_);
  takeText(sinaName_, other.sinaName_);
  if (!items::isEmpty(other.wechatName())) seldom().wechatName = other.wechatName();
  takeText(mobile_, other.mobile_);

  if (other.signature_) signature_ = other.signature_;
  if (other.verifiedReasonByWeibo_) verifiedReasonByWeibo_ = other.verifiedReasonByWeibo_;
  if (other.verifiedReasonByQQWeibo_) verifiedReasonByQQWeibo_ = other.verifiedReasonByQQWeibo_;
  if (other.registerTime_) registerTime_ = other.registerTime_;

  auto carried = [&other](uint32_t field) { return !other.carried_ || (*other.carried_ & field) != 0; };
  if (carried(kVerified)) verified_ = other.verified_;
  verifyInfo_ = other.verifyInfo_;
  if (carried(kFollowed)) followed_ = other.followed_;
  if (carried(kFollowedMe)) followedMe_ = other.followedMe_;
  if (carried(kBlocked)) blocked_ = other.blocked_;
  if (carried(kBlocking)) blocking_ = other.blocking_;
  if (carried(kResourceUser)) resourceUser_ = other.resourceUser_;
  if (carried(kVerifiedByWeibo)) verifiedByWeibo_ = other.verifiedByWeibo_;
  if (carried(kVerifiedByQQWeibo)) verifiedByQQWeibo_ = other.verifiedByQQWeibo_;
  if (carried(kFollowerCount)) followerCount_ = other.followerCount_;
  if (carried(kFollowingCount)) followingCount_ = other.followingCount_;
  if (carried(kAlbumCount)) albumCount_ = other.albumCount_;

  if (other.pmState_ != 0) pmState_ = other.pmState_;
  if (other.registerSource_ != 0) registerSource_ = other.registerSource_;
  if (other.receivedGiftCount_ > 0) receivedGiftCount_ = other.receivedGiftCount_;
  if (other.totalPlayedCount_ > 0) totalPlayedCount_ = other.totalPlayedCount_;
  if (other.postCount_ > 0) postCount_ = other.postCount_;
}

namespace {

// The reply's text (none for a missing key or any other kind): the live text
// keeps its buffer when it has room.
void assignText(QVPersonItem::OptString& mine, const std::string* theirs) {
  if (!theirs) {
    mine.reset();
  } else if (mine) {
    mine->assign(*theirs);
  } else {
    mine = *theirs;
  }
}

// A text the merge takes only when the reply's is not empty.
void takeNonEmpty(QVPersonItem::OptString& mine, const std::string* theirs) {
  if (theirs && !theirs->empty()) assignText(mine, theirs);
}

void takeNonEmpty(QVPersonItem::OptString& mine, const QVPersonItem::OptString& theirs) {
  takeNonEmpty(mine, theirs ? &*theirs : nullptr);
}

// The reply's text, nil for any other kind (what stringForKey gives), for
// fields the merge always or never takes whole.
const std::string* textUnder(const fnd::Dictionary& d, std::string_view key) {
  const fnd::Value* v = d.find(key);
  return v ? v->stringPtr() : nullptr;
}

}  // namespace

void QVPersonItem::copyValuesFromDict(const fnd::Dictionary& d) {
  using namespace items;
  prefetchReply(d);
  // Field by field what initWithDict reads and copyValuesFromItem then takes.
  takeNonEmpty(name_, textUnder(d, "name"));
  if (const fnd::Value& avatar = d.get("avatar"); avatar.isDict()) {
    QVImageItem image;
    image.initWithDict(avatar);
    const double scale = QVImageItem::screenScale();
    std::string& url = urlScratch();
    const std::pair<OptString*, uint64_t> sides[] = {{&avatarUrlH_, 320}, {&avatarUrlD_, 130}, {&avatarUrlL_, 70},
                                                     {&avatarUrlM_, 45},  {&avatarUrlI_, 35},  {&avatarUrlS_, 30}};
    for (const auto& [field, side] : sides) {
      if (image.imageUrlInto(url, side, side, scale)) takeNonEmpty(*field, &url);
    }
  }
  if (const fnd::Value& background = d.get("background"); background.isDict()) {
    QVImageItem image;
    image.initWithDict(background);
    std::string& url = urlScratch();
    if (image.imageUrlInto(url, 320, 320, QVImageItem::screenScale())) takeNonEmpty(bgUrl_, &url);
  }
  const fnd::Dictionary* extra = dictForKey(d, "extra");
  const fnd::Dictionary* weibo = extra ? dictForKey(*extra, "weibo") : nullptr;
  const fnd::Dictionary* qq = extra ? dictForKey(*extra, "qqweibo") : nullptr;
  if (qq) {
    takeNonEmpty(tencentName_, textUnder(*qq, "name"));
    takeNonEmpty(tencentNickName_, textUnder(*qq, "nickname"));
  }
  if (weibo) takeNonEmpty(sinaName_, textUnder(*weibo, "name"));
  if (const fnd::Dictionary* mobile = extra ? dictForKey(*extra, "mobile") : nullptr) {
    takeNonEmpty(mobile_, idForKey(*mobile, "mobile"));
  }

  if (const std::string* signature = textUnder(d, "signature")) assignText(signature_, signature);
  if (weibo) {
    if (const std::string* reason = textUnder(*weibo, "verifiedReason")) assignText(verifiedReasonByWeibo_, reason);
  }
  if (qq) {
    if (const std::string* reason = textUnder(*qq, "verifiedReason")) assignText(verifiedReasonByQQWeibo_, reason);
  }
  registerTime_ = dateForMillisKey(d, "registerTime");

  if (d.contains("verified")) verified_ = boolForKey(d, "verified");
  assignText(verifyInfo_, textUnder(d, "verifyInfo"));
  if (d.contains("followed")) followed_ = boolForKey(d, "followed");
  if (d.contains("followedMe")) followedMe_ = boolForKey(d, "followedMe");
  if (d.contains("blocked")) blocked_ = boolForKey(d, "blocked");
  if (d.contains("blocking")) blocking_ = boolForKey(d, "blocking");
  if (d.contains("resourceUser")) resourceUser_ = boolForKey(d, "resourceUser");
  if (weibo && weibo->contains("verified")) verifiedByWeibo_ = boolForKey(*weibo, "verified");
  if (qq && qq->contains("verified")) verifiedByQQWeibo_ = boolForKey(*qq, "verified");
  if (d.contains("followerCount")) followerCount_ = int64ForKey(d, "followerCount");
  if (d.contains("followingCount")) followingCount_ = int64ForKey(d, "followingCount");
  if (d.contains("albumCount")) albumCount_ = int64ForKey(d, "albumCount");

  if (const fnd::Dictionary* config = dictForKey(d, "config")) {
    const auto pmState = static_cast<uint64_t>(static_cast<int64_t>(int32ForKey(*config, "private_message_setting")));
    if (pmState != 0) pmState_ = pmState;
  }
  if (const std::string* source = textUnder(d, "registerSource")) {
    if (const uint64_t code = registerSourceFromWord(*source); code != 0) registerSource_ = code;
  }
  if (const int64_t gifts = int64ForKey(d, "receivedGiftCount"); gifts > 0) receivedGiftCount_ = gifts;
  if (const int64_t played = int64ForKey(d, "totalPlayedCount"); played > 0) totalPlayedCount_ = played;
  if (const int64_t posts = int64ForKey(d, "postCount"); posts > 0) postCount_ = posts;
}

std::string& QVPersonItem::urlScratch() {
  static std::string scratch;  // main thread only, like the identity map
  return scratch;
}

fnd::Dictionary QVPersonItem::rawDictionary() const {
  fnd::Dictionary d;
  items::setString(d, "id", qvId());
  items::setString(d, "name", name_);
  items::setString(d, "signature", signature_);
  if (avatarImageItem_) d.set("avatar", fnd::Value(avatarImageItem_->rawDictionary()));
  d.set("blocked", fnd::Value(blocked_));
  d.set("blocking", fnd::Value(blocking_));
  d.set("followed", fnd::Value(followed_));
  d.set("resourceUser", fnd::Value(resourceUser_));
  d.set("albumCount", fnd::Value(static_cast<long>(albumCount_)));
  d.set("followedMe", fnd::Value(followedMe_));
  d.set("followerCount", fnd::Value(static_cast<long>(followerCount_)));
  d.set("followingCount", fnd::Value(static_cast<long>(followingCount_)));
  d.set("receivedGiftCount", fnd::Value(static_cast<long>(receivedGiftCount_)));
  d.set("totalPlayedCount", fnd::Value(static_cast<long>(totalPlayedCount_)));
  return d;
}

bool QVPersonItem::isMyself() const {
  std::optional<std::string> uid = items::signedInUserId();
  return uid && qvId() && *uid == *qvId();
}

std::string QVPersonItem::decoratorId() const {
  return fnd::format("%@%ld", "Person", static_cast<long>(items::firstCharCode(qvId()) % 5));
}
