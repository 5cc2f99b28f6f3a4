/*
 * Turns a person reply into fields, and merges newer replies into a person that is already live. A
 * merge takes one of two paths: from a second parsed person, guided by the record in carried_ of
 * which keys its reply had, or straight from the dictionary, testing the keys themselves. Both
 * keep what is known when the newer reply is silent about most fields, so a short reply does not
 * wipe a full profile. A small memo of the last avatar format lets repeated merges skip rebuilding
 * the avatar URLs, and every other writer of those URLs has to clear it. The direct merge works
 * through static buffers shared by all persons, so it must stay on the main thread.
 */
#include "Class/RUXI-Common/Items/QVPersonItem.h"

#include <iterator>

#include "Class/RUXI-Common/Items/ItemAccount.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"

QVPersonItem::QVPersonItem() = default;

// Allocates on first use, so it is meant for writers. The getters test seldom_ themselves and fall
// back to noText(), which keeps a mere read from allocating.
QVPersonItem::Seldom& QVPersonItem::seldom() {
  if (!seldom_) seldom_ = std::make_unique<Seldom>();
  return *seldom_;
}

const QVPersonItem::OptString& QVPersonItem::noText() {
  // Static because the getters return references, which must outlive the call.
  static const OptString none;
  return none;
}

QVPersonItem::~QVPersonItem() {
  // Only the id is handed over, so the factory has to work out whether its entry still belongs to
  // this person. A person without an id is not reported.
  if (qvId()) QVPersonItemFactory::getInstance()->personItemDidFree(*qvId());
}

uint64_t QVPersonItem::registerSourceFromWord(const std::string& word) {
  if (fnd::caseInsensitiveEquals(word, "weibo")) return 2;
  if (fnd::caseInsensitiveEquals(word, "weixin")) return 8;
  if (fnd::caseInsensitiveEquals(word, "qqconnect")) return 4;
  if (fnd::caseInsensitiveEquals(word, "mobile")) return 256;
  // An unknown word gives 0, which both merges read as "not stated" and ignore.
  return 0;
}

