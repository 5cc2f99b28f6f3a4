// The offline audio rows and their files: finding a row and its file, play
// states, deleting, the logout clean-up and the downloads with their progress
// (stored choices: +Settings; the post-info upgrade: +Upgrade).
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"

#include <algorithm>
#include <cmath>

#include "QVCore/VyCore/Core/QVToastPoster.h"
#include "Class/RUXI-Common/Items/ItemAccount.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Media/Player/QVAudioPlayerX.h"
#include "Class/RUXI-Common/ResourceLoader/QVResourceLoader.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Platform/Foundation/Clock.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPostRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/AlertView.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Store/ManagedObjectContext.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "QVCore/VyCore/Core/QVJSONWare.h"

namespace {

using Row = QVOfflineFileManager::Row;

// A user id becomes a folder name only when it is a plain token.
bool offlineIsPlainToken(const std::string& s) {
  // The empty string, more than 64 characters or a character outside the set below all fail:
  // "user_12" passes, "a.b" does not. A signed-in id that fails leaves the user without an offline
  // folder.
  if (s.empty() || s.size() > 64 || !fnd::isSafePathComponent(s)) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '-';
  });
}

// The last component of the URL's path as the server named the file (decoded);
// nullopt when the text is no URL or its last component does not decode.
std::optional<std::string> offlineLastComponent(const std::string& audioUrl) {
  auto url = fnd::URL::parse(audioUrl);
  if (!url) return std::nullopt;
  const std::string& raw = url->rawPath();
  size_t slash = raw.rfind('/');
  // A path of "/a/b%20c.mp3" gives "b%20c.mp3" here and "b c.mp3" after decoding. A path without a
  // slash is taken whole.
  std::string last = slash == std::string::npos ? raw : raw.substr(slash + 1);
  return fnd::percentDecode(last);
}

std::string offlineHashedName(const std::string& audioUrl) {
  // The hash covers the whole URL, so two URLs that end in the same file name still get different
  // names.
  return NSStringRuXiOriginTools::md5Hash(audioUrl) + ".mp3";
}

// A file name kept in a row is used only when it is still a plain file name.
std::optional<std::string> offlineStoredName(const CachedPost& row) {
  auto name = items::stringOf(row.cachedPath());
  // A stored name that fails the check counts as no name at all, and fileNameOfRow then chooses
  // and stores a new one.
  if (!name || !fnd::isSafePathComponent(*name)) return std::nullopt;
  return name;
}

// Adds up file sizes through the subfolders. A folder that can't be listed counts as 0, and so
// does anything nested deeper than 32 levels, which bounds the recursion.
uint64_t offlineSizeBelow(const std::string& folder, int depth) {
  auto names = fnd::FileManager::contentsOfDirectory(folder);
  if (!names || depth > 32) return 0;
  uint64_t total = 0;
  for (const std::string& name : *names) {
    std::string path = fnd::appendPathComponent(folder, name);
    auto attributes = fnd::FileManager::attributes(path);
    if (!attributes) continue;
    total += attributes->isDirectory ? offlineSizeBelow(path, depth + 1) : attributes->size;
  }
  return total;
}

}  // namespace

// Made on first use and held through a pointer that is never freed, so the manager outlives every
// callback that captures it raw, such as the reachability observer below. From then on the loader
// reports download progress, completion, failure and cancellation to it, and those methods update
// the row, commit and post the notifications.
std::shared_ptr<QVOfflineFileManager> QVOfflineFileManager::getInstance() {
  static auto* instance = [] {
    auto made = new std::shared_ptr<QVOfflineFileManager>(std::make_shared<QVOfflineFileManager>());
    // The loader reports this manager's downloads for the life of the process.
    QVResourceLoader::getInstance()->setCachedDownloadDelegate(*made);
    QVOfflineFileManager* manager = made->get();
    // The starting point for reachabilityChanged, which acts on the difference between this status
    // and the new one.
    manager->lastNetworkStatus_ = unsigned(Ru_Reachability_rx::sharedReachability()->currentReachabilityStatus());
    manager->reachabilityObserver_ = fnd::NotificationCenter::defaultCenter().observe(
        kRu_Reachability_rxChangedNotification,
        [manager](const fnd::Notification& n) { manager->reachabilityChanged(n); });
    return made;
  }();
  return *instance;
}

// After the loader's own reset (rank 20), which forgets its download delegate:
// the manager hears of the loader's downloads again, as it does for the life of
// a process.
RUXI_RESET_HOOK(QVOfflineFileManager, 21) {
  auto manager = QVOfflineFileManager::getInstance();
  manager->resetForTesting();
  QVResourceLoader::getInstance()->setCachedDownloadDelegate(manager);
}

