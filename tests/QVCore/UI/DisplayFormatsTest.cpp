// The display texts: counts, times, durations, sizes, distances, coins, item
// sentences, links and text utilities.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Share/QVAddressBookManager.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVCommentItem.h"
#include "Class/RUXI-Common/Items/QVMessageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Services/AddressBook.h"
#include "Platform/UI/AttributedString.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "tests/QVCore/UI/ThemeTestSupport.h"
#include "tests/support/TempAppHome.h"

namespace R = NSStringRUXI;
using Opt = std::optional<std::string>;

namespace {

// Checks the texts that NSStringRUXI builds for display, largely through tables that pair a
// computed result with the expected one. The fixture adds a temporary app home to the themed base
// and resets the address book and its manager around each test, because both are shared and would
// carry people or permissions over. Several functions also read shared state, such as the
// signed-in user's folder, the account bindings and the web host, so the order of steps within
// those tests matters. In optional results nullopt is told apart from an empty string.
class DisplayFormatsTest : public themetest::ThemeTest {
 protected:
  // The base is set up first and torn down last, so the temporary home exists only inside its
  // lifetime. The address book is reset before the manager that reads from it.
  void SetUp() override {
    ThemeTest::SetUp();
    home = std::make_unique<testsupport::TempAppHome>();
    svc::AddressBook::resetForTesting();
    QVAddressBookManager::getInstance()->resetForTesting();
  }
  void TearDown() override {
    svc::AddressBook::resetForTesting();
    QVAddressBookManager::getInstance()->resetForTesting();
    home.reset();
    ThemeTest::TearDown();
  }
  // A null name leaves the person without one. The check is needed because a std::string must not
  // be built from a null pointer.
  std::shared_ptr<QVPersonItem> person(const char* name) {
    auto p = std::make_shared<QVPersonItem>();
    p->setName(name ? Opt(name) : std::nullopt);
    return p;
  }
  std::unique_ptr<testsupport::TempAppHome> home;
};

}  // namespace

// Large counts are divided by 10000 and cut, not rounded: 1234567 gives 123万 and 989999 gives 98w.
// The switch to the short form differs by function: play and heart counts change at 10000, the
// six-digit form at 100000, follower counts at 999999. Some also have a ceiling: hearts stop at
// 99w, album favourites at 99999, message counts show 99+ and tip numbers a bare 99.
TEST_F(DisplayFormatsTest, AbbreviatedCounts) {
  // Zero and negative input has no common rule. Zero gives nullopt for plays and views, a prompt
  // for comments and a plain "0次播放" for album plays. A negative heart count becomes "0", a
  // negative follower count an empty string.
  struct Case {
    // Optional on both sides lets one table hold functions that return a string and those that may
    // return nothing.
    Opt got, want;
  } cases[] = {
      {R::stringWithRXPlayCount(0), std::nullopt},
      {R::stringWithRXPlayCount(9999), "9999次播放"},
      {R::stringWithRXPlayCount(10000), "1万次播放"},
      {R::stringWithRXPlayCount(1234567), "123万次播放"},
      {R::stringWithRXHeartCount(9999), "9999"},
      {R::stringWithRXHeartCount(10000), "1w"},
      {R::stringWithRXHeartCount(989999), "98w"},
      {R::stringWithRXHeartCount(990000), "99w"},
      {R::stringWithRXHeartCount(5000000), "99w"},
      {R::stringWithRXHeartCount(-5), "0"},
      {R::stringWithRXFollowCountAppendString(999998, "粉丝"), "999998粉丝"},
      {R::stringWithRXFollowCountAppendString(999999, "粉丝"), "99万粉丝"},
      {R::stringWithRXFollowCountAppendString(-1, "粉丝"), ""},
      {R::stringLessThanSixDigitsWithCount(99999), "99999"},
      {R::stringLessThanSixDigitsWithCount(100000), "10万"},
      {R::stringLessThanFiveDigitsWithCount(9999), "9999"},
      {R::stringLessThanFiveDigitsWithCount(10000), "1万"},
      {R::stringWithMessageCount(0), std::nullopt},
      {R::stringWithMessageCount(99), "99"},
      {R::stringWithMessageCount(100), "99+"},
      {R::stringWithRXTipNumber(150), "99"},
      {R::stringWithRXTipNumber(7), "7"},
      {R::stringByAppendingCount("评论", 100), "评论 99+"},
      {R::stringByAppendingCount("评论", 5), "评论 5"},
      {R::stringByAppendingCount("评论", 0), "评论"},
      {R::stringWithRXCommentCount(0), "立即评论"},
      {R::stringWithRXCommentCount(12), "全部12条评论..."},
      {R::stringWithRXCommentDetailCount(0), "还没有评论..."},
      {R::stringWithRXCommentDetailCount(3), "全部3条评论"},
      {R::stringWithRXCommentButtonCount(0), "评论"},
      {R::stringWithRXCommentButtonCount(8), "8 评论"},
      {R::stringWithRXViewedCount(0), std::nullopt},
      {R::stringWithRXViewedCount(20000), "2万浏览"},
      {R::stringWithRXFeedGiftCount(12), "12礼物"},
      {R::stringWithRXFeedGiftCount(12345), "1万礼物"},
      {R::stringWithRXLikesCount(3), "喜欢了3条Ruxi"},
      {R::stringWithRXPostFavorsCount(5), "5人喜欢"},
      {R::stringWithRXPostCount(5), "5Ruxi"},
      {R::stringWithRXTagCount(5), "5条Ruxi"},
      {R::stringWithRXGiftCount(7), "礼物数: 7"},
      {R::stringWithRXAlbumCount(0), std::nullopt},
      {R::stringWithRXAlbumCount(3), "3条Ruxi"},
      {R::stringWithRXAlbumFavorCount(0), std::nullopt},
      {R::stringWithRXAlbumFavorCount(120000), "99999收藏"},
      {R::stringWithRXChannelUnreadCount(0), std::nullopt},
      {R::stringWithRXChannelUnreadCount(4), "4"},
      {R::stringWithRXDiscoveryCount(42), "更多"},
      {R::stringWithPersonTotalPlayCount(0), "还没有播放过…"},
      {R::stringWithPersonTotalPlayCount(12), "共 12 次播放"},
      {R::stringWithAlbumTotalPlayCount(0), "0次播放"},
  };
  // The index identifies the failing row, since the table does not keep the call that produced the
  // text.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
  // The width depends on the number of digits: 9 has one and 10 has two.
  EXPECT_EQ(R::tipNumberWidthWIthNumber(9), 17.0);
  EXPECT_EQ(R::tipNumberWidthWIthNumber(10), 18.0);
}

