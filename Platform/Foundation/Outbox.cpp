/*
 * Saves each handoff as one JSON record plus one file per non-empty attachment, all sharing a name
 * stem. Outbox::write resolves the folder, builds an unused stem from the UTC time, a sequence
 * number, the target and the kind, then writes the attachments and finally the JSON that names
 * them. If a step fails, the attachments already written are removed. The folder setting and the
 * sequence number live in one process-wide state behind a mutex, which is held only for short
 * reads and updates and not during file work.
 */
#include "Platform/Foundation/Outbox.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <mutex>

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/ResetHooks.h"

namespace fnd {

namespace {

struct OutboxState {
  std::mutex mutex;
  std::string folder;
  // Numbers the handoffs of this process, so two in one second keep their order.
  uint64_t sequence = 0;
};

// A function-local static is built on first use, and C++ makes that construction happen once even
// when threads race.
OutboxState& outboxState() {
  static OutboxState state;
  return state;
}

bool startsWith(const Bytes& data, std::initializer_list<uint8_t> prefix, size_t at = 0) {
  if (data.size() < at + prefix.size()) return false;
  size_t i = at;
  for (uint8_t b : prefix)
    if (data[i++] != b) return false;
  return true;
}

// The file extension the bytes' own signature names.
const char* extensionOf(const Bytes& data) {
  if (startsWith(data, {0xFF, 0xD8, 0xFF})) return "jpg";
  if (startsWith(data, {0x89, 'P', 'N', 'G'})) return "png";
  if (startsWith(data, {'G', 'I', 'F', '8'})) return "gif";
  // RIFF is a container shared by other formats, so the form type at byte 8, after the 4-byte
  // length, must also say WEBP.
  if (startsWith(data, {'R', 'I', 'F', 'F'}) && startsWith(data, {'W', 'E', 'B', 'P'}, 8)) return "webp";
  return "bin";
}

// UTC time as "yyyyMMdd-HHmmss" (names) and ISO 8601 (the record).
std::string utc(double seconds, const char* pattern) {
  // Floor rather than truncation, so -0.5 becomes -1 and not 0.
  const std::time_t t = static_cast<std::time_t>(std::floor(seconds));
  std::tm parts{};
  gmtime_r(&t, &parts);
  char text[32];
  if (std::strftime(text, sizeof text, pattern, &parts) == 0) return "0";
  return text;
}

// Letters, digits and '-' only: the target and kind go into a file name.
std::string nameSafe(const std::string& word) {
  // Works byte by byte: "a/b c" gives "a_b_c", and a two-byte UTF-8 letter gives "__". With no
  // slash or dot left, a word cannot lead out of the folder.
  std::string out;
  for (char c : word) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    out += plain ? c : '_';
  }
  return out.empty() ? "_" : out;
}

}  // namespace

std::string Outbox::folder() {
  {
    std::lock_guard<std::mutex> hold(outboxState().mutex);
    if (!outboxState().folder.empty()) return outboxState().folder;
  }
  // Reached with the mutex released, so AppHome is not called under it.
  return AppHome::root() + "/Outbox";
}

void Outbox::setFolder(const std::string& path) {
  std::lock_guard<std::mutex> hold(outboxState().mutex);
  outboxState().folder = path;
}

bool Outbox::write(const std::string& target, const std::string& kind, Dictionary fields,
                   const std::vector<Attachment>& attachments, std::string* path, ErrorRef* error) {
  const std::string dir = folder();
  if (!FileManager::createDirectory(dir, true, error)) return false;
  if (!FileManager::isDirectory(dir)) {
    if (error) *error = FileManager::posixError(ENOTDIR, dir);
    return false;
  }
  // Taken once, so the file name and the record's "time" agree even if the loop below repeats.
  const double time = now();
  // A name no handoff has taken yet, this process's or another's.
  std::string stem;
  for (;;) {
    uint64_t n = 0;
    {
      // The lock ends before the file check; std::mutex is not recursive, so folder() must not be
      // called while it is held.
      std::lock_guard<std::mutex> hold(outboxState().mutex);
      n = ++outboxState().sequence;
    }
    char number[24];
    std::snprintf(number, sizeof number, "%06llu", static_cast<unsigned long long>(n));
    stem = utc(time, "%Y%m%d-%H%M%S") + "-" + number + "-" + nameSafe(target) + "-" + nameSafe(kind);
    if (!FileManager::fileExists(dir + "/" + stem + ".json")) break;
  }

  Dictionary record{{"target", Value(target)}, {"kind", Value(kind)}, {"time", Value(utc(time, "%Y-%m-%dT%H:%M:%SZ"))}};
  for (const auto& [key, value] : fields) record.set(key, value);
  std::vector<std::string> written;
  auto undo = [&written] {
    for (const auto& file : written) FileManager::removeItem(file);
  };
  for (const Attachment& attachment : attachments) {
    if (attachment.data.empty()) continue;
    const std::string name = stem + "-" + nameSafe(attachment.field) + "." + extensionOf(attachment.data);
    if (!FileManager::writeFile(dir + "/" + name, attachment.data, true, error)) {
      undo();
      return false;
    }
    // Listed only after a successful write, so undo removes just the files this call has written.
    written.push_back(dir + "/" + name);
    record.set(attachment.field, Value(name));
  }
  const std::optional<std::string> json = writeJsonPretty(Value(std::move(record)));
  const std::string file = dir + "/" + stem + ".json";
  if (!json) {
    undo();
    if (error) *error = FileManager::posixError(EINVAL, file);
    return false;
  }
  if (!FileManager::writeFile(file, *json + "\n", true, error)) {
    undo();
    return false;
  }
  if (path) *path = file;
  return true;
}

}  // namespace fnd

RUXI_RESET_HOOK(OutboxFolder, 0) { fnd::Outbox::setFolder(""); }