// Brings the one process-wide instance back to its starting state between tests. Unlike the logout
// clean-up it leaves needReloadItems_ false, so isEmpty does not fetch the rows from the store by
// itself.
void QVOfflineFileManager::resetForTesting() {
  fnd::RunLoop::main().cancelPerforms(this);
  for (const auto& request : requestPool_) {
    // The delegate goes first, so cancelling can't call back into the upgrade and send the next
    // request.
    request->setDelegate(nullptr);
    request->clearDelegateAndCancel();
  }
  requestPool_.clear();
  offlineFileItems_.clear();
  listChanged();
  offlineSettingsInfo_.reset();
  settingsUser_.reset();
  needReloadItems_ = false;
  upgrading_ = false;
  currentUpgradeIndex_ = 0;
  upgradeCachedPostInfoLoopFinished_ = false;
  upgradeCachedPostInfoFailedForCurrentPass_ = false;
  failedRetryCountForCurrentPass_ = 0;
  failedRowsForCurrentPass_.clear();
  // The network as a fresh manager finds it: the clock restarts with every test,
  // so a change time kept from the last one would hold back the next change.
  downloadBeginTime_.reset();
  downLoadIntervalSize_ = 0;
  updateTime_ = 0;
  netWorkChangTimeInterval_ = 0;
  lastNetworkStatus_ = unsigned(Ru_Reachability_rx::sharedReachability()->currentReachabilityStatus());
}

// ---- Rows and look-ups ----------------------------------------------------------------------------

void QVOfflineFileManager::prepareCachedItem() {
  fnd::assertMainThread();
  offlineFileItems_ = DatabaseManager::getInstance()->cachedPosts();
  listChanged();
  // A copy: queuing a download may reach back into the list.
  std::vector<Row> rows = offlineFileItems_;
  for (const Row& row : rows) {
    // Nothing plays at this moment.
    if (row->playStatus().int64Value() == 3) row->setPlayStatus(fnd::Value(int64_t{2}));
    int64_t state = row->downloadState().int64Value();
    if (state == 0 || state == 2) QVResourceLoader::loadAudioWithCachedPost(row);
  }
  needReloadItems_ = false;
}

bool QVOfflineFileManager::isEmpty() {
  // Logout empties the list and sets this flag, so the first question afterwards reloads the rows
  // instead of reporting an empty list.
  if (needReloadItems_) prepareCachedItem();
  return offlineFileItems_.empty();
}

// Rebuilds the three look-up maps only when a look-up needs them and the list has changed since,
// so a run of list changes costs one rebuild.
void QVOfflineFileManager::indexList() const {
  if (indexed_) return;
  rowsByPostId_.clear();
  rowsByAudioUrl_.clear();
  rowsByFileName_.clear();
  // Rows are entered in list order with later ones overwriting, so among rows with the same post
  // id or URL the last in the list is the one found.
  for (const Row& row : offlineFileItems_) indexRow(row, true);
  indexed_ = true;
}

// Enters one row by post id, audio URL and file name. The flag says whether it comes after the
// rows already indexed (and replaces a row with the same key) or before them (and gives way). With
// A and B sharing an id, B is found; putting C in front must still find B, as a full rebuild
// would.
void QVOfflineFileManager::indexRow(const Row& row, bool last) const {
  if (auto id = items::stringOf(row->qvId())) {
    if (last) {
      rowsByPostId_[*id] = row;
    } else {
      rowsByPostId_.try_emplace(*id, row);
    }
  }
  auto stored = offlineStoredName(*row);
  // A name maps to several rows, as chooseFileName has to see everyone with a claim to it: those
  // that store the name and those whose URL would lead to it.
  if (stored) rowsByFileName_[*stored].push_back(row);
  if (auto url = items::stringOf(row->audioUrl())) {
    if (last) {
      rowsByAudioUrl_[*url] = row;
    } else {
      rowsByAudioUrl_.try_emplace(*url, row);
    }
    // Skipped when the URL leads to the stored name, which would list the row twice under it.
    if (auto name = offlineLastComponent(*url); name && name != stored) rowsByFileName_[*name].push_back(row);
  }
}

void QVOfflineFileManager::rowListedFirst(const Row& row) {
  // An index that is current stays so: the row goes in behind any row of the same
  // key, which comes later in the list.
  if (indexed_) indexRow(row, false);
}

// A row's id or URL can change after it was indexed, so the hit is checked against the row itself.
// On a mismatch the index is thrown away and rebuilt for a second try. A key that is not found
// returns at once without a rebuild, so a row must have its id and URL before it is indexed.
Row QVOfflineFileManager::indexedRow(bool byAudioUrl, const std::string& key) const {
  auto keyOf = [byAudioUrl](const Row& row) { return items::stringOf(byAudioUrl ? row->audioUrl() : row->qvId()); };
  for (int pass = 0; pass < 2; ++pass) {
    indexList();
    const auto& rows = byAudioUrl ? rowsByAudioUrl_ : rowsByPostId_;
    auto found = rows.find(key);
    if (found == rows.end()) return nullptr;
    if (keyOf(found->second) == key) return found->second;
    indexed_ = false;
  }
  return nullptr;
}

