/*
 * Takes raw records by type number and files them into the buckets of the last session. A record
 * is first tested for values the file or upload cannot carry, then copied with its secret query
 * and JSON values replaced, and only then handed to the code for its type, which counts, sums or
 * appends it. The buckets are shared values, so a handler working on its own fnd::Value still
 * changes the session. When the last session is absent or of another class, nothing is filed.
 */
#include "Class/RUXI-Common/Statistics/FWStatNormalStrategy.h"

#include <algorithm>
#include <cmath>

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Statistics/FWStatMultiMediaRecordItem.h"
#include "Class/RUXI-Common/Statistics/FWStatNormalSession.h"
#include "Platform/Foundation/Strings.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Types.h"

namespace {

// Adds one to the integer under key, starting at 1.
void countUp(fnd::Value bucket, const std::string& key) {
  fnd::Dictionary* d = bucket.mutableDict();
  if (!d) return;
  const fnd::Value* old = d->find(key);
  d->set(key, fnd::Value(static_cast<long>((old ? old->int64Value() : 0) + 1)));
}

// Adds one visit of `time` seconds under key: {"count", "time"}.
void countScreen(fnd::Value bucket, const std::string& key, const fnd::Value& time) {
  fnd::Dictionary* d = bucket.mutableDict();
  if (!d) return;
  fnd::Value* entry = d->find(key);
  // Visits of 3 and 4.5 seconds under one key leave count 2 and time 7.5. An entry that is not a
  // dictionary is replaced as if it were the first visit.
  if (entry && entry->isDict()) {
    fnd::Dictionary* e = entry->mutableDict();
    e->set("count", fnd::Value(static_cast<long>(e->get("count").int64Value() + 1)));
    e->set("time", fnd::Value(e->get("time").doubleValue() + time.doubleValue()));
  } else {
    // A time that is not a number is stored as 0.0, so later visits have a number to add to.
    d->set(key, fnd::Value::dict({{"count", fnd::Value(1)}, {"time", time.isNumber() ? time : fnd::Value(0.0)}}));
  }
}

void append(fnd::Value bucket, const fnd::Value& record) {
  // A nil is refused here; the archive would drop it from the list anyway.
  if (record.isNil()) return;
  if (fnd::Array* a = bucket.mutableArray()) a->push_back(record);
}

// Besides the marks that begin another parameter, quotes and blanks end a value, so a URL inside a
// longer text loses only the value and the words after it are kept.
bool isQueryValueEnd(char c) {
  return c == '&' || c == '#' || c == ';' || c == '"' || c == '\'' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A copy of the record with every text passed through the redaction.
fnd::Value redactedRecord(const fnd::Value& v) {
  switch (v.kind()) {
    case fnd::Value::Kind::String: {
      const std::string& s = v.string();
      // Quick path: most texts hold no query and no JSON at all.
      if (s.find('=') == std::string::npos && s.find('"') == std::string::npos) return v;
      // The query pass runs first and stops at quotes, so a URL inside JSON text leaves the quotes
      // in place that the second pass looks for.
      return fnd::Value(FWStatNormalStrategy::redactedJsonText(FWStatNormalStrategy::redactedUrlText(s)));
    }
    case fnd::Value::Kind::Array: {
      fnd::Array out;
      out.reserve(v.count());
      for (const fnd::Value& e : *v.arrayPtr()) out.push_back(redactedRecord(e));
      return fnd::Value(std::move(out));
    }
    case fnd::Value::Kind::Dictionary: {
      fnd::Dictionary out;
      for (const auto& [key, e] : *v.dictPtr()) out.set(key, redactedRecord(e));
      return fnd::Value(std::move(out));
    }
    default: return v;
  }
}

// Why the record cannot be filed, or nullptr when it can: a number the upload's
// JSON cannot carry, or nesting deeper than the archive and the upload take.
const char* unfitRecordReason(const fnd::Value& v, size_t depth) {
  switch (v.kind()) {
    case fnd::Value::Kind::Real: return std::isfinite(v.doubleValue()) ? nullptr : "a number that is not finite";
    case fnd::Value::Kind::Date: return std::isfinite(v.dateValue()) ? nullptr : "a date that is not finite";
    case fnd::Value::Kind::Array:
    case fnd::Value::Kind::Dictionary: {
      // The outermost container has depth 0. The test comes before the elements are visited, so it
      // limits this recursion and also the one in redactedRecord, which runs later and has no
      // limit of its own.
      if (depth >= FWStatNormalStrategy::kMaxRecordDepth) return "nesting too deep";
      if (const fnd::Array* a = v.arrayPtr()) {
        for (const fnd::Value& e : *a) {
          if (const char* why = unfitRecordReason(e, depth + 1)) return why;
        }
      } else {
        for (const auto& [key, e] : *v.dictPtr()) {
          if (const char* why = unfitRecordReason(e, depth + 1)) return why;
        }
      }
      return nullptr;
    }
    default: return nullptr;
  }
}

// A record that cannot be filed is left out, and said so in the log.
void leaveOutStatRecord(int64_t type, const char* why) {
  // Only the type and the reason are logged, not the content of the record.
  LOG::warn("Statistics", "record of type %ld left out: %@", static_cast<long>(type), std::string(why));
}

constexpr const char* kStatNotFinite = "a number that is not finite";

}  // namespace

FWStatNormalStrategy::FWStatNormalStrategy(std::string name) : FWStatStrategy(std::move(name)) {}

std::shared_ptr<FWStatNormalSession> FWStatNormalStrategy::lastNormalSession() const {
  // Null when there is no last session or it is of another class; the handlers test for this and
  // then do nothing.
  return std::dynamic_pointer_cast<FWStatNormalSession>(lastSession());
}

void FWStatNormalStrategy::addNewSessionWithLastCrashed(bool lastCrashed) {
  FWStatStrategy::addNewSessionWithLastCrashed(lastCrashed);
  // Added after the base class has run, so the base class's step works on the list without the new
  // session.
  sessions_.push_back(std::make_shared<FWStatNormalSession>());
}

namespace {

// Names whose values are replaced, in queries and in JSON, whatever their letter case. A name must
// match as a whole because the character after it is tested too: "p" does not match "page=2", and
// "token" does not match inside "access_token".
constexpr std::string_view kStatSecretKeys[] = {"access_token", "refresh_token", "oauth_token", "token", "p"};

}  // namespace

// Copies the text and, after each mark that can begin a parameter, compares what follows with the
// secret names. In "?id=7&token=abc#x" the "&" leads to "token=", so "abc" is replaced by the
// marker and the result ends in "#x" as before.
std::string FWStatNormalStrategy::redactedUrlText(std::string_view text) {
  const auto& kKeys = kStatSecretKeys;
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    out += c;
    ++i;
    // Parameters follow the query mark, the fragment mark (tokens handed back
    // in a fragment) and either pair separator.
    if (c != '?' && c != '&' && c != '#' && c != ';') continue;
    for (std::string_view key : kKeys) {
      // The first test keeps the position of the "=" inside the text, so a name cut off at the end
      // is not read past it.
      if (i + key.size() < text.size() && text[i + key.size()] == '=' &&
          fnd::caseInsensitiveEquals(text.substr(i, key.size()), key)) {
        // The name is copied from the text, not from the table, so its letter case is kept.
        out.append(text.substr(i, key.size())).append("=").append(kRedactedMarker);
        i += key.size() + 1;
        while (i < text.size() && !isQueryValueEnd(text[i])) ++i;
        // The character that ended the value has not been consumed. The outer loop copies it next,
        // and if it is "&", "#" or ";" the following parameter is checked as well.
        break;
      }
    }
  }
  return out;
}

