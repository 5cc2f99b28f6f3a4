/*
 * Turns a dictionary with a URL pattern and rules into a finished URL. The two factories differ in
 * the keys they read and in how they treat a missing URL, but both forms end in urlWithPattern,
 * which replaces each placeholder by the value its rule word names. The URL is built once, during
 * init, so a later change of the signed-in user or of paramsInfo does not alter it.
 */
#include "Class/RUXI-Common/Statistics/QVThirdStatsItem.h"

#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Tools.h"

namespace {

// Turns an empty identifier into nullopt, so that an unavailable value and an unknown rule word
// look the same to urlWithPattern.
std::optional<std::string> advertisingIdentifier() {
  std::string id = UIDeviceFWAdditions::advertisingIdentifier();
  if (id.empty()) return std::nullopt;
  return id;
}

// The value a rule word stands for; nullopt when unknown or not available.
std::optional<std::string> valueOfRule(const fnd::Value& rule) {
  // Also covers a placeholder without a rule, whose lookup yields no string.
  if (!rule.isString()) return std::nullopt;
  const std::string& word = rule.string();
  if (word == "deviceId") return advertisingIdentifier();
  if (word == "deviceMac") return UIDeviceFWAdditions::macAddress(":");
  if (word == "userId") return WSQVAccountItem::getInstance()->uid();
  return std::nullopt;
}

}  // namespace

std::shared_ptr<QVThirdStatsItem> QVThirdStatsItem::thirdStatsItemWithDict(const fnd::Value& object) {
  if (!object.isDict()) return nullptr;
  auto item = std::make_shared<QVThirdStatsItem>();
  item->initWithDict(object);
  // Tests for the presence of a URL, not for its length: an empty "urlPattern" gives an empty URL
  // and the item is kept.
  return item->thirdStatusUrl() ? item : nullptr;
}

std::shared_ptr<QVThirdStatsItem> QVThirdStatsItem::thirdStatsItemWithPushDict(const fnd::Value& object) {
  if (!object.isDict()) return nullptr;
  auto item = std::make_shared<QVThirdStatsItem>();
  item->initWithPushDict(object);
  return item;
}

void QVThirdStatsItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  paramsInfo_ = dict;
  thirdStatusUrl_ = generateUrlPatternFormatWithInfo(dict);
}

// Unlike initWithDict, this does not pass the dictionary to the base class.
void QVThirdStatsItem::initWithPushDict(const fnd::Value& dict) {
  paramsInfo_ = dict;
  thirdStatusUrl_ = generateUrlPatternFormatWithPushInfo(dict);
}

std::optional<std::string> QVThirdStatsItem::generateUrlPatternFormatWithInfo(const fnd::Value& info) const {
  fnd::Value pattern = NSDictionaryTools::objectForSafeKey(info, "urlPattern");
  if (!pattern.isString()) return std::nullopt;
  fnd::Value rules = NSDictionaryTools::objectForSafeKey(info, "patternRules");
  // Rules that are missing or not a dictionary arrive as a null pointer, which urlWithPattern
  // accepts.
  return urlWithPattern(pattern.string(), rules.dictPtr());
}

std::optional<std::string> QVThirdStatsItem::generateUrlPatternFormatWithPushInfo(const fnd::Value& info) const {
  fnd::Value pattern = NSDictionaryTools::objectForSafeKey(info, "url");
  fnd::Value rules = NSDictionaryTools::objectForSafeKey(info, "rules");
  if (!pattern.isString() || !rules.isDict()) return std::nullopt;
  return urlWithPattern(pattern.string(), rules.dictPtr());
}

// Copies literal text and fills placeholders from left to right. With the rule x = "userId" and
// the user id 42, "a?u={x}&m={y}" gives "a?u=", then "42", then "&m=", and nothing for y, so the
// result is "a?u=42&m=". Inserted values are not scanned again, so braces inside them stay as they
// are.
std::string QVThirdStatsItem::urlWithPattern(const std::string& rawPattern, const fnd::Dictionary* rules) {
  // White space at the very beginning is skipped.
  size_t begin = 0;
  while (begin < rawPattern.size() && (rawPattern[begin] == ' ' || rawPattern[begin] == '\t' ||
                                       rawPattern[begin] == '\n' || rawPattern[begin] == '\r')) {
    ++begin;
  }
  // The view points into rawPattern and copies nothing; it must not outlive that string.
  std::string_view pattern(rawPattern);
  pattern.remove_prefix(begin);
  std::string result;
  size_t pos = 0;
  while (pos < pattern.size()) {
    size_t open = pattern.find('{', pos);
    if (open == std::string_view::npos) {
      result.append(pattern.substr(pos));
      break;
    }
    result.append(pattern.substr(pos, open - pos));
    // The first "}" ends the name, so a further "{" before it belongs to the name: "{a{b}" looks
    // up "a{b".
    size_t close = pattern.find('}', open + 1);
    // An unclosed "{" makes the rest of the pattern the placeholder's name.
    std::string name(
        pattern.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
    if (rules) {
      // Values are appended as they are: they never become part of a format.
      if (auto value = valueOfRule(rules->get(name))) result += *value;
    }
    // Without a closing brace there is no position to resume from; npos + 1 would wrap to 0 and
    // start the pattern over.
    if (close == std::string_view::npos) break;
    pos = close + 1;
  }
  return result;
}

fnd::Dictionary QVThirdStatsItem::rawDictionary() const {
  if (const fnd::Dictionary* d = paramsInfo_.dictPtr()) return *d;
  return {};
}