Row QVOfflineFileManager::__cachedPostWithPostId(const std::optional<std::string>& postId) const {
  return postId ? indexedRow(false, *postId) : nullptr;
}

Row QVOfflineFileManager::cachedPostWithAudioUrl(const std::optional<std::string>& audioUrl) const {
  return audioUrl ? indexedRow(true, *audioUrl) : nullptr;
}

int64_t QVOfflineFileManager::cachePostStateWithPostItem(const QVPostItem* post) const {
  Row row = post ? __cachedPostWithPostId(post->qvId()) : nullptr;
  // 5 stands for a post without a row, which cachedFileAction takes as the cue to add one.
  return row ? row->downloadState().int64Value() : 5;
}

bool QVOfflineFileManager::audioAlreadyCachedWithPostId(const std::optional<std::string>& postId) const {
  Row row = __cachedPostWithPostId(postId);
  return row && row->downloadState().int64Value() == 3;
}

// Gives "tokyo/<user id>" below Documents or Caches, or nullopt when nobody is signed in or the id
// is no plain token. Asking for the path can create the folder in Caches, so callers need not do
// it themselves.
std::optional<std::string> QVOfflineFileManager::offlineAudioFolderForCurrentUser() const {
  std::optional<std::string> uid = items::signedInUserId();
  if (!uid || !offlineIsPlainToken(*uid)) return std::nullopt;
  std::string relative = fnd::appendPathComponent("tokyo", *uid);
  // The Documents folder is used only when the offline folder already exists there.
  std::string inDocuments = fnd::appendPathComponent(fnd::AppHome::documentsPath(), relative);
  if (fnd::FileManager::isDirectory(inDocuments)) return inDocuments;
  std::string inCaches = fnd::appendPathComponent(fnd::AppHome::cachesPath(), relative);
  if (!fnd::FileManager::isDirectory(inCaches)) fnd::FileManager::createDirectory(inCaches, true);
  return inCaches;
}

// Prefers the server's file name and falls back to the hash of the URL when that name is unusable
// or belongs to another row. With A cached at time 100 and B at 200, both ending in "a.mp3", B
// gets the hashed name even if it asks first, and A gets "a.mp3". Pass the row itself as the
// exception, or it would compete with itself.
std::string QVOfflineFileManager::chooseFileName(const std::string& audioUrl, const CachedPost* except) const {
  std::optional<std::string> name = offlineLastComponent(audioUrl);
  if (!name || !fnd::isSafePathComponent(*name)) return offlineHashedName(audioUrl);
  // A name another row's file has taken: a row that keeps it, or an older row
  // that would take it first (so the oldest row of a name always has it). Only
  // the rows indexed under the name can be either.
  double since = except ? except->cachedTime().dateValue() : 0;
  indexList();
  auto candidates = rowsByFileName_.find(*name);
  if (candidates == rowsByFileName_.end()) return *name;
  for (const Row& row : candidates->second) {
    if (row.get() == except) continue;
    auto otherUrl = items::stringOf(row->audioUrl());
    // The same URL means the same audio, so sharing the file name is no clash.
    if (!otherUrl || *otherUrl == audioUrl) continue;
    if (auto stored = offlineStoredName(*row)) {
      if (*stored == *name) return offlineHashedName(audioUrl);
    } else if ((!except || row->cachedTime().dateValue() < since) && offlineLastComponent(*otherUrl) == name) {
      return offlineHashedName(audioUrl);
    }
  }
  return *name;
}

// The name is settled the first time it is asked for and read back from the row afterwards. Rows
// added later can't change it, which keeps the path pointing at the file already on disk.
std::optional<std::string> QVOfflineFileManager::fileNameOfRow(const Row& row) const {
  if (!row) return std::nullopt;
  if (auto stored = offlineStoredName(*row)) return stored;
  auto url = items::stringOf(row->audioUrl());
  if (!url) return std::nullopt;
  std::string name = chooseFileName(*url, row.get());
  // Kept with the row; it reaches the store with the next commit.
  row->setCachedPath(fnd::Value(name));
  // Keeps a current index in step with the name just stored. A hashed name is not yet in the map,
  // while a name taken from the URL already lists this row, hence the search before adding.
  if (indexed_) {
    auto& taking = rowsByFileName_[name];
    if (std::find(taking.begin(), taking.end(), row) == taking.end()) taking.push_back(row);
  }
  return name;
}

