/*
 * Keeps server replies and resource bodies as files, in two folders under one numbered cache
 * folder. An entry is a body file named by the hash of its URL plus a ".headers" file beside it.
 * API replies are stored as trees and must read back as dictionaries; resources are raw bytes
 * checked against a recorded length. Entries that fail these checks are removed and read as
 * misses. One recursive lock guards the paths and the file work, and clearing everything moves on
 * to the next folder number before the old folder is deleted.
 */
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/KeyedArchive.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Image.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSFileManager+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyNetwork.h"

namespace {

// Applies to images whose reply headers do not name exactly "image/png".
constexpr double kJPEGQuality = 0.98;

// Cache files can be fetched again: written atomically but never flushed to
// disk. A tree (a property list or a keyed archive) that a crash left short
// does not parse and reads as a miss; a resource body is checked against the
// length its headers file, written after it, records.
constexpr const char* kResourceLengthKey = "X-WSDownloadCache-Length";

// A tree that a property list can carry is written as one; anything else (a
// JSON null inside a reply) in the keyed-archive form, which reads back equal.
void writeTree(const std::string& path, const fnd::Value& tree) {
  // A nil tree writes nothing, so a file already at the path stays as it is.
  if (tree.isNil()) return;
  auto bytes = fnd::isPropertyListValue(tree) ? fnd::writePropertyList(tree) : fnd::archivedData(tree);
  if (bytes) fnd::FileManager::writeFileWithoutFlush(path, *bytes);
}

// A resource body, then its headers with the body's length.
void writeResource(const std::string& path, const std::string& headersPath, const fnd::Bytes& body,
                   const fnd::Value& headers) {
  // If the body cannot be written, the headers are left alone, so no new length is recorded for a
  // body that was not stored.
  if (!fnd::FileManager::writeFileWithoutFlush(path, body)) return;
  fnd::Dictionary kept = headers.dictPtr() ? *headers.dictPtr() : fnd::Dictionary();
  // For a body of 1200 bytes the headers record 1200; a later read that finds 700 bytes treats the
  // entry as torn.
  kept.set(kResourceLengthKey, fnd::Value(static_cast<int64_t>(body.size())));
  writeTree(headersPath, fnd::Value(std::move(kept)));
}

// Reply headers as the cache keeps them: never a "Set-Cookie" (in any case),
// which would put the session token in a readable cache file.
fnd::Value storableHeaders(const fnd::Value& headers) {
  const fnd::Dictionary* fields = headers.dictPtr();
  if (!fields) return headers;
  fnd::Dictionary kept = *fields;
  for (const auto& name : fields->keys()) {
    // The length key is dropped too, so a reply field of that name cannot pass for the count;
    // writeResource adds its own afterwards.
    if (fnd::toLower(name) == "set-cookie" || name == kResourceLengthKey) kept.remove(name);
  }
  return fnd::Value(std::move(kept));
}

// Property list, keyed archive, or a JSON file seeded from the bundle (the file is read once).
fnd::Value readTree(const std::string& path) {
  auto bytes = fnd::FileManager::readFile(path);
  if (!bytes) return {};
  // The formats are tried in turn, property list first because writeTree prefers it. A nil result
  // means the bytes were not in that format, and JSON is the last resort.
  fnd::Value v = fnd::readPropertyList(*bytes);
  if (!v.isNil()) return v;
  v = fnd::unarchiveData(*bytes);
  if (!v.isNil()) return v;
  return fnd::parseJson(*bytes);
}

// The body does not have the length its headers file records (a torn entry).
// Entries without a recorded length (seeds, older entries) are taken as whole.
bool isTornResource(const std::string& headersPath, size_t bodySize) {
  if (!fnd::FileManager::fileExists(headersPath)) return false;
  fnd::Value headers = readTree(headersPath);
  // A headers file that exists but does not read as a dictionary makes the whole entry count as
  // torn, since its length cannot be checked.
  if (!headers.isDict()) return true;
  const fnd::Value& length = headers[kResourceLengthKey];
  if (length.isNil()) return false;
  return !length.isNumber() || length.int64Value() != static_cast<int64_t>(bodySize);
}

}  // namespace

WSDownloadCache::WSDownloadCache() { reset(); }

