// Display texts of the system: counts abbreviated with 万, relative times,
// durations and clock texts, file sizes, distances, coin amounts, gift and
// ranking texts, notification sentences of data items, share links, and a few
// text and layout utilities. Pure functions of their arguments (plus the clock,
// the settings, the offline cache or the address book where stated).
//
// Texts marked (L) go through the localized-string table first (the Chinese text
// is the key); a table's format is used only when it has the same conversions
// as ours, so a table entry can never change how arguments are read.
// std::nullopt is the system's nil result.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fnd {
class Error;
}
namespace ui {
class AttributedString;
class Font;
}  // namespace ui
class QVPostItem;
class QVCommentItem;
class QVMessageItem;
class QVPersonItem;
class QVRelationItem;

namespace NSStringRUXI {

using OptString = std::optional<std::string>;

// The current locale's identifier when it begins with "zh" (zh_TW, zh-Hant_HK),
// else "zh_CN"; sent as "Accept-Language" and used in the User-Agent.
std::string stringWithRUXILocaleIdentifier();

// ---- Counts --------------------------------------------------------------------------
OptString stringWithRXPlayCount(int64_t count);              // nil, "%ld次播放", "%ld万次播放" (L)
std::string stringWithPersonTotalPlayCount(uint64_t count);  // "还没有播放过…", "共 %llu 次播放" (L)
std::string stringWithAlbumTotalPlayCount(uint64_t count);   // "%llu次播放" (L)
OptString stringWithMessageCount(int64_t count);             // nil, "%ld", "99+"
std::string stringWithRXCommentCount(int64_t count);         // "立即评论", "全部%ld条评论..." (L)
std::string stringWithRXCommentDetailCount(int64_t count);   // "还没有评论...", "全部%ld条评论" (L)
std::string stringWithRXCommentButtonCount(int64_t count);   // "评论", "%ld 评论" (L)
OptString stringWithRXViewedCount(int64_t count);            // nil, "%ld浏览", "%ld万浏览"
OptString stringWithRXFeedGiftCount(int64_t count);          // nil, "%ld礼物", "%ld万礼物"
std::string stringWithRXLikesCount(int64_t count);           // "喜欢了%d条Ruxi" (L)
std::string stringWithRXPostFavorsCount(int64_t count);      // "%ld人喜欢" (L)
std::string stringWithRXPostCount(int64_t count);            // "%ldRuxi" (L)
std::string stringWithRXTagCount(int64_t count);             // "%ld条Ruxi" (L)
std::string stringWithRXGiftCount(int64_t count);            // "礼物数: %d" (L)
OptString stringWithRXAlbumCount(int64_t count);             // nil below 1, "%ld条Ruxi"
OptString stringWithRXAlbumFavorCount(int64_t count);        // capped at 99999; nil below 1, "%ld收藏"
OptString stringWithRXChannelUnreadCount(int64_t count);     // nil for 0, "%ld"
std::string stringWithRXDiscoveryCount(int64_t count);       // always "更多" (L)
std::string stringWithRXTipNumber(int64_t count);            // "%ld", capped at 99
double tipNumberWidthWIthNumber(int64_t number);             // 17 up to 9, else 18
std::string stringWithRXHeartCount(int64_t count);           // "0", "%ld", "%ldw", "99w"
std::string stringWithRXFollowCountAppendString(int64_t count, std::string_view suffix);
std::string stringLessThanSixDigitsWithCount(int64_t count);   // "%ld" below 100000, else "%ld万"
std::string stringLessThanFiveDigitsWithCount(int64_t count);  // "%ld" below 10000, else "%ld万"
// The receiver for a count below 1; "<receiver> 99+" above 99; else "<receiver> <count>".
std::string stringByAppendingCount(std::string_view receiver, int64_t count);

// ---- Times and durations ---------------------------------------------------------------
// "1秒前" for now or later; else the largest unit the time since stays below of
// 秒前, 分钟前, 小时前, 天前 (30 days), 个月前 (360 days), 年前, rounded (L).
std::string stringWithRXDate(double secondsSince1970);
// Whole seconds rounded up: "" below 1, `46"` below a minute, "01:15", "1:02:05".
std::string stringWithRXAudioLength(double seconds);
// Seconds cut to a whole number (negative: 0): "00:59", "1:02:05".
std::string stringWithiPodMusicLength(float seconds);
std::string stringWithiPodMusicCropedLength(float seconds);
// "-" followed by stringWithiPodMusicLength.
std::string stringWithRXLeftAudioLength(double seconds);
// "yyyy.MM.dd" in the device's zone and locale.
std::string stringWithRXRegisterTime(double secondsSince1970);
std::string stringWithFormateDateFormaterString(double secondsSince1970, const std::string& pattern);

// ---- Sizes, distances, money --------------------------------------------------------------
// "%.1f G/M/K" with the tenth cut (single precision), "0.1 K" below 1 K, "0 K" for 0.
std::string stringWithFileSize(uint64_t bytes);
// "已占用%@，剩余%@": the offline audio cache's size and the free space of the home.
std::string stringWithOfflineOccupiedAndFreeSpace();
// "%.2f km" from 1000 m, "%.0f m" from 501, "<500m", "<200m", "<100m".
std::string stringWithRXDistance(int64_t metres);
// Hundredths of a coin: "%.2f" without a trailing ".00".
std::string stringWithRXBalanceCount(int64_t amount);
std::string stringWithRXBalanceSpendPresentGiftPrefix(uint64_t amount, bool spend);
std::string stringWithRUXIGiftPriceGiftCount(uint64_t price, uint64_t giftCount);
std::string stringWithRUXIGiftUserRankingTotalPrefix(uint64_t rank, const OptString& prefix);
std::string stringWithRXPresentedGiftTotalUserCount(uint64_t count);

// ---- Texts of data items and platforms ------------------------------------------------------
// One platform bit to its name (L); nil for anything else.
OptString platformNameWithPlatform(uint64_t platform);
// "已绑定:" and the sources the account is connected to.
std::string stringWithAccountBindState();
std::string stringWithRXCaptionPostItem(const QVPostItem* post);
std::string stringWithRXCommentItem(const QVCommentItem* comment);
std::string stringWithRXMessageItem(const QVMessageItem* message);
// The notification sentence of message types 3 to 14; nil for the others.
OptString descriptionStringWithRXMessageItem(const QVMessageItem* message);
// "回复 A, B"; nil for no people.
OptString stringWithRXPersonItems(const std::vector<std::shared_ptr<QVPersonItem>>& people);
// "<source label> <name>" of a found friend; nil for an unknown source.
OptString stringWithRUXIRelationItem(const QVRelationItem* relation);
// The microblog error text of an error's "error_code": "认证失败(21301)"; a code
// outside the table "未知错误(<code>)", no code "未知错误".
std::string stringWithSinaError(const std::shared_ptr<fnd::Error>& error);
std::string stringWithRXPOISearch(std::string_view keyword);  // 搜索"keyword" (L)
std::string stringWithRXPOICreate(std::string_view name);     // 创建地点 "name" (L)
std::string stringWithPOIPhotoLocation();                     // 照片的位置 (L)
// An 11-character number as "abc****hijk"; any other length unchanged.
std::string stringWithRUXIMobileNumberForDisplay(std::string_view receiver);
std::string stringWithAt(std::string_view receiver);           // "@name"
std::string stringWithAtWithSpace(std::string_view receiver);  // "@name "
std::string stringWithTag(std::string_view receiver);          // "#tag#"
// The channel tags written "#tag#" in a caption, in order, duplicates kept.
std::vector<std::string> ruxiTags(std::string_view receiver);
std::string chatSessionIdWithMyUuIdToUserUuid(std::string_view myId, std::string_view otherId);
// One of three invitation texts of a joint photo, by rand() % 3.
std::string randomSharePhotoTemplateStringWithCode(std::string_view code);
// The "from" of a play-count request by player type 1...9; "Unkown" otherwise.
std::string playerFromStringWithType(uint64_t type);
// 0 "album", 1 "tag", nil otherwise.
OptString playerType(uint64_t type);

// ---- Links and identifiers --------------------------------------------------------------------
// The product's web host ("host" or "host:port"): RUXI_WEB_HOST or the build's
// "www.ruxi.example", unless set here (an empty host restores the default).
std::string webHost();
void setWebHost(const std::string& host);
std::string stringWithRXSharePostId(std::string_view postId);      // http://<web>/post/<id>
std::string stringWithRXShareAlbumId(std::string_view albumId);    // http://<web>/album/<id>
std::string stringWithRXUserId(std::string_view userId);           // http://<web>/profile/<id>
std::string stringWithRXAudioUrl(std::string_view postId);         // http://<web>/audio/<id>
std::string stringWithRXUnionTemplateCode(std::string_view code);  // http://<web>/photo/template/<code>
// The first UTF-16 unit; 0 for the empty string.
int32_t intValueForFirstChar(std::string_view receiver);

// ---- Text and layout utilities ------------------------------------------------------------------
// Blanks about as wide as the length: ceil(length / blank width) + 1 of them.
std::string stringForBlankWithBlankLengthFont(double length, const std::shared_ptr<ui::Font>& font);
// nil string: "."; else the blanks followed by the string.
std::string stringBeginWithBlankLengthStringFont(double length, const OptString& string,
                                                 const std::shared_ptr<ui::Font>& font);
// The receiver in white with a dark-blue shadow (blur 2, offset (0, 0.5)).
ui::AttributedString attributeStringWithShadow(std::string_view receiver);
// The receiver quoted for a regular expression: \Q...\E with inner \E escaped.
std::string stringByReplacingEscapedRegexCharacters(std::string_view receiver);
// Image sizes from ".../width/height" URL patterns or "..._width_height" names;
// a missing or zero value is the screen width.
double imageWidth(std::string_view receiver);
double imageHeight(std::string_view receiver);
double fakePostImageWidth(std::string_view receiver);
double fakePostImageHeight(std::string_view receiver);
// The 60 emoji of the compose keyboard.
std::string allEmoji();

}  // namespace NSStringRUXI