std::optional<std::string> QVOfflineFileManager::localPathForCachedPost(const Row& row) const {
  auto folder = offlineAudioFolderForCurrentUser();
  // The folder is settled before the name, so a call with nobody signed in stores no file name in
  // the row.
  if (!folder) return std::nullopt;
  auto name = fileNameOfRow(row);
  if (!name) return std::nullopt;
  return fnd::appendPathComponent(*folder, *name);
}

std::optional<std::string> QVOfflineFileManager::localCacheAudioFilePathWithURL(
    const std::optional<std::string>& audioUrl) {
  if (!audioUrl) return std::nullopt;
  auto manager = getInstance();
  // A row's own name wins. For a URL without a row the name is only worked out and kept nowhere,
  // so it can come out differently once other rows have taken names.
  if (Row row = manager->cachedPostWithAudioUrl(audioUrl)) return manager->localPathForCachedPost(row);
  auto folder = manager->offlineAudioFolderForCurrentUser();
  if (!folder) return std::nullopt;
  return fnd::appendPathComponent(*folder, manager->chooseFileName(*audioUrl, nullptr));
}

std::optional<std::string> QVOfflineFileManager::cachedAudioPathWithAudioUrl(
    const std::optional<std::string>& audioUrl) const {
  Row row = cachedPostWithAudioUrl(audioUrl);
  // Only state 3 yields a path, so a file still being downloaded is not offered for playing.
  if (!row || row->downloadState().int64Value() != 3) return std::nullopt;
  return localPathForCachedPost(row);
}

bool QVOfflineFileManager::isCachedPostEncryptedWithAudioUrl(const std::optional<std::string>& audioUrl) const {
  Row row = cachedPostWithAudioUrl(audioUrl);
  // The flag is set when a download finishes or a stream cache file is copied, so it is believed
  // only for finished rows.
  return row && row->downloadState().int64Value() == 3 && row->fileEncode().boolValue();
}

uint64_t QVOfflineFileManager::unplayedCacheItemCountForCurrentUser() const {
  // Counts the rows in memory, so it gives 0 between logout and the next reload.
  return static_cast<uint64_t>(std::count_if(offlineFileItems_.begin(), offlineFileItems_.end(),
                                             [](const Row& row) { return row->playStatus().int64Value() == 0; }));
}

uint64_t QVOfflineFileManager::cachedFileUsedStorageSize() const {
  std::optional<std::string> folder = offlineAudioFolderForCurrentUser();
  return folder ? offlineSizeBelow(*folder, 0) : 0;
}

// ---- Play status ----------------------------------------------------------------------------------

void QVOfflineFileManager::applyPlayState(const Row& row, unsigned long playState, uint64_t playTime, bool byAudioUrl) {
  int64_t current = row->playStatus().int64Value();
  bool store;
  if (byAudioUrl)
    store = !(playState == 2 && current == 1);
  else if (playState == 0)
    store = current != 1 && current != 2;
  else if (playState == 2)
    store = current != 1;
  else
    store = true;
  if (store) row->setPlayStatus(fnd::Value(static_cast<int64_t>(playState)));
  // Written even when the status was kept. The variants without a play time pass 0 and so set it
  // back to zero.
  row->setPlayTime(fnd::Value(playTime));
  fnd::NotificationCenter::defaultCenter().post(kQVCachedFilePlayStatus, nullptr,
                                                fnd::Dictionary{{kQVCachedFilePlayStatus, fnd::Value(row)}});
}

void QVOfflineFileManager::updateCachedPostWithPostIdPlayState(const std::optional<std::string>& postId,
                                                               unsigned long playState) {
  updateCachedPostWithPostIdPlayStatePlayTime(postId, playState, 0);
}

void QVOfflineFileManager::updateCachedPostWithPostIdPlayStatePlayTime(const std::optional<std::string>& postId,
                                                                       unsigned long playState, uint64_t playTime) {
  fnd::assertMainThread();
  if (Row row = __cachedPostWithPostId(postId)) applyPlayState(row, playState, playTime, false);
  DatabaseManager::getInstance()->commitDatabase();
}

void QVOfflineFileManager::updateCachedPostWithAudioUrlPlayState(const std::optional<std::string>& audioUrl,
                                                                 unsigned long playState) {
  updateCachedPostWithAudioUrlPlayStatePlayTime(audioUrl, playState, 0);
}

void QVOfflineFileManager::updateCachedPostWithAudioUrlPlayStatePlayTime(const std::optional<std::string>& audioUrl,
                                                                         unsigned long playState, uint64_t playTime) {
  fnd::assertMainThread();
  // Only one audio plays at a time, so rows still marked 3 drop to 2 before the new status is
  // applied. That includes the row being updated, whose old status is then seen as 2. The variant
  // by post id does not do this.
  for (const Row& row : offlineFileItems_)
    if (row->playStatus().int64Value() == 3) row->setPlayStatus(fnd::Value(int64_t{2}));
  if (Row row = cachedPostWithAudioUrl(audioUrl)) applyPlayState(row, playState, playTime, true);
  DatabaseManager::getInstance()->commitDatabase();
}

