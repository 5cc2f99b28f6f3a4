/*
 * Fills a sound choice from a server dictionary or from an archive, writes the archive, copies one
 * choice onto another and repairs stored paths after the home folder has moved. The server and the
 * archive use different keys for the same fields ("audio" and "AudioUrl", "type" and
 * "AudioFilterType"), so the two readers cannot stand in for each other. Encoding writes remote
 * results and library ids whatever the type is, and decoding then drops those that do not fit the
 * type. The path repair works on a filled item and writes the archive again only when a path was
 * changed.
 */
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"

#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterProvider.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Localization.h"

namespace {

using OptString = QVFilterItem::OptString;

// A nil string writes no key, and audioCodedString reads a missing key back as nil, so nil
// survives the round trip while an empty string stays empty.
void setAudioCodedString(fnd::Dictionary& coder, const char* key, const OptString& v) {
  if (v) coder.set(key, *v);
}

OptString audioCodedString(const fnd::Dictionary& coder, const char* key) {
  const std::string* s = coder.get(key).stringPtr();
  return s ? OptString(*s) : std::nullopt;
}

// A missing key or a value that is not an integer reads as 0, so a damaged archive still decodes.
int64_t audioCodedInteger(const fnd::Dictionary& coder, const char* key) {
  const fnd::Value& v = coder.get(key);
  return v.isInteger() ? v.int64Value() : 0;
}

bool fileExistsAt(const OptString& path) { return path && !path->empty() && fnd::FileManager::fileExists(*path); }

// The part of an absolute path after its last "/<folder>/" component, moved
// under root; nil when the path has no such component.
OptString rerootedPath(const std::string& path, const std::string& folder, const std::string& root) {
  // The slashes on both sides make only whole components match: "/x/MyDocuments/a" has no
  // "Documents" folder. The last match is used when the folder occurs twice.
  const std::string marker = "/" + folder + "/";
  const size_t at = path.rfind(marker);
  if (at == std::string::npos) return std::nullopt;
  // With folder "Documents" and root "/new/Documents", "/old/Documents/audio/a.caf" matches at 4;
  // skipping the 11 characters of the marker leaves "audio/a.caf", giving
  // "/new/Documents/audio/a.caf".
  return root + "/" + path.substr(at + marker.size());
}

// The slash after the prefix is required, so "/a/Documents2/x" is not inside "/a/Documents". The
// strict size test keeps that index in range and also means the folder itself does not count.
bool beginsWithFolder(const std::string& path, const std::string& folder) {
  return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

}  // namespace

QVAudioFilterItem::QVAudioFilterItem(OptString filterName, OptString imageName, uint64_t selectionStyle,
                                     OptString selector, uint64_t filterType)
    : QVFilterItem(std::move(filterName), std::move(imageName), selectionStyle, std::move(selector)),
      filterType_(filterType) {}

// Anything but a dictionary still gives an item, with the placeholder image set and the other
// fields left at their defaults.
std::shared_ptr<QVAudioFilterItem> QVAudioFilterItem::initWithDict(const fnd::Value& dict) {
  auto item = std::make_shared<QVAudioFilterItem>();
  const fnd::Dictionary* d = dict.dictPtr();
  if (d) {
    item->audioTitle_ = items::stringForKey(*d, "AudioTitle");
    item->audioDuration_ = items::doubleForKey(*d, "AudioDuration");
    item->setBtnImageUrl(items::stringForKey(*d, "btnImage"));
    item->setBtnText(items::stringForKey(*d, "btnText"));
    item->audioUrl_ = items::stringForKey(*d, "audio");
    // The type constants lie just below the int64 maximum, so they pass through the signed read
    // and this cast unchanged.
    item->filterType_ = static_cast<uint64_t>(items::int64ForKey(*d, "type"));
    // A missing or mistyped list leaves the people empty. The people come from the shared factory,
    // which ties this method to the main thread.
    const fnd::Value& atUsers = d->get("atUsers");
    if (atUsers.isArray()) item->atPersonItems_ = personItemsArrayFromAtUserArray(atUsers);
    if (const fnd::Array* tags = items::arrayForKey(*d, "tags")) item->tags_ = fnd::Value(*tags);
    item->setFilterId(items::idForKey(*d, "id"));
    item->failedMessage_ = items::stringForKey(*d, "message");
    item->extraParam_ = items::stringForKey(*d, "extraParam");
    item->loadingTip_ = items::stringForKey(*d, "loadingTip");
    item->maxLength_ = static_cast<uint64_t>(items::int64ForKey(*d, "maxLength"));
    item->maxLengthTip_ = items::stringForKey(*d, "maxLengthTip");
    item->audioType_ = static_cast<uint64_t>(items::int64ForKey(*d, "AudioType"));
  }
  item->setBtnPlaceholderImageName(std::string("filter_default"));
  // Must follow the reading of btnText, since the file is looked up under that name; without a
  // name there is no path.
  item->localFilterPath_ =
      item->btnText() ? QVAudioFilterProvider::localPathForDownloadableBuildinFilterWithFilterName(*item->btnText())
                      : std::nullopt;
  return item;
}

std::string QVAudioFilterItem::failedMessage() const {
  // The dereference below relies on isBlank being true for nil as well as for blank text.
  if (items::isBlank(failedMessage_)) return fnd::localizedString("哎呀, 变声失败啦\n请稍后重试");
  return *failedMessage_;
}

// These keys are the stored format and must match initWithCoder letter for letter, "AtPerons"
// included; correcting one side alone would lose the field. audioTouched_ and
// remoteFilteredResultSucceed_ are not written, because decoding sets them itself.
void QVAudioFilterItem::encodeWithCoder(fnd::Dictionary& coder) const {
  QVFilterItem::encodeWithCoder(coder);
  coder.set("AudioType", static_cast<int64_t>(audioType_));
  setAudioCodedString(coder, "AudioTitle", audioTitle_);
  coder.set("AudioDuration", audioDuration_);
  setAudioCodedString(coder, "AudioUrl", audioUrl_);
  if (tags_.isArray()) coder.set("Tags", tags_);
  // People are stored as their raw dictionaries, from which decoding builds new objects.
  coder.set("AtPerons", fnd::Value(rawPersonArrayFromPersonItemArray(atPersonItems_)));
  coder.set("AudioFilterType", static_cast<int64_t>(filterType_));
  setAudioCodedString(coder, "AudioId", filterId());
  setAudioCodedString(coder, "ExtraParam", extraParam_);
  setAudioCodedString(coder, "LoadingTip", loadingTip_);
  coder.set("MaxLength", static_cast<int64_t>(maxLength_));
  setAudioCodedString(coder, "MaxLengthTip", maxLengthTip_);
  // The text as read, so a restored choice always has one.
  coder.set("Message", failedMessage());
  setAudioCodedString(coder, "CustomFilteredAudioId", customFilteredAudioId_);
  setAudioCodedString(coder, "LocalFilterPath", localFilterPath_);
  setAudioCodedString(coder, "LocalFilteredAudioPath", localFilteredAudioPath_);
  setAudioCodedString(coder, "LocalOriginalAudioPath", localOriginalAudioPath_);
  setAudioCodedString(coder, "Artist", artist_);
  setAudioCodedString(coder, "RemoteFilteredAudioId", remoteFilteredAudioId_);
  coder.set("RemoteFilteredAudioLength", remoteFilteredAudioLength_);
  setAudioCodedString(coder, "RemoteFilteredAudioUrl", remoteFilteredAudioUrl_);
}

void QVAudioFilterItem::initWithCoder(const fnd::Dictionary& coder) {
  QVFilterItem::initWithCoder(coder);
  audioType_ = static_cast<uint64_t>(audioCodedInteger(coder, "AudioType"));
  audioTitle_ = audioCodedString(coder, "AudioTitle");
  const fnd::Value& duration = coder.get("AudioDuration");
  audioDuration_ = duration.isNumber() ? duration.doubleValue() : 0;
  audioUrl_ = audioCodedString(coder, "AudioUrl");
  // A value that is not an array resets the tags, so nothing from before the decoding remains.
  tags_ = coder.get("Tags").isArray() ? coder.get("Tags") : fnd::Value();
  // Cleared first because the loop below appends; decoding into an item already in use would
  // otherwise mix both lists.
  atPersonItems_.clear();
  // People are rebuilt without the identity map: a restored choice may be read
  // off the main thread.
  if (const fnd::Array* people = coder.get("AtPerons").arrayPtr()) {
    for (const fnd::Value& p : *people) {
      if (!p.isDict()) continue;
      auto person = QVRawItem::createWithDict<QVPersonItem>(p);
      if (person) atPersonItems_.push_back(std::move(person));
    }
  }
  // Has to be read before the clean-up at the end of this method, which decides by type what to
  // keep.
  filterType_ = static_cast<uint64_t>(audioCodedInteger(coder, "AudioFilterType"));
  setFilterId(audioCodedString(coder, "AudioId"));
  extraParam_ = audioCodedString(coder, "ExtraParam");
  loadingTip_ = audioCodedString(coder, "LoadingTip");
  maxLength_ = static_cast<uint64_t>(audioCodedInteger(coder, "MaxLength"));
  maxLengthTip_ = audioCodedString(coder, "MaxLengthTip");
  failedMessage_ = audioCodedString(coder, "Message");
  customFilteredAudioId_ = audioCodedString(coder, "CustomFilteredAudioId");
  localFilterPath_ = audioCodedString(coder, "LocalFilterPath");
  localFilteredAudioPath_ = audioCodedString(coder, "LocalFilteredAudioPath");
  localOriginalAudioPath_ = audioCodedString(coder, "LocalOriginalAudioPath");
  artist_ = audioCodedString(coder, "Artist");
  remoteFilteredAudioId_ = audioCodedString(coder, "RemoteFilteredAudioId");
  remoteFilteredAudioLength_ = audioCodedInteger(coder, "RemoteFilteredAudioLength");
  remoteFilteredAudioUrl_ = audioCodedString(coder, "RemoteFilteredAudioUrl");

  audioTouched_ = true;
  // An archived voice effect may carry a remote id from an earlier result. It is dropped here, so
  // remoteFiltereAudioAvaliable() answers false after a restore and the old result is not reused.
  if (filterType_ == kQVAudioFilterTypeRemoteMusic) {
    // Set even when no id was archived; remoteFiltereAudioAvaliable() checks the id separately.
    remoteFilteredResultSucceed_ = true;
  } else {
    remoteFilteredResultSucceed_ = false;
    remoteFilteredAudioUrl_.reset();
    remoteFilteredAudioId_.reset();
    remoteFilteredAudioLength_ = 0;
  }
  // Runs for remote music too, which keeps its remote id but loses the library id.
  if (filterType_ != kQVAudioFilterTypeCustomMix && filterType_ != kQVAudioFilterTypeLocalMusic) {
    customFilteredAudioId_.reset();
  }
}

void QVAudioFilterItem::copyValueFrom(const QVFilterItem& other) {
  // The base fields are copied even when other is not an audio choice; the cast below then ends
  // the copy without touching the audio fields.
  QVFilterItem::copyValueFrom(other);
  const auto* o = dynamic_cast<const QVAudioFilterItem*>(&other);
  if (!o) return;
  audioType_ = o->audioType_;
  audioTitle_ = o->audioTitle_;
  audioDuration_ = o->audioDuration_;
  audioUrl_ = o->audioUrl_;
  tags_ = o->tags_;
  // Copies the pointers, not the people: both items share the same person objects afterwards.
  atPersonItems_ = o->atPersonItems_;
  filterType_ = o->filterType_;
  extraParam_ = o->extraParam_;
  loadingTip_ = o->loadingTip_;
  maxLength_ = o->maxLength_;
  maxLengthTip_ = o->maxLengthTip_;
  // Copies the stored text rather than the result of failedMessage(), so a nil message stays nil
  // and still reads as the default text.
  failedMessage_ = o->failedMessage_;
  customFilteredAudioId_ = o->customFilteredAudioId_;
  localFilterPath_ = o->localFilterPath_;
  localOriginalAudioPath_ = o->localOriginalAudioPath_;
  localFilteredAudioPath_ = o->localFilteredAudioPath_;
  audioTouched_ = o->audioTouched_;
  remoteFilteredAudioId_ = o->remoteFilteredAudioId_;
  remoteFilteredAudioLength_ = o->remoteFilteredAudioLength_;
  remoteFilteredAudioUrl_ = o->remoteFilteredAudioUrl_;
  remoteFilteredResultSucceed_ = o->remoteFilteredResultSucceed_;
}

bool QVAudioFilterItem::localFilterAvaliable() const { return fileExistsAt(localFilterPath_); }
bool QVAudioFilterItem::localFilteredAudioAvaliable() const { return fileExistsAt(localFilteredAudioPath_); }
// Both parts are needed: the flag alone may be true without an id, as after restoring remote
// music.
bool QVAudioFilterItem::remoteFiltereAudioAvaliable() const {
  return remoteFilteredResultSucceed_ && !items::isEmpty(remoteFilteredAudioId_);
}
bool QVAudioFilterItem::isMusicFilterType() const {
  return filterType_ == kQVAudioFilterTypeLocalMusic || filterType_ == kQVAudioFilterTypeRemoteMusic;
}

std::vector<std::shared_ptr<QVPersonTickItem>> QVAudioFilterItem::mentionedPersonTickItems() const {
  std::vector<std::shared_ptr<QVPersonTickItem>> ticks;
  for (const auto& person : atPersonItems_)
    if (person) ticks.push_back(QVPersonTickItem::initWithPersonItem(*person));
  return ticks;
}

// Keeps the order of the list and skips entries that are not dictionaries or give no person, so
// the result may be shorter than the input. Repeated people are not filtered out.
std::vector<std::shared_ptr<QVPersonItem>> QVAudioFilterItem::personItemsArrayFromAtUserArray(const fnd::Value& array) {
  std::vector<std::shared_ptr<QVPersonItem>> out;
  const fnd::Array* list = array.arrayPtr();
  if (!list) return out;
  for (const fnd::Value& entry : *list) {
    if (!entry.isDict()) continue;
    auto person = QVPersonItemFactory::getInstance()->personItemWithInfo(entry);
    if (person) out.push_back(std::move(person));
  }
  return out;
}

// The counterpart used for archiving: empty pointers are skipped, so they leave no gap in the
// stored list.
fnd::Array QVAudioFilterItem::rawPersonArrayFromPersonItemArray(
    const std::vector<std::shared_ptr<QVPersonItem>>& people) {
  fnd::Array out;
  for (const auto& person : people) {
    if (person) out.push_back(fnd::Value(person->rawDictionary()));
  }
  return out;
}

bool QVAudioFilterItem::updateCacheFilterPathsWithFilterItemPath(const std::string& filterItemPath) {
  const std::string documents = fnd::AppHome::documentsPath();
  const std::string caches = fnd::AppHome::cachesPath();
  bool changed = false;
  auto rerootOntoDocuments = [&](OptString& path) {
    // A path already under the current Documents folder is left alone, which keeps an unmoved home
    // from causing a rewrite through these paths.
    if (!path || beginsWithFolder(*path, documents)) return;
    if (OptString moved = rerootedPath(*path, "Documents", documents); moved && *moved != *path) {
      path = std::move(moved);
      changed = true;
    }
  };
  rerootOntoDocuments(localOriginalAudioPath_);
  if (localFilterPath_) {
    // Caches is tried first because a loop file may lie in either folder; a path without a
    // "Library/Caches" component falls back to the Documents rule.
    if (OptString moved = rerootedPath(*localFilterPath_, "Library/Caches", caches)) {
      // A loop in Caches is always placed in the current Caches folder again.
      localFilterPath_ = std::move(moved);
      changed = true;
    } else {
      rerootOntoDocuments(localFilterPath_);
    }
  }
  rerootOntoDocuments(localFilteredAudioPath_);
  // Runs after all three paths are settled, so one write covers every change.
  if (changed) writeToDataFileAtomically(filterItemPath, true);
  return changed;
}