void WSDownloadCache::reset() {
  // The lock is recursive because methods that hold it call others that take it again, as
  // clearAllCache does with reset.
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  // With index 3 the folder is "QVCache3" under the caches path, holding "QVAPI" and "QVResource".
  // The paths are fixed here, so a changed index has no effect until the next reset.
  storagePath_ = fnd::appendPathComponent(fnd::AppHome::cachesPath(), fnd::format("%@%ld", "QVCache", storageIndex()));
  storagePathAPI_ = fnd::appendPathComponent(storagePath_, "QVAPI");
  storagePathResource_ = fnd::appendPathComponent(storagePath_, "QVResource");
  NSFileManagerTools::touchDirectoryAtPath(storagePathAPI_);
  NSFileManagerTools::touchDirectoryAtPath(storagePathResource_);
}

int64_t WSDownloadCache::storageIndex() const { return fnd::UserDefaults::standard().integerForKey(kStorageIndexKey); }

void WSDownloadCache::setStorageIndex(int64_t index) {
  auto& defaults = fnd::UserDefaults::standard();
  // The index wraps to stay below 100: clearing at 99 asks for 100, which is stored as 0, and
  // "QVCache0" is used again.
  defaults.setObject(fnd::Value(static_cast<long>(index % 100)), kStorageIndexKey);
  defaults.synchronize();
}

std::string WSDownloadCache::storagePath() const {
  // The string is copied under the lock, because reset may replace it from another thread.
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  return storagePath_;
}

std::string WSDownloadCache::storagePathAPI() const {
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  return storagePathAPI_;
}

std::string WSDownloadCache::storagePathResource() const {
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  return storagePathResource_;
}

std::string WSDownloadCache::folderFor(bool resource) const {
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  return resource ? storagePathResource_ : storagePathAPI_;
}

std::string WSDownloadCache::cachePathWithUrlResource(const std::string& url, bool resource) const {
  // The hash covers the URL text as given, so two spellings of one address, such as a different
  // parameter order, are separate entries.
  return fnd::appendPathComponent(folderFor(resource), NSStringVyNetwork::md5String(url));
}

std::string WSDownloadCache::cacheHeaderPathWithUrlResource(const std::string& url, bool resource) const {
  return cachePathWithUrlResource(url, resource) + ".headers";
}

bool WSDownloadCache::cacheDidExistWithUrlResource(const std::string& url, bool resource) const {
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  return fnd::FileManager::fileExists(cachePathWithUrlResource(url, resource));
}

void WSDownloadCache::removeCacheForUrlResource(const std::string& url, bool resource) {
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  fnd::FileManager::removeItem(cacheHeaderPathWithUrlResource(url, resource));
  fnd::FileManager::removeItem(cachePathWithUrlResource(url, resource));
}

// ---- API entries ----

void WSDownloadCache::saveInfoHeadersForUrl(const fnd::Value& info, const fnd::Value& headers, const std::string& url) {
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  // No length is recorded for API entries: a tree cut short fails to parse, which resultForUrl
  // already treats as a miss.
  writeTree(cacheHeaderPathWithUrlResource(url, false), storableHeaders(headers));
  writeTree(cachePathWithUrlResource(url, false), info);
}

fnd::Value WSDownloadCache::resultForUrl(const std::string& url) {
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  const std::string path = cachePathWithUrlResource(url, false);
  if (!fnd::FileManager::fileExists(path)) return {};
  fnd::Value result = readTree(path);
  // Only a dictionary counts as a result. Anything else is deleted along with its headers, so the
  // same unusable file is not parsed again on the next call.
  if (!result.isDict()) {
    removeCacheForUrlResource(url, false);
    return {};
  }
  return result;
}

fnd::Value WSDownloadCache::headersForUrl(const std::string& url) {
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  fnd::Value headers = readTree(cacheHeaderPathWithUrlResource(url, false));
  // Filtered on the way out as well, so a stored file that does hold such a field does not pass it
  // on.
  return headers.isDict() ? storableHeaders(headers) : fnd::Value();
}

// ---- Resource entries ----

void WSDownloadCache::saveImageHeadersForUrl(const std::shared_ptr<ui::Image>& image, const fnd::Value& headers,
                                             const std::string& url) {
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  const fnd::Value type = NSDictionaryTools::objectForSafeKey(headers, "Content-Type");
  const bool png = type.isString() && type.string() == "image/png";
  // Without an image only the headers are stored. They carry no length, so a body already in the
  // folder is taken as whole from then on.
  if (!image) {
    writeTree(cacheHeaderPathWithUrlResource(url, true), storableHeaders(headers));
    return;
  }
  fnd::Bytes bytes = png ? image->pngData() : image->jpegData(kJPEGQuality);
  // An empty result means the image could not be encoded; the headers are kept, as in the case
  // without an image.
  if (bytes.empty()) {
    writeTree(cacheHeaderPathWithUrlResource(url, true), storableHeaders(headers));
    return;
  }
  writeResource(cachePathWithUrlResource(url, true), cacheHeaderPathWithUrlResource(url, true), bytes,
                storableHeaders(headers));
}