// Scans for quoted secret names followed by a colon and replaces their values. {"Token": "abc",
// "n": 1} keeps its name, blanks, quotes and second member; only abc becomes the marker.
std::string FWStatNormalStrategy::redactedJsonText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    // A member name opens with a quote, plain or escaped (JSON kept in a JSON string).
    std::string_view quote = text[i] == '"' ? "\"" : text.substr(i, 2) == "\\\"" ? "\\\"" : "";
    if (quote.empty()) {
      out += text[i++];
      continue;
    }
    size_t nameStart = i + quote.size();
    std::string_view key;
    for (std::string_view k : kStatSecretKeys) {
      // The same kind of quote must close the name, so a plain opening quote is not paired with an
      // escaped one.
      if (nameStart + k.size() + quote.size() <= text.size() &&
          fnd::caseInsensitiveEquals(text.substr(nameStart, k.size()), k) &&
          text.substr(nameStart + k.size(), quote.size()) == quote) {
        key = text.substr(nameStart, k.size());
        break;
      }
    }
    // With no name matched, key is empty and this position means nothing; the tests below look at
    // key before they read the text there.
    size_t colon = nameStart + key.size() + quote.size();
    while (!key.empty() && colon < text.size() && (text[colon] == ' ' || text[colon] == '\t')) ++colon;
    // A secret name without a colon after it is a value, as in {"kind": "token"}. Only the quote
    // is copied then, and the scan goes on right behind it.
    if (key.empty() || colon >= text.size() || text[colon] != ':') {
      out.append(quote);
      i = nameStart;
      continue;
    }
    size_t valueStart = colon + 1;
    while (valueStart < text.size() && (text[valueStart] == ' ' || text[valueStart] == '\t')) ++valueStart;
    out.append(text.substr(i, valueStart - i));
    size_t end = valueStart;
    if (text.substr(valueStart, quote.size()) == quote) {
      // A string: to its closing quote (escapes skipped), or to the end.
      out.append(quote);
      end = valueStart + quote.size();
      // In plain JSON a backslash covers the next character, so the step of two keeps an inner
      // escaped quote from ending the value. In escaped JSON the value runs to the next escaped
      // quote.
      if (quote.size() == 1) {
        while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
      } else {
        size_t close = text.find(quote, end);
        end = close == std::string_view::npos ? text.size() : close;
      }
      // A backslash as the last character moves the position one past the end, which substr and
      // the outer loop must not get.
      end = std::min(end, text.size());
      out.append(kRedactedMarker);
    } else {
      // Any other value: to the next separator.
      while (end < text.size() && text[end] != ',' && text[end] != '}' && text[end] != ']' && text[end] != ' ' &&
             text[end] != '\n' && text[end] != '\\')
        ++end;
      // A value such as 123 had no quotes, so the marker is put in without them.
      out.append(kRedactedMarker);
    }
    // The closing quote or separator is left for the next round, which copies it like other text.
    i = end;
  }
  return out;
}