// ---- Deleting ---------------------------------------------------------------------------------------

void QVOfflineFileManager::__deleteCachedPostFromDisk(const Row& row) {
  // The download is taken off the loader first, so that it does not go on writing to the files
  // removed below.
  QVResourceLoader::removeDownloadCachedPost(row);
  auto path = localPathForCachedPost(row);
  if (!path) return;
  // Whatever the row's state; errors are of no consequence here.
  fnd::FileManager::removeItem(*path);
  // The partial file of an unfinished download lies beside the final one under this suffix.
  fnd::FileManager::removeItem(*path + ".download");
}

// Empties the user's folder but keeps the folder itself. It also takes files that belong to no
// row, so call it only when no row is left.
void QVOfflineFileManager::__removeFolder() {
  auto folder = offlineAudioFolderForCurrentUser();
  if (!folder) return;
  auto names = fnd::FileManager::contentsOfDirectory(*folder);
  if (!names) return;
  for (const std::string& name : *names) fnd::FileManager::removeItem(*folder + "/" + name);
}

void QVOfflineFileManager::removeRowFromList(const Row& row) {
  offlineFileItems_.erase(std::remove(offlineFileItems_.begin(), offlineFileItems_.end(), row),
                          offlineFileItems_.end());
  listChanged();
}

void QVOfflineFileManager::deleteRowFromStore(const Row& row) { DatabaseManager::getInstance()->deleteObject(row); }

void QVOfflineFileManager::deleteCachedFileItem(const Row& row) {
  fnd::assertMainThread();
  // A null row or one that is no longer listed is ignored, which makes a second delete of the same
  // row harmless.
  if (!row || std::find(offlineFileItems_.begin(), offlineFileItems_.end(), row) == offlineFileItems_.end()) return;
  // The player hears of the deletion while the file is still there and the row's URL can still be
  // read.
  QVTFeedPlayer::getInstance()->audioUrlDidDelete(items::stringOf(row->audioUrl()));
  // The files go before the row, because their path is worked out from the row's stored name and
  // URL.
  __deleteCachedPostFromDisk(row);
  removeRowFromList(row);
  deleteRowFromStore(row);
  DatabaseManager::getInstance()->commitDatabase();
  if (offlineFileItems_.empty()) __removeFolder();
}

void QVOfflineFileManager::deleteCachedForPostId(const std::optional<std::string>& postId) {
  deleteCachedFileItem(__cachedPostWithPostId(postId));
}

void QVOfflineFileManager::deleteCachedPostWithAuthorId(const std::optional<std::string>& authorId) {
  fnd::assertMainThread();
  // Collected first, since removeRowFromList changes the list being walked. A missing author id
  // matches the rows that have none, whereas deleteAllCachedFileItemWithAuthorId takes a missing
  // id to mean every row.
  std::vector<Row> rows;
  for (const Row& row : offlineFileItems_)
    if (items::stringOf(row->authorId()) == authorId) rows.push_back(row);
  for (const Row& row : rows) {
    __deleteCachedPostFromDisk(row);
    removeRowFromList(row);
    deleteRowFromStore(row);
  }
  if (offlineFileItems_.empty()) __removeFolder();
  DatabaseManager::getInstance()->commitDatabase();
}

void QVOfflineFileManager::deleteAllCachedFileItemWithAuthorId(const std::optional<std::string>& authorId) {
  fnd::assertMainThread();
  if (authorId) {
    std::vector<Row> rows;
    for (const Row& row : offlineFileItems_)
      if (items::stringOf(row->authorId()) == authorId) rows.push_back(row);
    for (const Row& row : rows) {
      __deleteCachedPostFromDisk(row);
      deleteRowFromStore(row);
    }
    // One commit covers all the deletions, and the rows leave the list only after it. Other files
    // in the folder are not touched on this branch.
    DatabaseManager::getInstance()->commitDatabase();
    for (const Row& row : rows) removeRowFromList(row);
    return;
  }
  // Walking the list directly works here because the rows stay in it until the clear below.
  for (const Row& row : offlineFileItems_) {
    __deleteCachedPostFromDisk(row);
    deleteRowFromStore(row);
  }
  DatabaseManager::getInstance()->commitDatabase();
  offlineFileItems_.clear();
  listChanged();
  __removeFolder();
}

// ---- Logout ----------------------------------------------------------------------------------------------