std::shared_ptr<ui::Image> WSDownloadCache::imageWithUrl(const std::string& url) {
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  auto bytes = fnd::FileManager::readFile(cachePathWithUrlResource(url, true));
  if (!bytes) return nullptr;
  // Checked before decoding, because a body that was cut short may still decode to a partial
  // picture.
  if (isTornResource(cacheHeaderPathWithUrlResource(url, true), bytes->size())) {
    removeCacheForUrlResource(url, true);
    return nullptr;
  }
  auto image = ui::Image::fromData(*bytes);
  // Bytes that do not decode would fail in the same way on each read, so the entry is removed.
  if (!image) removeCacheForUrlResource(url, true);
  return image;
}

void WSDownloadCache::saveDataHeadersForUrl(const std::optional<fnd::Bytes>& data, const fnd::Value& headers,
                                            const std::string& url) {
  // Absent data stores nothing, not even the headers. An empty body is still data and is stored
  // with length 0.
  if (!data) return;
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  writeResource(cachePathWithUrlResource(url, true), cacheHeaderPathWithUrlResource(url, true), *data,
                storableHeaders(headers));
}

std::optional<fnd::Bytes> WSDownloadCache::dataWithUrl(const std::string& url) {
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  auto bytes = fnd::FileManager::readFile(cachePathWithUrlResource(url, true));
  if (!bytes || isTornResource(cacheHeaderPathWithUrlResource(url, true), bytes->size())) {
    // This also runs when the body is missing, which clears away a headers file left without one.
    removeCacheForUrlResource(url, true);
    return std::nullopt;
  }
  return bytes;
}

void WSDownloadCache::moveItemsFromLocalForUrlResource(const std::string& url, bool resource) {
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  const std::string target = cachePathWithUrlResource(url, resource);
  // An entry already in the cache wins over the bundled copy.
  if (fnd::FileManager::fileExists(target)) return;
  std::string name;
  std::string type;
  if (resource) {
    auto parsed = fnd::URL::parse(url);
    if (!parsed) return;
    std::string path = parsed->path();
    if (fnd::hasPrefix(path, "/")) path = path.substr(1);
    type = fnd::pathExtension(path);
    name = fnd::deletingPathExtension(path);
  } else {
    // An API seed is looked up in the bundle as the URL's hash with the extension "json"; readTree
    // accepts it through its JSON step.
    name = NSStringVyNetwork::md5String(url);
    type = "json";
  }
  if (name.empty()) return;
  // The bundle answers "" for absolute names and names holding "..".
  const std::string source = fnd::Bundle::main().pathForResource(name, type);
  if (source.empty()) return;
  // Only the body is copied. With no headers file beside it, isTornResource takes the seed as
  // whole.
  fnd::FileManager::copyItem(source, target);
}

void WSDownloadCache::clearAllCache() {
  std::string old;
  {
    std::lock_guard<std::recursive_mutex> hold(accessLock_);
    // The old path must be copied before reset replaces it, and the index must be raised before
    // reset reads it.
    old = storagePath_;
    setStorageIndex(storageIndex() + 1);
    reset();
  }
  // Deleting may take long, so it runs on a low-priority queue without the lock. Going from index
  // 4 to 5, "QVCache4" is removed while new entries already go to "QVCache5".
  fnd::globalQueue(fnd::QueuePriority::Low).async([old] { fnd::FileManager::removeItem(old); });
}

void WSDownloadCache::removeAllNonResourceCache() {
  std::lock_guard<std::recursive_mutex> hold(accessLock_);
  fnd::FileManager::removeItem(storagePathAPI_);
  // The index has not changed, so this recreates the API folder at the same path and leaves the
  // resource folder's contents in place.
  reset();
}

RUXI_STATELESS(WSDownloadCache,
               "its folders follow the app home, which a test makes after the hooks run: a "
               "test that uses the cache calls reset() once its home exists");