// Walks back over the digits at the end to find where the status begins. For a URL ending in
// "token=abc-404" the cut is before "-404", so the value is replaced and the status stays
// readable.
std::string FWStatNormalStrategy::redactedFailedUrlText(std::string_view text) {
  size_t digits = text.size();
  while (digits > 0 && text[digits - 1] >= '0' && text[digits - 1] <= '9') --digits;
  // With no digits at the end, nothing but digits, or no dash before them, there is no status to
  // keep and the whole text is redacted.
  if (digits == text.size() || digits == 0 || text[digits - 1] != '-') return redactedUrlText(text);
  size_t dash = digits - 1;
  if (dash > 0 && text[dash - 1] == '-') --dash;  // a negative status ("--1001")
  return redactedUrlText(text.substr(0, dash)) + std::string(text.substr(dash));
}

// Replaces what follows the last "token " in the text. "bad token abc " becomes "bad token ", the
// marker and one blank, since a blank at the very end is put back.
std::string FWStatNormalStrategy::redactedLoginErrorText(std::string_view text) {
  static constexpr std::string_view kWord = "token ";
  size_t at = text.rfind(kWord);
  if (at == std::string_view::npos) return std::string(text);
  size_t valueStart = at + kWord.size();
  std::string_view value = text.substr(valueStart);
  // With only blanks after the word there is no value to replace, so the text is returned as it
  // came.
  if (fnd::trimWhitespaceAndNewlines(value).empty()) return std::string(text);
  std::string out(text.substr(0, valueStart));
  out += kRedactedMarker;
  if (!value.empty() && value.back() == ' ') out += ' ';
  return out;
}

