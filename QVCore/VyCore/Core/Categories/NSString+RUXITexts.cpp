// Texts of data items and platforms, links and text utilities of NSStringRUXI.
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Share/QVAddressBookManager.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVCommentItem.h"
#include "Class/RUXI-Common/Items/QVMessageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/AttributedString.h"
#include "Platform/UI/TextMeasurer.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXILocalized.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

namespace NSStringRUXI {

namespace {

using NSStringRUXILocalized::text;
namespace L = NSStringRUXILocalized;

// An optional text as a format argument: nil prints "(null)".
fnd::Value arg(const std::optional<std::string>& s) { return s ? fnd::Value(*s) : fnd::Value(); }

// A missing person and a person without a name both give nil, which arg then prints as "(null)".
std::optional<std::string> nameOf(const std::shared_ptr<QVPersonItem>& person) {
  return person ? person->name() : std::nullopt;
}

}  // namespace

// ---- Texts of data items and platforms ------------------------------------------------------

OptString platformNameWithPlatform(uint64_t platform) {
  // The value must be exactly one of these bits. A combination such as 3 (1 and 2 together)
  // matches no case and gives nil.
  switch (platform) {
    case 1: return text("Ruxi");
    case 2: return text("新浪微博");
    case 4: return text("QQ");
    case 8: return text("腾讯微博");
    case 16: return text("QQ空间");
    case 32: return text("QQ好友");
    case 64: return text("微信好友");
    case 128: return text("微信朋友圈");
    case 256: return text("手机号");
    case 512: return text("微信");
    default: return std::nullopt;
  }
}

std::string stringWithAccountBindState() {
  auto settings = WSQVUserSettings::getInstance();
  std::string s = "已绑定:";
  // Each label brings its own leading blank as the separator, and with no connection the prefix
  // stands alone. For the looked-up labels the blank is part of the table key, so " 新浪微博" is a
  // different entry from the "新浪微博" of platformNameWithPlatform.
  if (settings->connectedToMobile()) s += " 手机号";
  if (settings->connectedToSina()) s += text(" 新浪微博");
  if (settings->connectedToWechat()) s += text(" 微信帐号");
  if (settings->connectedToTencent()) s += text(" QQ帐号");
  return s;
}

std::string stringWithRXCaptionPostItem(const QVPostItem* post) {
  if (!post) return fnd::format("%@: %@", nullptr, "");
  // The two nil cases differ: a missing author name prints "(null)", while a missing caption
  // leaves nothing after the colon.
  return fnd::format("%@: %@", arg(nameOf(post->author())), post->caption().value_or(""));
}

std::string stringWithRXCommentItem(const QVCommentItem* comment) {
  if (!comment) return fnd::format("%@: %@", nullptr, "");
  return fnd::format("%@: %@", arg(nameOf(comment->author())), comment->comment().value_or(""));
}

std::string stringWithRXMessageItem(const QVMessageItem* message) {
  if (!message) return fnd::format("%@", nullptr);
  fnd::Value name = arg(nameOf(message->sender()));
  // Only types 1 and 2 put the comment after the sender's name. The other types give the name
  // alone; descriptionStringWithRXMessageItem has the sentence for types 3 to 14.
  if (message->type() == 1 || message->type() == 2) return fnd::format("%@: %@", name, message->comment().value_or(""));
  return fnd::format("%@", name);
}

OptString descriptionStringWithRXMessageItem(const QVMessageItem* message) {
  if (!message) return std::nullopt;
  switch (message->type()) {
    case 3: return text("推荐了你的Ruxi到#我要上热门");
    case 4: return text("很喜欢你的Ruxi");
    case 5: return std::string("在一条Ruxi中@了你");
    case 6: return fnd::format("%@ #%@", text("为你的Ruxi添加了话题"), arg(message->tag()));
    case 7:
      return fnd::format("%@ #%@ %@", text("矮油！这条Ruxi与"), arg(message->tag()), text("不太搭哦！小Ru帮你屏蔽啦"));
    // Passes on the message's own comment, so the result can be nil for this type too. A nil
    // result therefore does not prove that the type is unknown.
    case 8: return message->comment();
    case 9: {
      // A message without an album and an album without a title are treated alike: the sentence is
      // still built, with "(null)" in the title's place.
      const auto& album = message->albumItem();
      return fnd::format("%@ %@", text("Hi，我收藏了你的Ruxi到专辑:"), arg(album ? album->title() : std::nullopt));
    }
    case 10: return text("喜欢了你的专辑");
    case 11: return fnd::format(L::format("推荐了你的Ruxi到#%@"), arg(message->tag()));
    case 12: {
      const auto& gift = message->giftItem();
      // The number is turned into text first and then placed as an object argument; a count of 3
      // gives " 3个" followed by the gift's name.
      std::string count =
          fnd::format(" %@个%@", fnd::format("%ld", message->count()), arg(gift ? gift->name() : std::nullopt));
      return fnd::format("%@ %@", text("刚刚给你送了"), count);
    }
    case 13: return text("已收到你送的礼物:)");
    case 14: return text("你收到了小伙伴完成的一起拍。");
    default: return std::nullopt;
  }
}

OptString stringWithRXPersonItems(const std::vector<std::shared_ptr<QVPersonItem>>& people) {
  if (people.empty()) return std::nullopt;
  std::string s = text("回复") + " ";
  for (const auto& person : people) s += fnd::format("%@, ", arg(nameOf(person)));
  // Each person was added with ", " behind the name, so the last two bytes are always that
  // separator: "回复 A, B, " becomes "回复 A, B". The early return for an empty list keeps this from
  // cutting into the opening word.
  s.resize(s.size() - 2);
  return s;
}

OptString stringWithRUXIRelationItem(const QVRelationItem* relation) {
  if (!relation || !relation->connectType()) return std::nullopt;
  const std::string& type = *relation->connectType();
  const auto& person = relation->personItem();
  std::string label;
  OptString name;
  // The source is matched without regard to case. Each branch sets a label ending in a colon and
  // perhaps a name, and the two are joined after the chain.
  if (fnd::caseInsensitiveEquals(type, "qqconnect")) {
    label = text("腾讯微博:");
    name = person ? person->tencentNickName() : std::nullopt;
  } else if (fnd::caseInsensitiveEquals(type, "weibo")) {
    label = text("新浪微博:");
    name = person ? person->sinaName() : std::nullopt;
  } else if (fnd::caseInsensitiveEquals(type, "mobile")) {
    label = text("手机通讯录:");
    OptString mobile = person ? person->mobile() : std::nullopt;
    if (mobile) {
      // The name from the user's address book comes first. Only when there is none does the number
      // itself appear, masked. Without a number the name stays nil and just the label is returned.
      name = QVAddressBookManager::getInstance()->addressPersonNameWithPhoneNumber(*mobile);
      if (!name) name = stringWithRUXIMobileNumberForDisplay(*mobile);
    }
  } else {
    return std::nullopt;
  }
  if (name) return fnd::format("%@ %@", label, *name);
  // With no name to follow, the label drops its colon: "新浪微博:" becomes "新浪微博". Only the ASCII
  // colon is removed, so a translated label has to use that one.
  return fnd::replaceAll(label, ":", "");
}

std::string stringWithSinaError(const std::shared_ptr<fnd::Error>& error) {
  static const std::pair<int, const char*> kTexts[] = {
      {21301, "认证失败"},
      {21302, "用户名或密码不正确"},
      {21303, "用户名密码认证超过请求限制"},
      {21304, "版本号错误"},
      {21305, "缺少必要的参数"},
      {21306, "OAuth参数被拒绝"},
      {21307, "时间戳不正确"},
      {21308, "参数nonce已经被使用"},
      {21309, "签名算法不支持"},
      {21310, "签名值不合法"},
      {21311, "参数consumer_key不存在"},
      {21312, "参数consumer_key不合法"},
      {21313, "参数consumer_key缺失"},
      {21314, "Token已经被使用"},
      {21315, "Token已经过期"},
      {21316, "Token不合法"},
      {21317, "Token不合法"},
      {21318, "Pin码认证失败"},
      {21319, "授权关系已经被解除"},
      {21320, "使用OAuth2必须使用https"},
      {21321, "未审核的应用使用人数超过限制"},
      {21322, "重定向地址不匹配"},
      {21323, "请求不合法"},
      {21324, "client_id或client_secret参数无效"},
      {21325, "用户名或密码不正确"},
      {21326, "客户端没有权限"},
      {21327, "token过期"},
      {21328, "GrantType"},
      {21329, "ResponseType"},
      {21330, "用户或授权服务器拒绝授予数据访问权限"},
      {21331, "服务暂时无法访问"},
  };
  constexpr const char* kUnknown = "未知错误";
  // A missing error, a missing key and a null value all lead to the plain unknown text without a
  // number.
  fnd::Value code = error ? NSDictionaryTools::objectForSafeKey(error->userInfo(), "error_code") : fnd::Value();
  if (code.isNilOrNull()) return kUnknown;
  // The code may be a string or another kind of value. Both are brought to text here, because the
  // table numbers are compared as text and the code is also printed in the result.
  std::string codeText = code.isString() ? code.string() : code.description();
  for (const auto& [number, message] : kTexts)
    if (codeText == std::to_string(number)) return fnd::format("%@(%@)", message, codeText);
  // A code the table does not know still says which one it was.
  return fnd::format("%@(%@)", kUnknown, codeText);
}

std::string stringWithRXPOISearch(std::string_view keyword) {
  // The translation comes from text, without the conversion check of L::format, so it goes to
  // substituteTemplate and is not used as a format string.
  return fnd::substituteTemplate(text("搜索\"%@\""), {fnd::Value(keyword)});
}

std::string stringWithRXPOICreate(std::string_view name) {
  return fnd::substituteTemplate(text("创建地点 \"%@\""), {fnd::Value(name)});
}

std::string stringWithPOIPhotoLocation() { return text("照片的位置"); }

std::string stringWithRUXIMobileNumberForDisplay(std::string_view receiver) {
  // The length is counted in UTF-16 units and the content is not checked, so any text of 11 units
  // is masked. "12345678901" becomes "123****8901": units 0 to 2 and 7 to 10 stay, and the four
  // between are replaced.
  if (fnd::utf16Length(receiver) != 11) return std::string(receiver);
  return fnd::format("%@****%@", fnd::utf16Substring(receiver, 0, 3), fnd::utf16SubstringFrom(receiver, 7));
}

std::string stringWithAt(std::string_view receiver) { return fnd::format("@%@", receiver); }
std::string stringWithAtWithSpace(std::string_view receiver) { return fnd::format("@%@ ", receiver); }
std::string stringWithTag(std::string_view receiver) { return fnd::format("#%@#", receiver); }

// Walks the text with one flag: a "#" opens a tag and the next one closes it, so a "#" is never
// shared by two tags. "#a##b#" gives a and b, but "#a#b#" gives only a, because its last "#" opens
// a tag that is never closed and is dropped.
std::vector<std::string> ruxiTags(std::string_view receiver) {
  std::vector<std::string> tags;
  std::u16string u = fnd::toUtf16(receiver);
  std::u16string tag;
  bool inTag = false;
  for (char16_t c : u) {
    if (!inTag) {
      if (c == u'#') {
        // The buffer still holds the previous tag at this point, since closing a tag does not
        // empty it.
        tag.clear();
        inTag = true;
      }
    } else if (c == u'#') {
      // "##" closes an empty tag, which is skipped.
      if (!tag.empty()) tags.push_back(fnd::fromUtf16(tag));
      inTag = false;
    } else {
      tag.push_back(c);
    }
  }
  return tags;
}

std::string chatSessionIdWithMyUuIdToUserUuid(std::string_view myId, std::string_view otherId) {
  // The order of the ids matters: "a" and "b" give "a.b", and swapped they give "b.a". The two
  // sides of a chat therefore build different ids.
  return fnd::format("%@.%@", myId, otherId);
}

std::string randomSharePhotoTemplateStringWithCode(std::string_view code) {
  // std::rand continues one sequence for the whole process, so the order of texts repeats from run
  // to run unless std::srand has been called with a varying seed.
  switch (std::rand() % 3) {
    case 0: return fnd::format("看完这个“一起拍”，不到一分钟你就会喜欢上有钱任性的我了[ 邀请码%@ ]", code);
    case 1: return fnd::format("看我的“一起拍”，瞬间打开你的心扉or丧心病狂的世界[ 邀请码%@ ]", code);
    default: return fnd::format("我发起了Ruxi“一起拍”，是真朋友就一起完成！ [ 邀请码%@ ]", code);
  }
}

std::string playerFromStringWithType(uint64_t type) {
  static const char* const kNames[] = {"V2",   "channl_home_rnd", "channl_dict", "channl_post", "channl_rnd", "profile",
                                       "post", "player",          "album"};
  // Types count from 1 and the array from 0, so type 1 gives "V2" and type 9 "album". The range
  // check must grow along with the array.
  if (type >= 1 && type <= 9) return kNames[type - 1];
  return "Unkown";
}

// This numbering is separate from that of playerFromStringWithType: "album" is 0 here and 9 there.
OptString playerType(uint64_t type) {
  if (type == 0) return std::string("album");
  if (type == 1) return std::string("tag");
  return std::nullopt;
}

// ---- Links and identifiers --------------------------------------------------------------------

namespace {

// Names no real service: the reserved ".example" domain (RFC 2606).
constexpr const char* kBuildWebHost = "www.ruxi.example";

// A static inside a function is created on first use, so the lock is ready even for code that runs
// during static initialization.
std::mutex& webHostMutex() {
  static std::mutex m;
  return m;
}

// Returns a reference to the shared string, so the caller must hold webHostMutex for as long as it
// uses it.
std::string& webHostOverride() {
  static std::string host;
  return host;
}

// The host is read anew for each link, so setWebHost affects links built afterwards and not those
// already handed out. The path must bring its own slashes on both sides.
std::string link(std::string_view path, std::string_view id) {
  return fnd::format("http://%@%@%@", webHost(), path, id);
}

}  // namespace

std::string webHost() {
  std::lock_guard<std::mutex> hold(webHostMutex());
  // The host set at run time wins over the environment variable, which wins over the built-in
  // name. The result is copied while the lock is held, so another thread's setWebHost cannot
  // change it halfway.
  if (!webHostOverride().empty()) return webHostOverride();
  const char* env = std::getenv("RUXI_WEB_HOST");
  // A variable that is set but empty counts as not set.
  return env && *env ? env : kBuildWebHost;
}

void setWebHost(const std::string& host) {
  std::lock_guard<std::mutex> hold(webHostMutex());
  webHostOverride() = host;
}

std::string stringWithRXSharePostId(std::string_view postId) { return link("/post/", postId); }
std::string stringWithRXShareAlbumId(std::string_view albumId) { return link("/album/", albumId); }
std::string stringWithRXUserId(std::string_view userId) { return link("/profile/", userId); }
std::string stringWithRXAudioUrl(std::string_view postId) { return link("/audio/", postId); }
std::string stringWithRXUnionTemplateCode(std::string_view code) { return link("/photo/template/", code); }

int32_t intValueForFirstChar(std::string_view receiver) {
  if (receiver.empty()) return 0;
  // A character outside the basic plane gives only its first surrogate: "😄" (U+1F604) returns
  // 0xD83D, which is 55357.
  return static_cast<int32_t>(fnd::utf16CharAt(receiver, 0));
}

// ---- Text and layout utilities ------------------------------------------------------------------

std::string stringForBlankWithBlankLengthFont(double length, const std::shared_ptr<ui::Font>& font) {
  if (!font) return {};
  double w = NSStringVyLabelHeight::widthWithFontConstrainedheight(" ", font, font->lineHeight());
  // A lone blank lays out as an empty line (trailing white space takes no room),
  // so its width is its advance.
  if (w <= 0) w = ui::ceilSingle(ui::TextMeasurer::current().lineWidth(" ", *font));
  // Without a positive width the division below would have no usable result, so no blanks are
  // produced.
  if (w <= 0) return {};
  // With a length of 30 and blanks 4 wide, 7.5 rounds up to 8 and the extra one makes 9. A length
  // of 0 still gives one blank.
  double n = ui::ceilSingle(length / w) + 1;
  // Written as a negation so that a NaN is rejected together with zero and negative counts, none
  // of which may reach the cast to size_t.
  if (!(n > 0)) return {};
  // The cap bounds the memory used for a huge or infinite length.
  return std::string(static_cast<size_t>(std::min(n, 100000.0)), ' ');
}

std::string stringBeginWithBlankLengthStringFont(double length, const OptString& string,
                                                 const std::shared_ptr<ui::Font>& font) {
  // Nil and empty differ: nil gives just the dot with no blanks, while an empty string gives the
  // blanks alone.
  if (!string) return ".";
  return stringForBlankWithBlankLengthFont(length, font) + *string;
}

ui::AttributedString attributeStringWithShadow(std::string_view receiver) {
  ui::TextAttributes a;
  a.foregroundColor = ui::Color::whiteColor();
  ui::TextShadow shadow;
  shadow.color = ui::Color::rgb(0.053, 0.088, 0.205, 1.0);
  shadow.blurRadius = 2.0;
  shadow.offset = {0.0, 0.5};
  // The assignment copies the shadow, so its color, blur and offset have to be set before this
  // line.
  a.shadow = shadow;
  return ui::AttributedString(std::string(receiver), a);
}

std::string stringByReplacingEscapedRegexCharacters(std::string_view receiver) {
  // An inner \E would end the quoting early. Its replacement closes the quote, matches a backslash
  // and an E outside it, and opens a new quote: a\Eb becomes \Qa\E\\E\Qb\E.
  return "\\Q" + fnd::replaceAll(receiver, "\\E", "\\E\\\\E\\Q") + "\\E";
}

namespace {

// The last two parts of the text split at the separator, as (width, height),
// each a float cut to a whole number; 0 replaced by the screen width.
double sizePart(std::string_view receiver, std::string_view separator, bool wantWidth) {
  std::vector<std::string> parts = fnd::split(receiver, separator);
  double value = 0;
  if (!wantWidth && !parts.empty()) value = std::floor(fnd::stringFloatValue(parts.back()));
  // The width is the part before the last, so it needs at least two parts: ".../640/480" gives
  // 640. With fewer, the value stays 0 and takes the fallback below.
  if (wantWidth && parts.size() >= 2) value = std::floor(fnd::stringFloatValue(parts[parts.size() - 2]));
  // The fallback is the screen width for the height as well, so an image with neither size is
  // treated as a square.
  if (value == 0 || !(value == value)) value = UIDeviceTools::screenWidth();
  return value;
}

}  // namespace

double imageWidth(std::string_view receiver) { return sizePart(receiver, "/", true); }
double imageHeight(std::string_view receiver) { return sizePart(receiver, "/", false); }
double fakePostImageWidth(std::string_view receiver) { return sizePart(receiver, "_", true); }
double fakePostImageHeight(std::string_view receiver) { return sizePart(receiver, "_", false); }

// The emoji follow each other without separators, so a reader has to step by whole characters: "😄"
// alone takes four UTF-8 bytes, or two UTF-16 units.
std::string allEmoji() { return "😄😊😉😍😘😝😳😁😔😌😒😂😭😪😰😓😫😱👻👿😡😢😆😋😷😎😴😲😇😏🙈🙉🙊💦💤❤💔🙏💋💍👍👎👌👊✊✌🙌☀⛅☁⚡☔❄⛄✨❌⭕❗❓💯"; }

}  // namespace NSStringRUXI

// Clears only the host set at run time; webHost then goes back to the environment variable or the
// built-in name. Going through setWebHost keeps the change under the lock.
RUXI_RESET_HOOK(RUXIWebHost, 0) { NSStringRUXI::setWebHost(""); }