void QVOfflineFileManager::cancelDownloadAndCleanUp() {
  fnd::assertMainThread();
  fnd::RunLoop::main().cancelPerforms(this);
  // Moved out before cancelling, so a call that changes requestPool_ meanwhile can't disturb the
  // loop. The clear that follows is needed because a moved-from container may still hold
  // something.
  auto pool = std::move(requestPool_);
  requestPool_.clear();
  for (const auto& request : pool) {
    request->setDelegate(nullptr);
    request->clearDelegateAndCancel();
  }
  QVResourceLoader::cancelAllAudioDownloadRequest();
  offlineFileItems_.clear();
  listChanged();
  failedRetryCountForCurrentPass_ = 0;
  upgradeCachedPostInfoFailedForCurrentPass_ = false;
  upgradeCachedPostInfoLoopFinished_ = false;
  failedRowsForCurrentPass_.clear();
  // No request is pending any more.
  upgrading_ = false;
  // The next read loads the settings afresh from the defaults.
  offlineSettingsInfo_.reset();
  settingsUser_.reset();
  needReloadItems_ = true;
}

// ---- Tests and tools ----------------------------------------------------------------------------------------

void QVOfflineFileManager::setCachePostStateWithPostId(const std::string& postId, int64_t state) {
  std::optional<std::string> uid = items::signedInUserId();
  if (!uid) return;
  Row row = __cachedPostWithPostId(postId);
  if (!row) {
    auto context = DatabaseManager::getInstance()->managedObjectContext();
    // Without a store context the row is a free-standing object that lives only in the list.
    row = context ? context->insertNew<CachedPost>()
                  : std::static_pointer_cast<CachedPost>(CachedPost::entityDescription()->makeObject());
    // The id must be set before rowListedFirst, which indexes the row by it. Set later, look-ups
    // by post id would miss the row until the next rebuild.
    row->setQvId(fnd::Value(postId));
    row->setPersonId(fnd::Value(*uid));
    offlineFileItems_.insert(offlineFileItems_.begin(), row);
    rowListedFirst(row);
  }
  row->setDownloadState(fnd::Value(state));
}

// ---- Downloads ---------------------------------------------------------------------------------------

bool QVOfflineFileManager::isInList(const Row& row) const {
  return row && std::find(offlineFileItems_.begin(), offlineFileItems_.end(), row) != offlineFileItems_.end();
}

// The notification's name is also the key under which the row travels. A null row leaves that key
// out, and a cancelled download is marked by an extra entry.
void QVOfflineFileManager::postRowNotification(const char* name, const Row& row, bool cancelled) {
  fnd::Dictionary info;
  if (row) info.set(name, fnd::Value(row));
  if (cancelled) info.set("cancelDownload", fnd::Value(true));
  fnd::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
}

// One button, and the row's state decides what it does: 5 (no row) adds, 2 (loading) pauses, 1
// (paused or failed) continues. At 0 and 3 nothing happens, nor for a muted post.
void QVOfflineFileManager::cachedFileAction(const std::shared_ptr<QVPostItem>& post) {
  fnd::assertMainThread();
  if (!post || post->mute()) return;
  switch (cachePostStateWithPostItem(post.get())) {
    case 5: addCachedPost(DatabaseManager::getInstance()->cachedPostWithPostItem(post)); break;
    case 2: pauseDownloadingCachFile(__cachedPostWithPostId(post->qvId())); break;
    case 1: continueDownloadCachFile(__cachedPostWithPostId(post->qvId())); break;
    default: break;
  }
}

// Puts the row at the head of the list and gets its audio in one of two ways. If the player has
// already streamed the whole file, that file is copied and the row is finished at once; otherwise
// a download starts.
void QVOfflineFileManager::addCachedPost(const Row& row) {
  FWStat::getInstance()->addStatObjectForType(fnd::Value("audioCachePressedCount"), 14);
  if (!row) return;
  offlineFileItems_.insert(offlineFileItems_.begin(), row);
  rowListedFirst(row);
  auto audioUrl = items::stringOf(row->audioUrl());
  if (auto completed = QVAudioPlayerX::completedCachePathForUrl(audioUrl)) {
    auto local = localPathForCachedPost(row);
    auto attributes = fnd::FileManager::attributes(*completed);
    fnd::ErrorRef error;
    if (local && fnd::FileManager::fileExists(*local)) fnd::FileManager::removeItem(*local);
    // The attributes are required as well as the copy, because the row's sizes are taken from
    // them.
    if (!local || !attributes || !fnd::FileManager::copyItem(*completed, *local, &error)) {
      QVToastPoster::post("缓存音频文件发生错误, 请稍后重试");
      removeRowFromList(row);
      return;
    }
    row->setDownloadState(fnd::Value(int64_t{3}));
    // Both sizes get the same value, so the row shows as complete without any progress having been
    // reported.
    row->setDownloadSize(fnd::Value(attributes->size));
    row->setTotalSize(fnd::Value(attributes->size));
    // The stream cache carries the same scramble as a download.
    row->setFileEncode(fnd::Value(true));
    DatabaseManager::getInstance()->commitDatabase();
    auto self = std::static_pointer_cast<QVOfflineFileManager>(shared_from_this());
    // Posted from the run loop and not within this call, so the caller is done before observers
    // react. The captured pointers keep manager and row alive until then.
    fnd::RunLoop::main().perform([self, row] { self->postRowNotification(kQVCachedFileDownloadFinish, row); });
    return;
  }
  // State 2 has to be set before the loader starts, as progress for a row in any other state is
  // ignored.
  row->setDownloadState(fnd::Value(int64_t{2}));
  DatabaseManager::getInstance()->commitDatabase();
  QVResourceLoader::loadAudioWithCachedPost(row);
  // On a mobile network this stops the download just started until the user agrees. On Wi-Fi it
  // does nothing.
  netWorkChangedShowAlertAskContinueDonwload();
}