void FWStatNormalStrategy::addStatObjectForType(const fnd::Value& rawRecord, int64_t type) {
  // Unknown types and a missing session return before the record is looked at, so neither leaves a
  // line in the log.
  if (type < 0 || type > 16) return;
  auto session = lastNormalSession();
  if (!session) return;
  // One bad record must not spoil the session's file or upload: it is left
  // out, the others are kept.
  if (const char* why = unfitRecordReason(rawRecord, 0)) {
    leaveOutStatRecord(type, why);
    return;
  }
  // The redaction builds new arrays and dictionaries, so changes made to this record below do not
  // reach the caller's.
  fnd::Value record = redactedRecord(rawRecord);
  // A failed media load's URL ends in "-" and the HTTP status, which the
  // redaction of a secret value at the URL's end would take with it.
  if (type == 10 && rawRecord.isDict() && rawRecord["failedUrl"].isString()) {
    // Works from the raw URL, because the one in the copy has already been through the general
    // redaction.
    if (fnd::Dictionary* d = record.mutableDict())
      d->set("failedUrl", fnd::Value(redactedFailedUrlText(rawRecord["failedUrl"].string())));
  }
  switch (type) {
    case 0: screenCountWithInfo(record); break;
    case 1: imageFilterCountWithFilterName(record); break;
    case 2: audioFilterCountWithFilterName(record); break;
    case 3: weatherTemplateCountWithTemplateId(record); break;
    case 4: failedRequest(record); break;
    case 5:
      // The value here follows a word and a blank instead of "=" or a quoted name, so the general
      // redaction does not find it and this type needs its own step.
      if (record.isString()) record = fnd::Value(redactedLoginErrorText(record.string()));
      append(session->loginErroLogs(), record);
      break;
    case 6:
      // Only the latest name is kept, and a nil record does not clear an earlier one. The push
      // payload below follows the same rule.
      if (!record.isNil()) session->setLastCrashedViewControllerName(record);
      break;
    case 7:
      if (!record.isNil()) session->setPushInfo(record);
      break;
    case 8: append(session->statistics(), record); break;
    case 9: append(session->errorLogs(), record); break;
    case 10: logMultiMedia(record); break;
    case 11: logCDN(record); break;
    case 12: uploadLog(record); break;
    case 13: handleUsage(record); break;
    case 14: handleCount(record); break;
    case 15: handleCountWithCountDict(record, session->giftViewedCounts()); break;
    case 16: handleCountWithCountDict(record, session->giftPresentCounts()); break;
  }
}

void FWStatNormalStrategy::screenCountWithInfo(const fnd::Value& info) {
  auto session = lastNormalSession();
  if (!session || !info.isDict()) return;
  std::string name = items::textOrNumberOf(NSDictionaryTools::objectForSafeKey(info, "name")).value_or("");
  // The name is required, while the title further down is optional.
  if (name.empty()) return;
  fnd::Value time = NSDictionaryTools::objectForSafeKey(info, "time");
  fnd::Value counts = session->viewControllerCounts();
  countScreen(counts, name, time);
  std::string title = items::textOrNumberOf(NSDictionaryTools::objectForSafeKey(info, "title")).value_or("");
  // Name and title share one bucket. A visit of 5 seconds with the name "Home" and the title
  // "News" adds 5 seconds to both entries, so times summed over all keys exceed the real time.
  if (!title.empty()) countScreen(counts, title, time);
}

void FWStatNormalStrategy::imageFilterCountWithFilterName(const fnd::Value& name) {
  if (auto session = lastNormalSession()) handleCountWithCountDict(name, session->imageFilterCounts());
}

void FWStatNormalStrategy::audioFilterCountWithFilterName(const fnd::Value& name) {
  if (auto session = lastNormalSession()) handleCountWithCountDict(name, session->audioFilterCounts());
}

void FWStatNormalStrategy::weatherTemplateCountWithTemplateId(const fnd::Value& tid) {
  if (auto session = lastNormalSession()) handleCountWithCountDict(tid, session->weatherTemplateCounts());
}

void FWStatNormalStrategy::failedRequest(const fnd::Value& info) {
  auto session = lastNormalSession();
  if (!session || info.isNil()) return;
  fnd::Value list = session->failedRequests();
  // Used without a null test: the constructor and decoding both make sure this bucket is an array.
  fnd::Array* a = list.mutableArray();
  // Only the oldest entry goes: identical failures are common and must not all
  // vanish together.
  if (a->size() >= kMaxFailedRequests) a->erase(a->begin());
  a->push_back(info);
}