namespace {

// The fields a merge takes only when the reply carried their key.
enum CarriedField : uint32_t {
  // These bits are combined in carried_, so each needs its own position. A new merge-guarded field
  // needs a bit here, a row in carriedFields and a test in both merges.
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

// The members of a person reply a fill or a merge reads, found in one pass.
enum PersonMember : size_t {
  // The values index the array the picker fills, so their order must match the key list of
  // kPersonPicker: kExtra is 3 and "extra" is the fourth key. kPersonMembers stays last because it
  // serves as the count.
  kName,
  kAvatar,
  kBackground,
  kExtra,
  kSignature,
  kRegisterTime,
  kVerifiedKey,
  kVerifyInfo,
  kFollowedKey,
  kFollowedMeKey,
  kBlockedKey,
  kBlockingKey,
  kResourceUserKey,
  kFollowerCountKey,
  kFollowingCountKey,
  kAlbumCountKey,
  kConfig,
  kRegisterSource,
  kReceivedGiftCount,
  kTotalPlayedCount,
  kPostCount,
  kPersonMembers
};
// Swapping two names here without swapping their enumerators would still compile, but would read
// one member as another.
constexpr items::KeyPicker<kPersonMembers> kPersonPicker(
    {"name",         "avatar",         "background",        "extra",
     "signature",    "registerTime",   "verified",          "verifyInfo",
     "followed",     "followedMe",     "blocked",           "blocking",
     "resourceUser", "followerCount",  "followingCount",    "albumCount",
     "config",       "registerSource", "receivedGiftCount", "totalPlayedCount",
     "postCount"});

// Records presence, not value: a reply with "followed" false and "albumCount" 0 gives 4 + 2048 =
// 2052, so a merge takes both the false and the zero.
uint32_t carriedFields(const items::KeyPicker<kPersonMembers>::Members& m, const fnd::Dictionary* extra) {
  static const std::pair<PersonMember, CarriedField> kTop[] = {
      {kVerifiedKey, kVerified},           {kFollowedKey, kFollowed},
      {kFollowedMeKey, kFollowedMe},       {kBlockedKey, kBlocked},
      {kBlockingKey, kBlocking},           {kResourceUserKey, kResourceUser},
      {kFollowerCountKey, kFollowerCount}, {kFollowingCountKey, kFollowingCount},
      {kAlbumCountKey, kAlbumCount},
  };
  uint32_t bits = 0;
  for (const auto& [member, bit] : kTop) {
    if (m[member]) bits |= bit;
  }
  if (extra) {
    // The "weibo" dictionary alone is not enough; without "verified" inside it, the live flag must
    // survive the merge. The same goes for "qqweibo" below.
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
  KeyPicker<kPersonMembers>::Members m;
  kPersonPicker.pick(*d, m);
  // Points into the reply, so it is valid only while dict is.
  const fnd::Dictionary* extra = m[kExtra] ? m[kExtra]->dictPtr() : nullptr;
  // After the fill, a flag that is false because its key was missing looks like one the reply set
  // to false. This record is what lets copyValuesFromItem tell them apart.
  carried_ = carriedFields(m, extra);
  name_ = stringOfMember(m[kName]);
  signature_ = stringOfMember(m[kSignature]);
  const double scale = QVImageItem::screenScale();
  avatarImageItem_ = QVImageItem::imageItemWithDict(m[kAvatar] ? *m[kAvatar] : fnd::nilValue());
  // The URLs below are written outside copyValuesFromDict, so the memo can no longer vouch for
  // them.
  avatarFormatTaken_.clear();
  if (avatarImageItem_) {
    avatarUrlH_ = avatarImageItem_->imageUrlWithWidthHeightScale(320, 320, scale);
    avatarUrlD_ = avatarImageItem_->imageUrlWithWidthHeightScale(130, 130, scale);
    avatarUrlL_ = avatarImageItem_->imageUrlWithWidthHeightScale(70, 70, scale);
    avatarUrlM_ = avatarImageItem_->imageUrlWithWidthHeightScale(45, 45, scale);
    avatarUrlI_ = avatarImageItem_->imageUrlWithWidthHeightScale(35, 35, scale);
    avatarUrlS_ = avatarImageItem_->imageUrlWithWidthHeightScale(30, 30, scale);
  }
  verified_ = boolOfMember(m[kVerifiedKey]);
  verifyInfo_ = stringOfMember(m[kVerifyInfo]);
  followed_ = boolOfMember(m[kFollowedKey]);
  followedMe_ = boolOfMember(m[kFollowedMeKey]);
  blocked_ = boolOfMember(m[kBlockedKey]);
  blocking_ = boolOfMember(m[kBlockingKey]);
  resourceUser_ = boolOfMember(m[kResourceUserKey]);
  if (const fnd::Dictionary* config = m[kConfig] ? m[kConfig]->dictPtr() : nullptr) {
    // The setting is sign-extended before it becomes unsigned: -1 is stored as 2^64 - 1, not as
    // 4294967295. copyValuesFromDict converts it the same way, so the two paths give equal codes.
    pmState_ = static_cast<uint64_t>(static_cast<int64_t>(int32ForKey(*config, "private_message_setting")));
  }
  if (extra) {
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
  bgImageItem_ = QVImageItem::imageItemWithDict(m[kBackground] ? *m[kBackground] : fnd::nilValue());
  if (bgImageItem_) bgUrl_ = bgImageItem_->imageUrlWithSide(320);
  followerCount_ = int64OfMember(m[kFollowerCountKey]);
  followingCount_ = int64OfMember(m[kFollowingCountKey]);
  receivedGiftCount_ = int64OfMember(m[kReceivedGiftCount]);
  albumCount_ = int64OfMember(m[kAlbumCountKey]);
  registerTime_ = dateOfMillisMember(m[kRegisterTime]);
  if (const std::string* source = textOfMember(m[kRegisterSource])) registerSource_ = registerSourceFromWord(*source);
  totalPlayedCount_ = int64OfMember(m[kTotalPlayedCount]);
  postCount_ = int64OfMember(m[kPostCount]);
}

// Applies a different rule to each group of fields: most texts must be non-empty, a few need only
// be present, flags and some counters need their key in the other reply, and the remaining numbers
// must be non-zero or positive.
void QVPersonItem::copyValuesFromItem(const QVPersonItem& other) {
  if (&other == this) return;
  auto takeText = [](OptString& mine, const OptString& theirs) {
    // An empty name or URL counts as no news and leaves the live text in place.
    if (!items::isEmpty(theirs)) mine = theirs;
  };
  takeText(name_, other.name_);
  // The six URLs may now come from another avatar, in whole or in part, so the next dictionary
  // merge has to build them again.
  avatarFormatTaken_.clear();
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
  // Tested before seldom() is called, so that merging a person without this name does not allocate
  // the side block.
  if (!items::isEmpty(other.wechatName())) seldom().wechatName = other.wechatName();
  takeText(mobile_, other.mobile_);

  // Presence is enough for this group, so an empty signature replaces the old one and a user can
  // clear it.
  if (other.signature_) signature_ = other.signature_;
  if (other.verifiedReasonByWeibo_) verifiedReasonByWeibo_ = other.verifiedReasonByWeibo_;
  if (other.verifiedReasonByQQWeibo_) verifiedReasonByQQWeibo_ = other.verifiedReasonByQQWeibo_;
  if (other.registerTime_) registerTime_ = other.registerTime_;

  // Without a record, every field counts as carried. With a record of 4 (kFollowed alone),
  // followed_ is taken while followerCount_ and the other guarded fields keep their live values.
  auto carried = [&other](uint32_t field) { return !other.carried_ || (*other.carried_ & field) != 0; };
  if (carried(kVerified)) verified_ = other.verified_;
  // Taken without any guard, so a newer person with no verifyInfo clears the live one.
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

  // Zero means "not stated" for these fields, so a merge can raise or lower them but not bring
  // them back to zero: a live postCount_ of 12 stays 12 when the other person has 0.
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
  // Passes an absent text as null so that both overloads share one test.
  takeNonEmpty(mine, theirs ? &*theirs : nullptr);
}

// The reply's text, nil for any other kind (what stringForKey gives), for
// fields the merge always or never takes whole.
const std::string* textUnder(const fnd::Dictionary& d, std::string_view key) {
  // The result points into the dictionary and must be copied before the dictionary changes or goes
  // away.
  const fnd::Value* v = d.find(key);
  return v ? v->stringPtr() : nullptr;
}

}  // namespace

// Skips the temporary person and its images. The rules are written out a second time here, so a
// change to how initWithDict reads a field, or to how copyValuesFromItem takes it, usually has to
// be repeated in this method.
void QVPersonItem::copyValuesFromDict(const fnd::Dictionary& d) {
  using namespace items;
  prefetchReply(d);
  KeyPicker<kPersonMembers>::Members m;
  kPersonPicker.pick(d, m);
  // Field by field what initWithDict reads and copyValuesFromItem then takes.
  takeNonEmpty(name_, textOfMember(m[kName]));
  const double scale = QVImageItem::screenScale();
  // Without an avatar dictionary, the URLs and the memo both stay as they are.
  if (m[kAvatar] && m[kAvatar]->isDict()) {
    QVImageItem& image = imageScratch();
    image.readFormatOnly(*m[kAvatar]);
    // The same avatar as the one the URLs were last written from: they stay.
    const bool taken =
        !avatarFormatTaken_.empty() && avatarScaleTaken_ == scale && image.imagePatternFormat() == avatarFormatTaken_;
    if (!taken) {
      std::string& url = urlScratch();
      // The sides must match those in initWithDict, or a person's URLs would change size depending
      // on which path last wrote them.
      const std::pair<OptString*, uint64_t> sides[] = {{&avatarUrlH_, 320}, {&avatarUrlD_, 130}, {&avatarUrlL_, 70},
                                                       {&avatarUrlM_, 45},  {&avatarUrlI_, 35},  {&avatarUrlS_, 30}};
      size_t written = 0;
      for (const auto& [field, side] : sides) {
        // A side that yields no URL keeps its older one and is not counted.
        if (image.imageUrlInto(url, side, side, scale) && !url.empty()) {
          takeNonEmpty(*field, &url);
          ++written;
        }
      }
      // The memo may be set only when all six URLs come from this format. If four were written,
      // the set mixes two avatars, so the memo is cleared and the next merge tries again. If none
      // were, the old URLs are untouched and the old memo still describes them.
      if (written == std::size(sides)) {
        avatarFormatTaken_.assign(image.imagePatternFormat());
        avatarScaleTaken_ = scale;
      } else if (written > 0) {
        avatarFormatTaken_.clear();
      }
    }
  }
  if (m[kBackground] && m[kBackground]->isDict()) {
    // This is the same scratch image the avatar used, so the avatar's URLs must be finished before
    // the background format is read into it.
    QVImageItem& image = imageScratch();
    image.readFormatOnly(*m[kBackground]);
    std::string& url = urlScratch();
    if (image.imageUrlInto(url, 320, 320, scale)) takeNonEmpty(bgUrl_, &url);
  }
  const fnd::Dictionary* extra = m[kExtra] ? m[kExtra]->dictPtr() : nullptr;
  const fnd::Dictionary* weibo = extra ? dictForKey(*extra, "weibo") : nullptr;
  const fnd::Dictionary* qq = extra ? dictForKey(*extra, "qqweibo") : nullptr;
  if (qq) {
    takeNonEmpty(tencentName_, textUnder(*qq, "name"));
    takeNonEmpty(tencentNickName_, textUnder(*qq, "nickname"));
  }
  if (weibo) takeNonEmpty(sinaName_, textUnder(*weibo, "name"));
  if (const fnd::Dictionary* mobile = extra ? dictForKey(*extra, "mobile") : nullptr) {
    // The id is a temporary that lives until the call returns; assignText copies its text, so
    // nothing is left pointing at it.
    takeNonEmpty(mobile_, idForKey(*mobile, "mobile"));
  }

  // An empty signature is still a signature and replaces the old text; a missing one changes
  // nothing.
  if (const std::string* signature = textOfMember(m[kSignature])) assignText(signature_, signature);
  if (weibo) {
    if (const std::string* reason = textUnder(*weibo, "verifiedReason")) assignText(verifiedReasonByWeibo_, reason);
  }
  if (qq) {
    if (const std::string* reason = textUnder(*qq, "verifiedReason")) assignText(verifiedReasonByQQWeibo_, reason);
  }
  registerTime_ = dateOfMillisMember(m[kRegisterTime]);

  // The key test plays the part carried_ has in the other merge: an explicit false turns the flag
  // off, while a missing key leaves it alone.
  if (m[kVerifiedKey]) verified_ = boolOfMember(m[kVerifiedKey]);
  // Deliberately without a key test: a reply that lacks "verifyInfo" resets it to none, matching
  // the unguarded copy in copyValuesFromItem.
  assignText(verifyInfo_, textOfMember(m[kVerifyInfo]));
  if (m[kFollowedKey]) followed_ = boolOfMember(m[kFollowedKey]);
  if (m[kFollowedMeKey]) followedMe_ = boolOfMember(m[kFollowedMeKey]);
  if (m[kBlockedKey]) blocked_ = boolOfMember(m[kBlockedKey]);
  if (m[kBlockingKey]) blocking_ = boolOfMember(m[kBlockingKey]);
  if (m[kResourceUserKey]) resourceUser_ = boolOfMember(m[kResourceUserKey]);
  if (weibo && weibo->contains("verified")) verifiedByWeibo_ = boolForKey(*weibo, "verified");
  if (qq && qq->contains("verified")) verifiedByQQWeibo_ = boolForKey(*qq, "verified");
  if (m[kFollowerCountKey]) followerCount_ = int64OfMember(m[kFollowerCountKey]);
  if (m[kFollowingCountKey]) followingCount_ = int64OfMember(m[kFollowingCountKey]);
  if (m[kAlbumCountKey]) albumCount_ = int64OfMember(m[kAlbumCountKey]);

  if (const fnd::Dictionary* config = m[kConfig] ? m[kConfig]->dictPtr() : nullptr) {
    const auto pmState = static_cast<uint64_t>(static_cast<int64_t>(int32ForKey(*config, "private_message_setting")));
    if (pmState != 0) pmState_ = pmState;
  }
  if (const std::string* source = textOfMember(m[kRegisterSource])) {
    // A word that is not recognised keeps the known source: a live 8 stays 8.
    if (const uint64_t code = registerSourceFromWord(*source); code != 0) registerSource_ = code;
  }
  // These three counters ignore zero even when the reply states it, unlike followerCount_ above,
  // which can drop to zero.
  if (const int64_t gifts = int64OfMember(m[kReceivedGiftCount]); gifts > 0) receivedGiftCount_ = gifts;
  if (const int64_t played = int64OfMember(m[kTotalPlayedCount]); played > 0) totalPlayedCount_ = played;
  if (const int64_t posts = int64OfMember(m[kPostCount]); posts > 0) postCount_ = posts;
}

// Every person gets the same object, so a caller must be done with one image before it reads the
// next.
QVImageItem& QVPersonItem::imageScratch() {
  static QVImageItem scratch;  // main thread only, like the identity map
  return scratch;
}

std::string& QVPersonItem::urlScratch() {
  static std::string scratch;  // main thread only, like the identity map
  return scratch;
}

// "verified" is not among the keys written, so a person parsed back from this dictionary does not
// carry it, and merging that person leaves the live flag alone. The relation flags and counts
// written here are carried, zeros included.
fnd::Dictionary QVPersonItem::rawDictionary() const {
  fnd::Dictionary d;
  items::setString(d, "id", qvId());
  items::setString(d, "name", name_);
  items::setString(d, "signature", signature_);
  // Comes from the image item, not from the avatar URLs.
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
  // Both ids are tested before they are compared, so a person without an id is not taken for the
  // signed-in user.
  return uid && qvId() && *uid == *qvId();
}

std::string QVPersonItem::decoratorId() const {
  // Spreads persons over a few groups by the first character: an id starting with "1" has code 49,
  // and 49 % 5 = 4 gives "Person4". Ids with the same first character share a group.
  return fnd::format("%@%ld", "Person", static_cast<long>(items::firstCharCode(qvId()) % 5));
}

RUXI_STATELESS(QVPersonItemScratch, "scratch buffers, written afresh before each use");