void QVOfflineFileManager::pauseDownloadingCachFile(const Row& row) {
  if (!row) return;
  // Set before the loader lets go, so that progress still on its way no longer counts towards the
  // row.
  row->setDownloadState(fnd::Value(int64_t{1}));
  QVResourceLoader::removeDownloadCachedPost(row);
  DatabaseManager::getInstance()->commitDatabase();
}

void QVOfflineFileManager::continueDownloadCachFile(const Row& row) {
  if (!row) return;
  row->setDownloadState(fnd::Value(int64_t{2}));
  QVResourceLoader::loadAudioWithCachedPost(row);
  DatabaseManager::getInstance()->commitDatabase();
}

// The loader reports the bytes of the latest piece, not a running sum, so they are added to what
// the row has. The total is taken from the first report and kept.
void QVOfflineFileManager::cachedPostDownloadingTotalSizeDownloadSize(const Row& row, uint64_t totalSize,
                                                                      uint64_t downloadSize) {
  if (!row || row->downloadState().int64Value() != 2) return;
  // Start time and byte count are shared by all downloads. They begin with the first progress
  // after any download has ended, so they measure overall speed, not that of one row.
  if (!downloadBeginTime_) {
    downloadBeginTime_ = fnd::now();
    downLoadIntervalSize_ = 0;
    updateTime_ = 0;
  }
  if (row->totalSize().uint64Value() == 0) {
    row->setTotalSize(fnd::Value(totalSize));
    row->setDownloadLeftTime(fnd::Value(0.0));
  }
  uint64_t total = row->totalSize().uint64Value();
  // Capped at the total: with 900 of 1000 bytes counted, a piece of 200 gives 1000 and not 1100.
  row->setDownloadSize(fnd::Value(std::min(row->downloadSize().uint64Value() + downloadSize, total)));
  calculateDownloadleftTimeDownloadSize(row, downloadSize);
  postRowNotification(kQVCachedFileDownloading, row);
}

// Despite the name, what is stored is a speed: the bytes since the start divided by the time
// passed. With a start at 10.4 and now at 13.7, both rounded down, 300000 bytes give 300000 / 3 =
// 100000.
void QVOfflineFileManager::calculateDownloadleftTimeDownloadSize(const Row& row, uint64_t bytes) {
  downLoadIntervalSize_ += bytes;
  double now = std::floor(fnd::now());
  double begin = std::floor(downloadBeginTime_.value_or(now));
  // Writes at most once per whole unit of the clock, and not before one has passed, which also
  // keeps the division below away from zero.
  if (updateTime_ + 1 <= now && now - begin >= 1) {
    row->setDownloadLeftTime(fnd::Value(float(double(downLoadIntervalSize_) / (now - begin))));
    updateTime_ = now;
  }
}

// Trusts the file on disk and not the report: a listed row is finished only if the file is at
// least as large as the total. A row deleted in the meantime is not changed, but the notification
// is still posted.
void QVOfflineFileManager::cachedPostDownloadFinshed(const Row& row) {
  if (isInList(row)) {
    row->setDownloadState(fnd::Value(int64_t{3}));
    uint64_t total = row->totalSize().uint64Value();
    auto local = localPathForCachedPost(row);
    auto attributes = local ? fnd::FileManager::attributes(*local) : std::nullopt;
    uint64_t size = attributes ? attributes->size : 0;
    // A download that ended before any progress was counted (paused and
    // continued at once) never learnt its total: the file it left is the total.
    if (total == 0 && size > 0) {
      total = size;
      row->setTotalSize(fnd::Value(total));
    }
    row->setDownloadSize(fnd::Value(total));
    // With a total of 1000 and 900 bytes on disk, the file is removed, the row goes to state 1 and
    // an error is announced instead of a finish.
    if (size < total) {
      if (local) fnd::FileManager::removeItem(*local);
      row->setDownloadState(fnd::Value(int64_t{1}));
      row->setDownloadSize(fnd::Value());
      // Cleared so that the first progress of the next try learns the total again and counts from
      // the beginning.
      row->setTotalSize(fnd::Value());
      DatabaseManager::getInstance()->commitDatabase();
      downloadBeginTime_.reset();
      postRowNotification(kQVCachedFileDownloadError, row);
      return;
    }
    row->setFileEncode(fnd::Value(true));
    DatabaseManager::getInstance()->commitDatabase();
  }
  downloadBeginTime_.reset();
  postRowNotification(kQVCachedFileDownloadFinish, row);
}

