/*
 * Turns log calls into masked text records for FWStat. The level check comes first, then the
 * arguments are put into the format, the level and module are put in front, secrets are masked,
 * and the record is handed over on the main thread. The level is atomic and the module list has
 * its own mutex, so both can be set from any thread.
 */
#include "QVCore/VyCore/Core/LOG.h"

#include <cctype>

#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"

namespace {

constexpr int64_t kErrorLogRecordType = 9;

// Field names whose values never leave the process in the clear.
constexpr std::string_view kSecretNames[] = {
    "password", "client_secret", "access_token", "refresh_token", "refreshtoken", "WSAccessToken", "p"};
constexpr std::string_view kMask = "<redacted>";

// The cast matters: isalnum is undefined for negative values, which a plain char can hold for
// non-ASCII bytes.
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool isSecretName(std::string_view name) {
  for (std::string_view s : kSecretNames) {
    if (name == s) return true;
  }
  return false;
}

// Masks the value that follows a secret name at `valueStart`, up to the first
// character of `ends` (or the end of the text).
size_t maskUntil(std::string& out, std::string_view text, size_t valueStart, std::string_view ends) {
  size_t end = text.find_first_of(ends, valueStart);
  if (end == std::string_view::npos) end = text.size();
  // An empty value gets no mask, so "p=&x=1" comes out unchanged.
  if (end > valueStart) out += kMask;
  return end;
}

}  // namespace

std::shared_ptr<LOG> LOG::sharedLOG() {
  // Made once, thread-safe; lives for the process.
  static const std::shared_ptr<LOG> shared = std::make_shared<LOG>();
  return shared;
}

void LOG::errorMessageError(std::string_view module, std::string_view message, int32_t status) {
  if (!sharedLOG()->emits()) return;
  const uint32_t code = static_cast<uint32_t>(status);
  std::string chars;
  for (int i = 0; i < 4; ++i) {
    // For example, 0x64636261 gives "abcd" and 0x00006261 gives "ab", since the first zero byte
    // ends the loop. A status of 0 gives no characters.
    const char c = static_cast<char>((code >> (8 * i)) & 0xFF);  // memory order, least significant first
    if (c == '\0') break;
    chars.push_back(c);
  }
  error(module, "%@ [OSStatus: %d %08X %@]", message, status, code, chars);
}

void LOG::log(int64_t level, std::string_view module, std::string_view format, const fnd::FormatArg* args,
              size_t count) {
  sharedLOG()->logModuleFormatArguments(level, module, format, args, count);
}

void LOG::logModuleFormatArguments(int64_t level, std::string_view module, std::string_view format,
                                   const fnd::FormatArg* args, size_t count) {
  // Checked again because log() comes here without a check of its own.
  if (!emits()) return;
  const std::string message = fnd::formatArgs(format, args, count);
  // Masking runs on the finished line, so secrets that came in through an argument are covered
  // too.
  const fnd::Value record(redactSecrets(fnd::format("[%@] [%@] %@", levelName(level), std::string(module), message)));
  // The record is captured by value because the dispatched call may run after this method has
  // returned.
  auto forward = [record] { FWStat::getInstance()->addStatObjectForType(record, kErrorLogRecordType); };
  if (fnd::RunLoop::isMainThread()) {
    forward();
  } else {
    fnd::dispatchMain(forward);
  }
}

std::vector<std::string> LOG::logModules() const {
  std::lock_guard<std::mutex> lock(modulesMutex_);
  return logModules_;
}

void LOG::setLogModules(std::vector<std::string> modules) {
  std::lock_guard<std::mutex> lock(modulesMutex_);
  logModules_ = std::move(modules);
}

std::string LOG::levelName(int64_t level) {
  switch (level) {
    case kLevelError: return "Error";
    case kLevelWarn: return "Warn";
    case kLevelDebug: return "Debug";
    case kLevelInfo: return "INFO";
    default: return std::string();
  }
}

std::string LOG::redactSecrets(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    // Only the start of a word gets past this test, so names are compared as whole words: "top=5"
    // is read as "top", never as "p".
    if (!isNameChar(text[i]) || (i > 0 && isNameChar(text[i - 1]))) {
      out.push_back(text[i++]);
      continue;
    }
    size_t nameEnd = i;
    while (nameEnd < text.size() && isNameChar(text[nameEnd])) ++nameEnd;
    const std::string_view name = text.substr(i, nameEnd - i);
    out.append(name);
    i = nameEnd;
    if (!isSecretName(name)) continue;
    const bool quoted = i < text.size() && text[i] == '"';
    size_t j = quoted ? i + 1 : i;
    while (j < text.size() && text[j] == ' ') ++j;
    // No separator means this is not a field. i still stands right after the name, so the quote or
    // spaces that j skipped are copied by the loop.
    if (j >= text.size() || (text[j] != '=' && text[j] != ':')) continue;
    ++j;
    while (j < text.size() && text[j] == ' ') ++j;
    out.append(text.substr(i, j - i));
    if (j < text.size() && text[j] == '"') {
      out.push_back('"');
      i = maskUntil(out, text, j + 1, "\"");
    } else {
      // With "password=abc&x=1" the mask replaces "abc" and i stops at the "&", which the loop
      // then copies, giving "password=<redacted>&x=1".
      i = maskUntil(out, text, j, "&;, \n\t\"}");
    }
  }
  return out;
}

// Restores the values a new LOG starts with; keep the level in step with the initialiser of
// logLevel_.
RUXI_RESET_HOOK(LOGSettings, 0) {
  LOG::sharedLOG()->setLogLevel(LOG::kLevelInfo);
  LOG::sharedLOG()->setLogModules({});
}
