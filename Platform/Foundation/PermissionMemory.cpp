/*
 * Keeps permission answers in one JSON file that is read afresh on each call, with no copy held in
 * memory. Both recall and remember go through readAnswers under one process-wide mutex, and
 * remember rewrites the whole object with the one entry changed.
 */
#include "Platform/Foundation/PermissionMemory.h"

#include <cstdio>
#include <mutex>

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Value.h"

namespace fnd {

namespace {

std::mutex& memoryLock() {
  static std::mutex lock;
  return lock;
}

// The kept answers; an empty object when the file is missing or unreadable.
Dictionary readAnswers(const std::string& path) {
  auto bytes = FileManager::readFile(path);
  if (!bytes) return {};
  Value parsed = parseJson(*bytes);
  if (!parsed.isDict()) {
    // An empty file is treated as no answers without a message; other content that is not an
    // object is reported.
    if (!bytes->empty()) std::fprintf(stderr, "%s: not a JSON object; permissions will be asked again\n", path.c_str());
    return {};
  }
  return *parsed.dictPtr();
}

}  // namespace

std::string PermissionMemory::path() { return AppHome::libraryPath() + "/Permissions.json"; }

std::optional<std::string> PermissionMemory::recall(const std::string& permission) {
  std::lock_guard<std::mutex> hold(memoryLock());
  Dictionary answers = readAnswers(path());
  const Value answer = answers.get(permission);
  if (!answer.isString()) return std::nullopt;
  const std::string& word = answer.string();
  // A word outside the three known ones counts as no answer.
  if (word != kAllowed && word != kDenied && word != kRestricted) return std::nullopt;
  return word;
}

bool PermissionMemory::remember(const std::string& permission, const std::string& answer) {
  // Held from the read to the write; otherwise two threads could each read the old object and the
  // later write would drop the other's answer.
  std::lock_guard<std::mutex> hold(memoryLock());
  const std::string file = path();
  Dictionary answers = readAnswers(file);
  // An unchanged answer needs no write.
  if (answers.get(permission) == Value(answer)) return true;
  answers.set(permission, Value(answer));
  auto text = writeJsonPretty(Value(std::move(answers)));
  ErrorRef error;
  if (!text || !FileManager::writeFile(file, *text, true, &error)) {
    std::fprintf(stderr, "%s: the %s answer could not be kept%s%s\n", file.c_str(), permission.c_str(),
                 error ? ": " : "", error ? error->localizedDescription().c_str() : "");
    return false;
  }
  return true;
}

}  // namespace fnd
