// Counts, times, durations, sizes, distances and money of NSStringRUXI.
#include <algorithm>
#include <cmath>
#include <limits>

#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/DateFormatter.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXILocalized.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+RUXI.h"

namespace NSStringRUXI {

namespace {

using NSStringRUXILocalized::text;
namespace L = NSStringRUXILocalized;

// A whole number of seconds from a double, saturating instead of overflowing
// (non-numbers give 0).
int64_t wholeSeconds(double v) {
  // Only a NaN differs from itself. It is caught first because both range checks are false for it,
  // and casting it to an integer is undefined.
  if (!(v == v)) return 0;
  // The limit lies a little below 2^63 (about 9.223e18), so whatever reaches the cast fits in an
  // int64_t. Infinities end here or on the next line.
  if (v >= 9.2e18) return std::numeric_limits<int64_t>::max();
  if (v <= -9.2e18) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

// Expects zero or more seconds, which both callers ensure. The hour part appears from 3600 on and
// is not padded: 3599 gives "59:59", 3725 gives "1:02:05" (3725 / 60 = 62, 62 % 60 = 2).
std::string clockText(int64_t s) {
  if (s <= 3599) return fnd::format("%02ld:%02ld", s / 60, s % 60);
  return fnd::format("%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
}

}  // namespace

// ---- Counts ----------------------------------------------------------------------------

OptString stringWithRXPlayCount(int64_t count) {
  if (count == 0) return std::nullopt;
  if (count < 10000) return fnd::format("%ld%@", count, text("次播放"));
  // Integer division drops the remainder, so 19999 still reads "1万次播放". Only the ending is looked
  // up in the table; "万" is fixed.
  return fnd::format("%ld万%@", count / 10000, text("次播放"));
}

std::string stringWithPersonTotalPlayCount(uint64_t count) {
  if (count == 0) return text("还没有播放过…");
  return fnd::format(L::format("共 %llu 次播放"), count);
}

std::string stringWithAlbumTotalPlayCount(uint64_t count) { return fnd::format(L::format("%llu次播放"), count); }

OptString stringWithMessageCount(int64_t count) {
  if (count == 0) return std::nullopt;
  // Only zero is hidden. 99 is printed in full, 100 becomes "99+", and a negative count is printed
  // as it is.
  if (count < 100) return fnd::format("%ld", count);
  return std::string("99+");
}

std::string stringWithRXCommentCount(int64_t count) {
  if (count == 0) return text("立即评论");
  // "全部" and the number stay fixed and only the ending is translated, so the table key is "条评论..."
  // and not the whole sentence.
  return fnd::format("全部%ld%@", count, text("条评论..."));
}

std::string stringWithRXCommentDetailCount(int64_t count) {
  if (count == 0) return text("还没有评论...");
  return fnd::format("全部%ld%@", count, text("条评论"));
}

std::string stringWithRXCommentButtonCount(int64_t count) {
  if (count == 0) return text("评论");
  return fnd::format("%ld %@", count, text("评论"));
}

OptString stringWithRXViewedCount(int64_t count) {
  if (count == 0) return std::nullopt;
  if (count < 10000) return fnd::format("%ld浏览", count);
  return fnd::format("%ld万浏览", count / 10000);
}

OptString stringWithRXFeedGiftCount(int64_t count) {
  if (count == 0) return std::nullopt;
  if (count < 10000) return fnd::format("%ld礼物", count);
  return fnd::format("%ld万礼物", count / 10000);
}

std::string stringWithRXLikesCount(int64_t count) { return fnd::format(L::format("喜欢了%d条Ruxi"), count); }

std::string stringWithRXPostFavorsCount(int64_t count) { return fnd::format("%ld%@", count, text("人喜欢")); }

std::string stringWithRXPostCount(int64_t count) { return fnd::format("%ld%@", count, text("Ruxi")); }

std::string stringWithRXTagCount(int64_t count) { return fnd::format("%ld%@", count, text("条Ruxi")); }

std::string stringWithRXGiftCount(int64_t count) { return fnd::format(L::format("礼物数: %d"), count); }

OptString stringWithRXAlbumCount(int64_t count) {
  if (count < 1) return std::nullopt;
  return fnd::format("%ld条Ruxi", count);
}

OptString stringWithRXAlbumFavorCount(int64_t count) {
  // The cap comes before the lower check and changes only large counts: 250000 reads "99999收藏",
  // while zero and negative counts still give nil.
  count = std::min<int64_t>(count, 99999);
  if (count < 1) return std::nullopt;
  return fnd::format("%ld收藏", count);
}

OptString stringWithRXChannelUnreadCount(int64_t count) {
  if (count == 0) return std::nullopt;
  return fnd::format("%ld", count);
}

std::string stringWithRXDiscoveryCount(int64_t) { return text("更多"); }

std::string stringWithRXTipNumber(int64_t count) { return fnd::format("%ld", std::min<int64_t>(count, 99)); }

double tipNumberWidthWIthNumber(int64_t number) { return number <= 9 ? 17.0 : 18.0; }

std::string stringWithRXHeartCount(int64_t count) {
  if (count <= 0) return "0";
  if (count <= 9999) return fnd::format("%ld", count);
  // The limits keep the shortened number to two digits: 10000 gives "1w", 989999 gives "98w", and
  // from 990000 on the fixed "99w" takes over.
  if (count <= 989999) return fnd::format("%ldw", count / 10000);
  return "99w";
}

std::string stringWithRXFollowCountAppendString(int64_t count, std::string_view suffix) {
  // A negative count yields an empty string without the suffix, unlike zero, which prints "0" and
  // the suffix.
  if (count < 0) return {};
  // 999998 is still written out in full; 999999 is the first count to be shortened, to "99万".
  if (count > 999998) return fnd::format("%ld万%@", count / 10000, suffix);
  return fnd::format("%ld%@", count, suffix);
}

std::string stringLessThanSixDigitsWithCount(int64_t count) {
  // Shortening starts at six digits, so the smallest shortened value is "10万"; 99999 is still
  // written out.
  if (count < 100000) return fnd::format("%ld", count);
  return fnd::format("%ld万", count / 10000);
}

std::string stringLessThanFiveDigitsWithCount(int64_t count) {
  // Shortening starts at five digits here, so 10000 becomes "1万", where
  // stringLessThanSixDigitsWithCount would still print "10000".
  if (count < 10000) return fnd::format("%ld", count);
  return fnd::format("%ld万", count / 10000);
}

std::string stringByAppendingCount(std::string_view receiver, int64_t count) {
  if (count < 1) return std::string(receiver);
  if (count > 99) return fnd::format("%@ %d+", receiver, 99);
  return fnd::format("%@ %ld", receiver, count);
}

// ---- Times and durations -------------------------------------------------------------------

std::string stringWithRXDate(double secondsSince1970) {
  double d = fnd::now() - secondsSince1970;
  // The negated test also catches a NaN, which would fail each comparison below and come out as
  // years. Times ahead of the clock read "1秒前" too.
  if (!(d > 0)) return fnd::format("1%@", text("秒前"));
  struct Unit {
    double below;
    double divisor;
    const char* name;
  };
  // The rows must stay in ascending order, because the first bound above the elapsed time wins.
  // Rounding happens after the unit is chosen, so 3599 seconds is still in the minutes row and
  // reads "60分钟前" (59.98 rounded).
  static const Unit kUnits[] = {
      {60, 1, "秒前"},          {3600, 60, "分钟前"},          {86400, 3600, "小时前"},
      {2592000, 86400, "天前"}, {31104000, 2592000, "个月前"},
  };
  for (const Unit& u : kUnits)
    if (d < u.below) return fnd::format("%.0f%@", d / u.divisor, text(u.name));
  return fnd::format("%.0f%@", d / 31104000, text("年前"));
}

std::string stringWithRXAudioLength(double seconds) {
  // Rounding up comes before the unit is chosen, so 59.2 seconds counts as 60 and reads "01:00"
  // instead of a seconds text.
  int64_t s = wholeSeconds(std::ceil(seconds));
  if (s < 1) return {};
  if (s <= 59) return fnd::format("%ld\"", s);
  return clockText(s);
}

std::string stringWithiPodMusicLength(float seconds) {
  // The comparison is false for negative values and for a NaN, so both show "00:00". Fractions are
  // dropped: 59.9 gives "00:59".
  int64_t s = seconds > 0 ? wholeSeconds(std::trunc(static_cast<double>(seconds))) : 0;
  return clockText(s);
}

std::string stringWithiPodMusicCropedLength(float seconds) {
  // Cutting the fraction first leaves nothing for the callee to round up: 59.9 gives `59"`, where
  // stringWithRXAudioLength alone would give "01:00". Below one second the result is empty, not
  // "00:00".
  return stringWithRXAudioLength(std::trunc(static_cast<double>(seconds)));
}

std::string stringWithRXLeftAudioLength(double seconds) {
  // Expects the remaining time as a positive number, since the sign is added here; a negative one
  // gives "-00:00".
  return "-" + stringWithiPodMusicLength(static_cast<float>(seconds));
}

std::string stringWithRXRegisterTime(double secondsSince1970) {
  return stringWithFormateDateFormaterString(secondsSince1970, "yyyy.MM.dd");
}

std::string stringWithFormateDateFormaterString(double secondsSince1970, const std::string& pattern) {
  fnd::DateFormatter formatter(pattern);
  return formatter.stringFromDate(secondsSince1970);
}

// ---- Sizes, distances, money -------------------------------------------------------------------

std::string stringWithFileSize(uint64_t bytes) {
  struct Unit {
    uint64_t from;
    float reciprocal;
    const char* format;
  };
  // Largest unit first, because the loop takes the first row whose threshold the size reaches.
  static const Unit kUnits[] = {
      {1073741824ULL, 1.0f / 1073741824.0f, "%.1f G"},
      {1048576ULL, 1.0f / 1048576.0f, "%.1f M"},
      {1024ULL, 1.0f / 1024.0f, "%.1f K"},
  };
  for (const Unit& u : kUnits) {
    if (bytes < u.from) continue;
    // Single precision, the tenth cut rather than rounded.
    float value = static_cast<float>(bytes) * u.reciprocal;
    // 2047 bytes is 1.999 K and shows as "1.9 K", so the tenth is not rounded up. The conversion
    // to float can still round: 1073741823 bytes becomes 2^30 and shows as "1024.0 M".
    value = std::floor(value * 10.0f) / 10.0f;
    return fnd::format(u.format, static_cast<double>(value));
  }
  // Sizes of 1 to 1023 bytes share one text, so a file with content never looks empty.
  return bytes == 0 ? "0 K" : "0.1 K";
}

std::string stringWithOfflineOccupiedAndFreeSpace() {
  uint64_t used = QVOfflineFileManager::getInstance()->cachedFileUsedStorageSize();
  // When the free space cannot be determined it counts as zero and shows as "0 K".
  uint64_t free = UIDeviceRUXI::freeDiskSpace().value_or(0);
  return fnd::format("已占用%@，剩余%@", stringWithFileSize(used), stringWithFileSize(free));
}

std::string stringWithRXDistance(int64_t metres) {
  if (metres >= 1000) return fnd::format("%.2f km", static_cast<double>(metres) / 1000.0);
  if (metres >= 501) return fnd::format("%.0f m", static_cast<double>(metres));
  // Short distances show only an upper bound, and the bound itself belongs to its step: 500 gives
  // "<500m", 200 gives "<200m". Zero and negative values end in "<100m".
  if (metres >= 201) return "<500m";
  if (metres >= 101) return "<200m";
  return "<100m";
}

std::string stringWithRXBalanceCount(int64_t amount) {
  std::string s = fnd::format("%.2f", static_cast<double>(amount) / 100.0);
  // Only a whole amount loses its decimals: 1200 gives "12", while 1250 stays "12.50".
  if (fnd::hasSuffix(s, ".00")) s.resize(s.size() - 3);
  return s;
}

std::string stringWithRXBalanceSpendPresentGiftPrefix(uint64_t amount, bool spend) {
  std::string value = stringWithRXBalanceCount(static_cast<int64_t>(amount));
  return spend ? fnd::format("消费%@Ru币", value) : fnd::format("价值%@Ru币", value);
}

std::string stringWithRUXIGiftPriceGiftCount(uint64_t price, uint64_t giftCount) {
  // giftCount only decides between the two texts. The price is shown as passed in and is not
  // multiplied by it.
  if (giftCount == 0) return text("TA还没有收到礼物");
  return fnd::format(L::format("礼物价值 %@ Ru币"), stringWithRXBalanceCount(static_cast<int64_t>(price)));
}

std::string stringWithRUXIGiftUserRankingTotalPrefix(uint64_t rank, const OptString& prefix) {
  // Rank 0 stands for no ranking and drops the prefix as well. With a rank, a nil prefix counts as
  // empty.
  if (rank == 0) return text("暂无排名");
  return fnd::format(L::format("%@排名 %d"), prefix.value_or(""), rank);
}

std::string stringWithRXPresentedGiftTotalUserCount(uint64_t count) {
  if (count == 0) return text("TA还没有收到礼物");
  return fnd::format(L::format("有 %d 人送TA礼物"), count);
}

}  // namespace NSStringRUXI