// State 1 is also that of a paused row, so the user can continue it with the same button, and a
// move from mobile network to Wi-Fi restarts it.
void QVOfflineFileManager::cachedPostDownloadFailure(const Row& row) {
  if (isInList(row)) {
    row->setDownloadState(fnd::Value(int64_t{1}));
    DatabaseManager::getInstance()->commitDatabase();
  }
  downloadBeginTime_.reset();
  postRowNotification(kQVCachedFileDownloadError, row);
}

void QVOfflineFileManager::cachedPostDownloadCancleed(const Row& row) {
  if (isInList(row)) {
    row->setDownloadState(fnd::Value(int64_t{1}));
    DatabaseManager::getInstance()->commitDatabase();
  }
  downloadBeginTime_.reset();
  // Announced as an error too, with the extra mark by which observers can tell a cancellation from
  // a failure.
  postRowNotification(kQVCachedFileDownloadError, row, true);
}

void QVOfflineFileManager::reachabilityChanged(const fnd::Notification&) {
  bool wifi = Ru_Reachability_rx::isReachableViaWiFi(), wwan = Ru_Reachability_rx::isReachableViaWWAN();
  // Moving from mobile network (1) to Wi-Fi (2) starts every row at state 1 again without asking.
  // Any other change goes on to the checks below.
  if (wifi && !wwan && lastNetworkStatus_ == 1) {
    lastNetworkStatus_ = 2;
    for (const auto& row : std::vector<Row>(offlineFileItems_)) {
      if (row->downloadState().int64Value() != 1) continue;
      row->setDownloadState(fnd::Value(int64_t{2}));
      QVResourceLoader::loadAudioWithCachedPost(row);
    }
    fnd::NotificationCenter::defaultCenter().post(kOfflineTableViewReloadData);
    return;
  }
  unsigned current = unsigned(Ru_Reachability_rx::sharedReachability()->currentReachabilityStatus());
  if (lastNetworkStatus_ == current) return;
  double now = fnd::now();
  // After a switch to the mobile network with downloads queued, further changes are ignored for a
  // short while, so the question isn't repeated when the connection flaps. With 100 recorded, a
  // change at 101.5 is dropped and one at 102.5 handled; a recorded 0 means no such switch yet.
  if (netWorkChangTimeInterval_ != 0 && now - netWorkChangTimeInterval_ <= 2) return;
  // With no network at all the last status is kept. Going from mobile through no network to Wi-Fi
  // therefore still counts as a move to Wi-Fi and restarts the rows.
  if (wwan)
    lastNetworkStatus_ = 1;
  else if (wifi)
    lastNetworkStatus_ = 2;
  if (QVResourceLoader::getInstance()->audioDownloadQueue().operationCount() > 0) {
    if (!wifi && wwan) netWorkChangTimeInterval_ = now;
    netWorkChangedShowAlertAskContinueDonwload();
  }
}

void QVOfflineFileManager::netWorkChangedShowAlertAskContinueDonwload() {
  if (!items::signedInUserId()) return;
  // Asks only when the mobile network is the sole way out, so callers can call this without
  // checking the network.
  if (Ru_Reachability_rx::isReachableViaWiFi() || !Ru_Reachability_rx::isReachableViaWWAN()) return;
  auto alert = ui::AlertView::make("", "缓存音频，将会消耗一些流量，是否继续缓存?", "取消", {"确定"});
  auto self = std::static_pointer_cast<QVOfflineFileManager>(shared_from_this());
  alert->setCallback([self](ui::AlertView& shown, int index) {
    if (index != shown.cancelButtonIndex()) {
      // Agreeing takes up every unfinished row, including those the user had paused. The loop
      // walks a copy in case starting a download changes the list.
      for (const auto& row : std::vector<Row>(self->offlineFileItems_)) {
        if (row->downloadState().int64Value() == 3) continue;
        row->setDownloadState(fnd::Value(int64_t{2}));
        QVResourceLoader::loadAudioWithCachedPost(row);
      }
    }
    // Posted whichever button was chosen, so the table shows the states the rows have now.
    fnd::NotificationCenter::defaultCenter().post(kOfflineTableViewReloadData);
  });
  alert->show();
  // Downloads stop while the question is open, so no mobile data is spent without consent.
  // Agreeing queues them again in the callback above.
  QVResourceLoader::cancelAllAudioDownloadRequest();
}