void FWStatNormalStrategy::logMultiMedia(const fnd::Value& info) {
  auto session = lastNormalSession();
  if (!session || !info.isDict()) return;
  // "image" and "wifi" give "image_wifi". A missing part becomes empty text, giving a key such as
  // "image_" that is none of the session's four, and the load is dropped.
  std::string key = items::textOrNumberOf(NSDictionaryTools::objectForSafeKey(info, "mediaType")).value_or("") + "_" +
                    items::textOrNumberOf(NSDictionaryTools::objectForSafeKey(info, "network")).value_or("");
  auto item = session->multiMediaRecord(key);
  if (!item) return;
  if (NSDictionaryTypes::boolValueForKey(info, "failed")) {
    item->addFailure(NSDictionaryTools::objectForSafeKey(info, "failedUrl"));
  } else {
    // A time given as text can read as infinity ("1e999").
    double seconds = NSDictionaryTypes::doubleValueForKey(info, "timeSpent");
    // The new total is tested as well, because two finite times can add up to more than a double
    // can hold.
    if (!std::isfinite(seconds) || !std::isfinite(item->totalTimeSpent() + seconds)) {
      leaveOutStatRecord(10, kStatNotFinite);
      return;
    }
    item->addSuccess(seconds);
  }
}

void FWStatNormalStrategy::logCDN(const fnd::Value& info) {
  if (auto session = lastNormalSession()) append(session->cdnLogs(), info);
}

void FWStatNormalStrategy::uploadLog(const fnd::Value& info) {
  if (auto session = lastNormalSession()) append(session->uploadLogs(), info);
}

void FWStatNormalStrategy::handleUsage(const fnd::Value& info) {
  auto session = lastNormalSession();
  if (!session || !info.isDict()) return;
  std::string type = items::textOrNumberOf(NSDictionaryTools::objectForSafeKey(info, "type")).value_or("");
  if (type.empty()) return;
  float size = NSDictionaryTypes::floatValueForKey(info, "size");
  double time = NSDictionaryTypes::doubleValueForKey(info, "time");
  fnd::Value usage = session->usageInfo();
  fnd::Dictionary* d = usage.mutableDict();
  fnd::Value* entry = d->find(type);
  // An entry that is not a dictionary counts as absent and is replaced.
  bool fresh = !entry || !entry->isDict();
  // Sizes add up in single precision, times in double. A size or time given
  // as text can read as infinity ("1e999"), and a sum can pass the largest
  // float: such a record is left out, as the session's file and upload could
  // not carry it.
  float sumSize = (fresh ? 0.0f : static_cast<float>((*entry)["size"].doubleValue())) + size;
  double sumTime = (fresh ? 0.0 : (*entry)["time"].doubleValue()) + time;
  // Both sums are tested before anything is stored, so a refused record leaves no new entry behind
  // and does not raise the count.
  if (!std::isfinite(sumSize) || !std::isfinite(sumTime)) {
    leaveOutStatRecord(13, kStatNotFinite);
    return;
  }
  if (fresh) {
    d->set(type, fnd::Value::dict({{"count", fnd::Value(0)}, {"size", fnd::Value(0.0f)}}));
    // The earlier pointer was null or pointed at the value just replaced, so the entry is looked
    // up again.
    entry = d->find(type);
  }
  fnd::Dictionary* e = entry->mutableDict();
  // Two records of one type with sizes 1.5 and 2 and times 1 and 3 leave count 2, size 3.5 and
  // time 4.
  e->set("count", fnd::Value(static_cast<long>(e->get("count").int64Value() + 1)));
  e->set("size", fnd::Value(sumSize));
  e->set("time", fnd::Value(sumTime));
}

void FWStatNormalStrategy::handleCount(const fnd::Value& name) {
  if (auto session = lastNormalSession()) handleCountWithCountDict(name, session->countInfo());
}

void FWStatNormalStrategy::handleCountWithCountDict(const fnd::Value& name, const fnd::Value& countDict) {
  std::string key = items::textOrNumberOf(name).value_or("");
  // An empty name given as text is counted under the empty key; a value of another kind that
  // yields no text is ignored.
  if (key.empty() && !name.isString()) return;
  // The const reference does not prevent the count: countUp takes its own fnd::Value, which shares
  // the dictionary held by the session.
  countUp(countDict, key);
}