TEST_F(DisplayFormatsTest, RelativeTimes) {
  // Ages are counted back from the fixture's clock, so the formatter has to read the same clock
  // for the fractional cases to hold.
  double now = time->now();
  // The unit is chosen from the exact age and the number is rounded afterwards. So 59.6 is still
  // under a minute and shows 60 seconds, and 3599 / 60 = 59.98 shows 60 minutes. An age of zero or
  // less is shown as 1 second, while 0.3 rounds down to 0.
  struct Case {
    double ago;
    const char* want;
  } cases[] = {
      {-1, "1秒前"},      {0, "1秒前"},          {0.3, "0秒前"},       {59.6, "60秒前"},        {60, "1分钟前"},
      {3599, "60分钟前"}, {2 * 3600, "2小时前"}, {3 * 86400, "3天前"}, {40 * 86400, "1个月前"}, {400 * 86400, "1年前"},
  };
  for (const auto& c : cases) EXPECT_EQ(R::stringWithRXDate(now - c.ago), c.want) << c.ago;
}

// The audio length rounds up below a minute, so 0.2 gives 1 and 45.2 gives 46. The music and
// remaining lengths cut the fraction instead: 59.9 gives 00:59 and 61.5 gives -01:01. Hours appear
// only when there are some: 3725 is 3600 + 2 * 60 + 5, hence 1:02:05.
TEST_F(DisplayFormatsTest, DurationsAndClocks) {
  // NaN compares false with everything, so a plain test for zero or less does not catch it, yet it
  // must give an empty text too. The cropped length is empty for 0.5 because the fraction is cut
  // first.
  struct Case {
    std::string got, want;
  } cases[] = {
      {R::stringWithRXAudioLength(0.2), "1\""},
      {R::stringWithRXAudioLength(0), ""},
      {R::stringWithRXAudioLength(-3), ""},
      {R::stringWithRXAudioLength(std::nan("")), ""},
      {R::stringWithRXAudioLength(45.2), "46\""},
      {R::stringWithRXAudioLength(60), "01:00"},
      {R::stringWithRXAudioLength(75), "01:15"},
      {R::stringWithRXAudioLength(3600), "1:00:00"},
      {R::stringWithRXAudioLength(3725), "1:02:05"},
      {R::stringWithiPodMusicLength(0), "00:00"},
      {R::stringWithiPodMusicLength(59.9f), "00:59"},
      {R::stringWithiPodMusicLength(-5), "00:00"},
      {R::stringWithiPodMusicLength(3725), "1:02:05"},
      {R::stringWithiPodMusicCropedLength(59.9f), "59\""},
      {R::stringWithiPodMusicCropedLength(0.5f), ""},
      {R::stringWithRXLeftAudioLength(61.5), "-01:01"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
  // Noon in UTC is the same calendar day in every zone but the farthest ones.
  EXPECT_EQ(R::stringWithRXRegisterTime(1425470400), "2015.03.04");
  // Only the year is compared. The moment lies in early March, so no time zone can change it.
  EXPECT_EQ(R::stringWithFormateDateFormaterString(1425470400, "yyyy"), "2015");
}

// Sizes are cut to one decimal, not rounded: 1535 / 1024 = 1.499 gives 1.4, and one byte short of
// a megabyte gives 1023.9 K. Both 1 and 1023 bytes show 0.1 K, so a small file does not look
// empty.
TEST_F(DisplayFormatsTest, SizesDistancesAndCoins) {
  // The upper bounds of the distance steps are inclusive: 100 is still "<100m" and 101 moves to
  // "<200m". From 501 the exact metres are shown, and from 1000 kilometres with two decimals. A
  // negative distance falls into the nearest step.
  struct Case {
    std::string got, want;
  } cases[] = {
      {R::stringWithFileSize(0), "0 K"},
      {R::stringWithFileSize(1), "0.1 K"},
      {R::stringWithFileSize(1023), "0.1 K"},
      {R::stringWithFileSize(1024), "1.0 K"},
      {R::stringWithFileSize(1535), "1.4 K"},
      {R::stringWithFileSize(1536), "1.5 K"},
      {R::stringWithFileSize(1048575), "1023.9 K"},
      {R::stringWithFileSize(1048576), "1.0 M"},
      {R::stringWithFileSize(1073741824), "1.0 G"},
      {R::stringWithFileSize(1610612736), "1.5 G"},
      {R::stringWithRXDistance(-5), "<100m"},
      {R::stringWithRXDistance(100), "<100m"},
      {R::stringWithRXDistance(101), "<200m"},
      {R::stringWithRXDistance(200), "<200m"},
      {R::stringWithRXDistance(201), "<500m"},
      {R::stringWithRXDistance(500), "<500m"},
      {R::stringWithRXDistance(501), "501 m"},
      {R::stringWithRXDistance(999), "999 m"},
      {R::stringWithRXDistance(1000), "1.00 km"},
      {R::stringWithRXDistance(1234), "1.23 km"},
      {R::stringWithRXBalanceCount(300), "3"},
      {R::stringWithRXBalanceCount(250), "2.50"},
      {R::stringWithRXBalanceCount(12345), "123.45"},
      {R::stringWithRXBalanceCount(0), "0"},
      {R::stringWithRXBalanceSpendPresentGiftPrefix(300, true), "消费3Ru币"},
      {R::stringWithRXBalanceSpendPresentGiftPrefix(250, false), "价值2.50Ru币"},
      {R::stringWithRUXIGiftPriceGiftCount(250, 0), "TA还没有收到礼物"},
      {R::stringWithRUXIGiftPriceGiftCount(250, 2), "礼物价值 2.50 Ru币"},
      {R::stringWithRUXIGiftUserRankingTotalPrefix(0, "周"), "暂无排名"},
      {R::stringWithRUXIGiftUserRankingTotalPrefix(5, "周"), "周排名 5"},
      {R::stringWithRUXIGiftUserRankingTotalPrefix(5, std::nullopt), "排名 5"},
      {R::stringWithRXPresentedGiftTotalUserCount(0), "TA还没有收到礼物"},
      {R::stringWithRXPresentedGiftTotalUserCount(3), "有 3 人送TA礼物"},
  };
  // Balances are given in hundredths of a coin: 250 gives 2.50, while a whole amount such as 300
  // drops the decimals. A gift count of zero gives the no-gifts text whatever the price.
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

TEST_F(DisplayFormatsTest, OfflineSpaceCountsTheSignedInUsersFolder) {
  // With no user set and no files written, the size is 0.
  EXPECT_EQ(QVOfflineFileManager::getInstance()->cachedFileUsedStorageSize(), 0u);
  // The folder is named after this user id, so it must be set before the size is asked for.
  fnd::UserDefaults::standard().setObject(fnd::Value("u42"), "WSUid");
  std::string folder = fnd::AppHome::cachesPath() + "/tokyo/u42/sub";
  ASSERT_TRUE(fnd::FileManager::createDirectory(folder, true));
  ASSERT_TRUE(fnd::FileManager::writeFile(folder + "/a.mp3", std::string(1000, 'x'), false));
  // The path climbs out of sub, so this file lies directly in the user's folder. Together they
  // show that subfolders and unfinished downloads both count: 1000 + 536 = 1536 bytes, or 1.5 K.
  ASSERT_TRUE(fnd::FileManager::writeFile(folder + "/../b.mp3.download", std::string(536, 'y'), false));
  EXPECT_EQ(QVOfflineFileManager::getInstance()->cachedFileUsedStorageSize(), 1536u);
  std::string text = R::stringWithOfflineOccupiedAndFreeSpace();
  // Only the start is compared, because the free space depends on the machine.
  EXPECT_TRUE(fnd::hasPrefix(text, "已占用1.5 K，剩余")) << text;
  // A folder in Documents takes precedence.
  ASSERT_TRUE(fnd::FileManager::createDirectory(fnd::AppHome::documentsPath() + "/tokyo/u42", true));
  // The Documents folder is empty, so 0 shows that it replaces the one in Caches and is not added
  // to it.
  EXPECT_EQ(QVOfflineFileManager::getInstance()->cachedFileUsedStorageSize(), 0u);
}

TEST_F(DisplayFormatsTest, ItemSentences) {
  auto post = std::make_shared<QVPostItem>();
  post->setAuthor(person("小明"));
  // With no caption the name and separator remain, with nothing after them.
  EXPECT_EQ(R::stringWithRXCaptionPostItem(post.get()), "小明: ");
  post->setCaption(Opt("好听"));
  EXPECT_EQ(R::stringWithRXCaptionPostItem(post.get()), "小明: 好听");
  post->setAuthor(nullptr);
  // A missing author shows as "(null)", the text that Objective-C formatting gives for nil.
  EXPECT_EQ(R::stringWithRXCaptionPostItem(post.get()), "(null): 好听");

  auto comment = std::make_shared<QVCommentItem>();
  comment->setAuthor(person("阿花"));
  comment->setComment(Opt("赞"));
  EXPECT_EQ(R::stringWithRXCommentItem(comment.get()), "阿花: 赞");

  // An empty list gives no text at all, not a reply prefix without names.
  EXPECT_EQ(R::stringWithRXPersonItems({}), std::nullopt);
  EXPECT_EQ(R::stringWithRXPersonItems({person("A")}), "回复 A");
  EXPECT_EQ(R::stringWithRXPersonItems({person("A"), person("B")}), "回复 A, B");
}

// The message carries every field at once and only its type changes between rows, so each row
// shows which fields that type uses. Type 3, for instance, names a fixed topic even though a tag
// is set, while types 6, 7 and 11 use the tag.
TEST_F(DisplayFormatsTest, NotificationSentencesByMessageType) {
  auto message = std::make_shared<QVMessageItem>();
  message->setSender(person("小红"));
  message->setComment(Opt("你好"));
  message->setTag(Opt("旅行"));
  auto album = std::make_shared<QVAlbumItem>();
  album->setTitle(Opt("夏天"));
  message->setAlbumItem(album);
  auto gift = std::make_shared<QVGiftItem>();
  gift->setName(Opt("玫瑰"));
  message->setGiftItem(gift);
  message->setCount(3);
  // For types 1 and 2 there is no sentence and the comment joins the name in the line. From 3 on
  // the line is the name alone. Type 8 uses the comment as its sentence, and 15 has no sentence.
  struct Case {
    int32_t type;
    Opt sentence;
    std::string line;
  } cases[] = {
      {1, std::nullopt, "小红: 你好"},
      {2, std::nullopt, "小红: 你好"},
      {3, "推荐了你的Ruxi到#我要上热门", "小红"},
      {4, "很喜欢你的Ruxi", "小红"},
      {5, "在一条Ruxi中@了你", "小红"},
      {6, "为你的Ruxi添加了话题 #旅行", "小红"},
      {7, "矮油！这条Ruxi与 #旅行 不太搭哦！小Ru帮你屏蔽啦", "小红"},
      {8, "你好", "小红"},
      {9, "Hi，我收藏了你的Ruxi到专辑: 夏天", "小红"},
      {10, "喜欢了你的专辑", "小红"},
      {11, "推荐了你的Ruxi到#旅行", "小红"},
      {12, "刚刚给你送了  3个玫瑰", "小红"},
      {13, "已收到你送的礼物:)", "小红"},
      {14, "你收到了小伙伴完成的一起拍。", "小红"},
      {15, std::nullopt, "小红"},
  };
  for (const auto& c : cases) {
    message->setType(c.type);
    EXPECT_EQ(R::descriptionStringWithRXMessageItem(message.get()), c.sentence) << c.type;
    EXPECT_EQ(R::stringWithRXMessageItem(message.get()), c.line) << c.type;
  }
}

TEST_F(DisplayFormatsTest, RelationSources) {
  // All three names are filled in, so the connect type alone decides which one appears. A null
  // type leaves it unset.
  auto friendOf = [&](const char* type) {
    auto relation = std::make_shared<QVRelationItem>();
    relation->setConnectType(type ? Opt(type) : std::nullopt);
    auto p = person("X");
    p->setTencentNickName(Opt("腾讯昵称"));
    p->setSinaName(Opt("微博名"));
    p->setMobile(Opt("13800138000"));
    relation->setPersonItem(p);
    return relation;
  };
  EXPECT_EQ(R::stringWithRUXIRelationItem(friendOf("QQConnect").get()), "腾讯微博: 腾讯昵称");
  EXPECT_EQ(R::stringWithRUXIRelationItem(friendOf("weibo").get()), "新浪微博: 微博名");
  EXPECT_EQ(R::stringWithRUXIRelationItem(friendOf("other").get()), std::nullopt);
  EXPECT_EQ(R::stringWithRUXIRelationItem(friendOf(nullptr).get()), std::nullopt);
  // Without a name the colon is dropped as well, leaving just the source.
  auto noName = friendOf("weibo");
  noName->personItem()->setSinaName(std::nullopt);
  EXPECT_EQ(R::stringWithRUXIRelationItem(noName.get()), "新浪微博");

  // Not in the address book: the masked number; in it: the contact's name.
  EXPECT_EQ(R::stringWithRUXIRelationItem(friendOf("mobile").get()), "手机通讯录: 138****8000");
  // The stored number has a country code, a space and dashes, while the person has bare digits.
  // The match must therefore ignore the formatting and the prefix.
  svc::AddressBook::setPeople({{1, "张三", {"+86 138-0013-8000"}}});
  // The manager is reset after each change to the address book so that it starts again from the
  // new data.
  QVAddressBookManager::getInstance()->resetForTesting();
  EXPECT_EQ(R::stringWithRUXIRelationItem(friendOf("mobile").get()), "手机通讯录: 张三");
  // No access to the address book: the masked number again.
  svc::AddressBook::setAuthorizationStatus(svc::AddressBookAuthorizationStatus::Denied);
  QVAddressBookManager::getInstance()->resetForTesting();
  EXPECT_EQ(R::stringWithRUXIRelationItem(friendOf("mobile").get()), "手机通讯录: 138****8000");
}

TEST_F(DisplayFormatsTest, MicroblogErrorTexts) {
  // A nil code leaves the key out of the dictionary, while a null value is stored under it. This
  // gives two different ways for the code to be missing.
  auto error = [](fnd::Value code) {
    fnd::Dictionary info;
    if (!code.isNil()) info.set("error_code", code);
    return fnd::Error::make("WeiboSDKErrorDomain", 1, info);
  };
  EXPECT_EQ(R::stringWithSinaError(error(21301)), "认证失败(21301)");
  // The code may arrive as a string as well as a number.
  EXPECT_EQ(R::stringWithSinaError(error("21327")), "token过期(21327)");
  EXPECT_EQ(R::stringWithSinaError(error(21331)), "服务暂时无法访问(21331)");
  // An unlisted code still appears in brackets. The cases below have no usable code and show the
  // bare text.
  EXPECT_EQ(R::stringWithSinaError(error(20003)), "未知错误(20003)");
  EXPECT_EQ(R::stringWithSinaError(error(fnd::Value::null())), "未知错误");
  EXPECT_EQ(R::stringWithSinaError(error(fnd::Value())), "未知错误");
  EXPECT_EQ(R::stringWithSinaError(nullptr), "未知错误");
}

TEST_F(DisplayFormatsTest, PlatformsAndBindings) {
  EXPECT_EQ(R::platformNameWithPlatform(2), "新浪微博");
  EXPECT_EQ(R::platformNameWithPlatform(512), "微信");
  // 3 is not read as a combination of smaller codes: the value has to match a platform as a whole.
  EXPECT_EQ(R::platformNameWithPlatform(3), std::nullopt);
  // Must come before the setters below, since the text is built from the shared settings. With
  // nothing bound, no space follows the colon.
  EXPECT_EQ(R::stringWithAccountBindState(), "已绑定:");
  auto settings = WSQVUserSettings::getInstance();
  settings->setConnectedToMobile(true);
  settings->setConnectedToTencent(true);
  EXPECT_EQ(R::stringWithAccountBindState(), "已绑定: 手机号 QQ帐号");
  settings->setConnectedToSina(true);
  settings->setConnectedToWechat(true);
  // The order is fixed by the formatter, not by the order of binding: QQ was connected before
  // Weibo and WeChat but comes last.
  EXPECT_EQ(R::stringWithAccountBindState(), "已绑定: 手机号 新浪微博 微信帐号 QQ帐号");
  EXPECT_EQ(R::playerFromStringWithType(1), "V2");
  EXPECT_EQ(R::playerFromStringWithType(9), "album");
  EXPECT_EQ(R::playerFromStringWithType(10), "Unkown");
  EXPECT_EQ(R::playerType(0), "album");
  EXPECT_EQ(R::playerType(1), "tag");
  EXPECT_EQ(R::playerType(2), std::nullopt);
}

TEST_F(DisplayFormatsTest, SmallTextsAndLinks) {
  // Eleven characters keep the first 3 and last 4 around the mask. The test is on length, not on
  // digits, so ten characters stay as they are.
  EXPECT_EQ(R::stringWithRUXIMobileNumberForDisplay("abcdefghijk"), "abc****hijk");
  EXPECT_EQ(R::stringWithRUXIMobileNumberForDisplay("abcdefghij"), "abcdefghij");
  EXPECT_EQ(R::stringWithAt("小明"), "@小明");
  EXPECT_EQ(R::stringWithAtWithSpace("小明"), "@小明 ");
  EXPECT_EQ(R::stringWithTag("旅行"), "#旅行#");
  EXPECT_EQ(R::chatSessionIdWithMyUuIdToUserUuid("a", "b"), "a.b");
  EXPECT_EQ(R::stringWithRXPOISearch("咖啡"), "搜索\"咖啡\"");
  EXPECT_EQ(R::stringWithRXPOICreate("家"), "创建地点 \"家\"");
  EXPECT_EQ(R::stringWithPOIPhotoLocation(), "照片的位置");
  EXPECT_EQ(R::intValueForFirstChar(""), 0);
  EXPECT_EQ(R::intValueForFirstChar("你"), 0x4F60);
  // U+1F604 lies above U+FFFF and takes two UTF-16 units. Only the high surrogate is returned, so
  // the value is not the full code point.
  EXPECT_EQ(R::intValueForFirstChar("😄"), 0xD83D);  // the first UTF-16 unit
  // Text between \Q and \E is literal in a regular expression, so an \E in the input would end the
  // quoting early. The quote is closed before it, the backslash is escaped outside, and a new
  // quote starts for "c".
  EXPECT_EQ(R::stringByReplacingEscapedRegexCharacters("a.b\\Ec"), "\\Qa.b\\E\\\\E\\Qc\\E");
  auto emoji = fnd::codePoints(R::allEmoji());
  // Stops the test on a wrong count, because front() and back() must not be called on an empty
  // list.
  ASSERT_EQ(emoji.size(), 60u);
  EXPECT_EQ(emoji.front(), 0x1F604u);
  EXPECT_EQ(emoji.back(), 0x1F4AFu);

  // The host is shared by all link builders, so it is set once for the links below and put back
  // afterwards.
  R::setWebHost("web.example.test:8080");
  EXPECT_EQ(R::stringWithRXSharePostId("p1"), "http://web.example.test:8080/post/p1");
  EXPECT_EQ(R::stringWithRXShareAlbumId("a1"), "http://web.example.test:8080/album/a1");
  EXPECT_EQ(R::stringWithRXUserId("u1"), "http://web.example.test:8080/profile/u1");
  EXPECT_EQ(R::stringWithRXAudioUrl("p1"), "http://web.example.test:8080/audio/p1");
  EXPECT_EQ(R::stringWithRXUnionTemplateCode("c9"), "http://web.example.test:8080/photo/template/c9");
  R::setWebHost("");

  // A fixed seed makes the draws repeatable. The wording varies, so only the ending that carries
  // the code is checked.
  std::srand(1);
  for (int i = 0; i < 10; ++i) {
    std::string invite = R::randomSharePhotoTemplateStringWithCode("X7");
    EXPECT_TRUE(fnd::hasSuffix(invite, "[ 邀请码X7 ]")) << invite;
  }
}

TEST_F(DisplayFormatsTest, TagsInACaption) {
  // A tag uses up both of its marks. In "#a#b#" the second mark closes "a", so "b" has only one
  // left and is not a tag. Empty and unclosed tags are skipped, and repeated ones are kept in
  // order.
  struct Case {
    const char* caption;
    std::vector<std::string> tags;
  } cases[] = {
      {"#a##b#", {"a", "b"}}, {"#a#b#", {"a"}},       {"##", {}}, {"听 #旅行# 和 #夏天#", {"旅行", "夏天"}},
      {"#open", {}},          {"#x##x#", {"x", "x"}},
  };
  for (const auto& c : cases) EXPECT_EQ(R::ruxiTags(c.caption), c.tags) << c.caption;
}

TEST_F(DisplayFormatsTest, ImageSizesFromNamesFallBackToTheScreenWidth) {
  EXPECT_EQ(R::imageWidth("http://img.test/p/abc/640/480"), 640);
  // The last part of the path is the height, and its fraction is cut.
  EXPECT_EQ(R::imageHeight("http://img.test/p/abc/640/480.5"), 480);
  EXPECT_EQ(R::fakePostImageWidth("fake_123_300_200"), 300);
  EXPECT_EQ(R::fakePostImageHeight("fake_123_300_200"), 200);
  EXPECT_EQ(R::imageWidth("nosizes"), 375);  // the screen width
  // Three parts are not enough when the last ones are not numbers. The height falls back to the
  // screen width too, not to the screen height.
  EXPECT_EQ(R::imageHeight("a/b/c"), 375);
}

TEST_F(DisplayFormatsTest, BlanksAndTheShadowedText) {
  auto font = ui::Font::systemFont(20);                               // a blank is 5 points here
  EXPECT_EQ(R::stringForBlankWithBlankLengthFont(12, font), "    ");  // ceil(12 / 5) + 1
  // ceil(0 / 5) + 1 is 1, so even a zero length gives one blank.
  EXPECT_EQ(R::stringForBlankWithBlankLengthFont(0, font), " ");
  // Without a font a blank cannot be measured, so no blanks are made.
  EXPECT_EQ(R::stringForBlankWithBlankLengthFont(12, nullptr), "");
  // A missing text gives a single dot with no blanks before it. With a text, ceil(5 / 5) + 1 = 2
  // blanks come first.
  EXPECT_EQ(R::stringBeginWithBlankLengthStringFont(5, std::nullopt, font), ".");
  EXPECT_EQ(R::stringBeginWithBlankLengthStringFont(5, Opt("字"), font), "  字");

  auto shadowed = R::attributeStringWithShadow("白");
  // The reference points into shadowed, which must stay alive and unchanged while it is used.
  const auto& a = shadowed.attributesAt(0);
  EXPECT_TRUE(ui::colorsEqual(a.foregroundColor, ui::Color::whiteColor()));
  // Checked with ASSERT because the lines below dereference the shadow.
  ASSERT_TRUE(a.shadow);
  EXPECT_EQ(a.shadow->blurRadius, 2.0);
  EXPECT_EQ(a.shadow->offset, (ui::Size{0, 0.5}));
  EXPECT_TRUE(ui::colorsEqual(a.shadow->color, ui::Color::rgb(0.053, 0.088, 0.205, 1)));
}
