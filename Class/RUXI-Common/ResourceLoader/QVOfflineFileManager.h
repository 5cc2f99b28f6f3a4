// QVOfflineFileManager: the signed-in user's offline audio cache, its data side:
// the CachedPost rows of the local store (in memory as offlineFileItems, newest
// first), the user's offline folder and file names, download states and play
// states, the per-user offline settings, deleting, the launch preparation, the
// logout clean-up and the one-time upgrade that fills old rows with the post's
// JSON.
//
// Download states: 0 waiting, 1 paused, 2 downloading (handed to the resource
// loader's audio queue), 3 cached (the whole file is on disk), 4 cannot be
// cached (never stored), 5 no row (never stored; the answer for a post without
// a row). Play states: 0 never played, 1 played to the end, 2 partly played,
// 3 playing.
//
// Files: "tokyo/<user id>" under Documents when that folder exists there, else
// under Caches (made when missing); a user id that is not a plain token
// (letters, digits, "_" and "-") gets no folder. A row's file is named by the
// last path component of its audio URL, or MD5(URL) + ".mp3" when that
// component is empty, "." or "..", holds a separator or NUL, or is the file of
// a row with another URL; the name chosen is kept in the row's cachedPath, so
// it never changes. Downloads write to the file's path plus ".download". A file
// of a row whose fileEncode is YES is scrambled with the download scramble byte.
//
// Look-ups read the list, not the store; when several rows match, the last one
// wins. Every store query binds its values.
//
// Main thread only; no locks.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Class/RUXI-Common/ResourceLoader/QVResourceLoader.h"
#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Object.h"

class CachedPost;
class QVPostItem;
class WSQVPostInfoRequestModel;

inline constexpr const char* kQVCachedFilePlayStatus = "QVCachedFilePlayStatus";
// Download notifications (object nil; the row under the name's own key).
inline constexpr const char* kQVCachedFileDownloadFinish = "QVCachedFileDownloadFinish";
inline constexpr const char* kQVCachedFileDownloadError = "QVCachedFileDownloadError";
inline constexpr const char* kQVCachedFileDownloading = "QVCachedFileDownloading";
inline constexpr const char* kOfflineTableViewReloadData = "OfflineTableViewReloadData";

class QVOfflineFileManager : public fnd::Object,
                             public WebServiceCallerDeletage,
                             public QVResourceLoaderCachedDownloadDelegate {
 public:
  using Row = std::shared_ptr<CachedPost>;

  static std::shared_ptr<QVOfflineFileManager> getInstance();
  RUXI_CLASS(QVOfflineFileManager, fnd::Object)

  // ---- Rows and look-ups ----
  // Reloads the list from the store; a row left playing (3) reads partly played
  // (2) and rows left waiting or downloading (0, 2) are queued again, their
  // state unchanged. Nothing is committed.
  void prepareCachedItem();
  // Prepares the list first when a logout left it to reload.
  bool isEmpty();
  const std::vector<Row>& offlineFileItems() const { return offlineFileItems_; }
  Row __cachedPostWithPostId(const std::optional<std::string>& postId) const;
  Row cachedPostWithAudioUrl(const std::optional<std::string>& audioUrl) const;
  // The download state of the post's row; 5 when it has none.
  int64_t cachePostStateWithPostItem(const QVPostItem* post) const;
  bool audioAlreadyCachedWithPostId(const std::optional<std::string>& postId) const;
  // The local file path of an audio URL; nil without a folder (nobody signed in)
  // or for a nil URL. A row of that URL that has no file name yet gets one here.
  static std::optional<std::string> localCacheAudioFilePathWithURL(const std::optional<std::string>& audioUrl);
  // The local path only when the URL's row is cached (3), else nil.
  std::optional<std::string> cachedAudioPathWithAudioUrl(const std::optional<std::string>& audioUrl) const;
  // The row's fileEncode when it is cached (3), else NO.
  bool isCachedPostEncryptedWithAudioUrl(const std::optional<std::string>& audioUrl) const;
  uint64_t unplayedCacheItemCountForCurrentUser() const;
  std::optional<std::string> offlineAudioFolderForCurrentUser() const;
  // The bytes of every file below the folder, ".download" files included.
  uint64_t cachedFileUsedStorageSize() const;
  // The local file path of a row (its own file name); nil without a folder.
  std::optional<std::string> localPathForCachedPost(const Row& row) const;

  // ---- Play status ----
  // 0 is stored only over 0 and 3, 2 only when the row is not played to the end
  // (1); 1 and 3 always. The play time is set in every case, "QVCachedFilePlayStatus"
  // goes out with the row, and the store is committed.
  void updateCachedPostWithPostIdPlayState(const std::optional<std::string>& postId, unsigned long playState);
  void updateCachedPostWithPostIdPlayStatePlayTime(const std::optional<std::string>& postId, unsigned long playState,
                                                   uint64_t playTime);
  // By audio URL: rows playing (3) become partly played (2) first; then 2 is not
  // stored over 1 and every other value is stored.
  void updateCachedPostWithAudioUrlPlayState(const std::optional<std::string>& audioUrl, unsigned long playState);
  void updateCachedPostWithAudioUrlPlayStatePlayTime(const std::optional<std::string>& audioUrl,
                                                     unsigned long playState, uint64_t playTime);

  // ---- Deleting ----
  // One row of the list: the player hears of its audio URL, its download is
  // cancelled, its file and ".download" file are deleted, it leaves the list and
  // the store; the folder is emptied when the list is then empty.
  void deleteCachedFileItem(const Row& row);
  void deleteCachedForPostId(const std::optional<std::string>& postId);
  // Every row of the author (the player is not told).
  void deleteCachedPostWithAuthorId(const std::optional<std::string>& authorId);
  // Every row of the author, or every row and the folder's contents for nil.
  void deleteAllCachedFileItemWithAuthorId(const std::optional<std::string>& authorId);

  // ---- Settings ("OfflineSettings" + user id, JSON text) ----
  int64_t offlineRootViewIndex();
  void setOfflineRootViewIndex(int64_t index);
  bool offlineOrderByFeedSortingAscend();
  void setOfflineOrderByFeedSortingAscend(bool ascend);
  bool offlineOrderByPersonSortingAscend();
  void setOfflineOrderByPersonSortingAscend(bool ascend);
  // Per author; a nil id reads and writes the all-posts order.
  bool offlineOrderByPersonSortingAscendWithId(const std::optional<std::string>& personId);
  void setOfflineOrderByPersonSortingAscendWithId(bool ascend, const std::optional<std::string>& personId);
  bool cachedPostUpgradeCompleted();
  void setCachedPostUpgradeCompleted(bool completed);
  static std::string personSortingKeyWithPersonId(const std::string& personId);
  // Writes the settings (never an empty dictionary).
  void saveOfflineSettings();

  // ---- Upgrade of rows made before they kept the post's JSON ----
  // Runs a pass when the list is not empty, the upgrade has not completed for
  // this user and no pass runs. A pass asks the server for the post of each row
  // without its JSON, one at a time; a failed row is passed over for the rest of
  // the pass, and a pass that ends with failures is run again (up to three more
  // times, 0.3 s apart) before the manager gives up until the next call. While a
  // pass runs, upgrading() answers YES; it never stays YES once no request is
  // pending.
  void upgradeCachedPostDatabaseIfNeeded();
  bool upgrading() const { return upgrading_; }
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

  // ---- Downloads ----
  // The action of every cache control: a post without a row gets one and is
  // cached (its complete stream cache copied, else downloaded); a downloading
  // post pauses, a paused one continues; waiting, cached and uncacheable posts
  // and posts without audio change nothing.
  void cachedFileAction(const std::shared_ptr<QVPostItem>& post);
  void addCachedPost(const Row& row);
  void pauseDownloadingCachFile(const Row& row);
  void continueDownloadCachFile(const Row& row);
  // The loader's reports: progress (sizes capped at the total, the speed an
  // average since the download began, refreshed at most once a second), an
  // accepted file (a short one is deleted and the row paused), a failure and a
  // cancellation (the row paused).
  void cachedPostDownloadingTotalSizeDownloadSize(const Row& row, uint64_t totalSize, uint64_t downloadSize) override;
  void cachedPostDownloadFinshed(const Row& row) override;
  void cachedPostDownloadFailure(const Row& row) override;
  void cachedPostDownloadCancleed(const Row& row) override;
  void calculateDownloadleftTimeDownloadSize(const Row& row, uint64_t bytes);
  const std::optional<double>& downloadBeginTime() const { return downloadBeginTime_; }
  // The network changed: back on Wi-Fi from mobile data, paused rows resume;
  // onto mobile data with downloads queued, the question comes (a second
  // change within 2 s of a recorded switch is ignored).
  void reachabilityChanged(const fnd::Notification& n);
  // Signed in, on mobile data and not on Wi-Fi: asks before caching goes on and
  // stops every download meanwhile; "确定" queues every row not cached again.
  void netWorkChangedShowAlertAskContinueDonwload();
  unsigned lastNetworkStatus() const { return lastNetworkStatus_; }

  // ---- Logout ----
  // Cancels the upgrade's requests and every audio download, empties the list and
  // forgets the folder, the settings and the counters; the next isEmpty() loads
  // the next user's rows. Files and rows stay.
  void cancelDownloadAndCleanUp();

  // ---- Tests and tools ----
  // Sets the download state of the post's row, making a row of the signed-in
  // user (not committed) when the list has none.
  void setCachePostStateWithPostId(const std::string& postId, int64_t state);
  // Back to a fresh process's manager.
  void resetForTesting();

 private:
  void __deleteCachedPostFromDisk(const Row& row);
  void __removeFolder();
  void removeRowFromList(const Row& row);
  void deleteRowFromStore(const Row& row);
  void applyPlayState(const Row& row, unsigned long playState, uint64_t playTime, bool byAudioUrl);
  // The row's file name, choosing and keeping one when it has none.
  std::optional<std::string> fileNameOfRow(const Row& row) const;
  std::string chooseFileName(const std::string& audioUrl, const CachedPost* except) const;
  fnd::Dictionary& offlineSettingsInfo();
  fnd::Value setting(const std::string& key);
  void setSetting(const std::string& key, fnd::Value value);
  void __updateCachedPostDatabase();
  void finishUpgradePass();
  void sendPostInfoRequest(const Row& row);
  void removeFromRequestPool(const std::shared_ptr<WSBaseRequestModel>& request);

  bool isInList(const Row& row) const;
  // The list's rows by post id and by audio URL (the last row of a key, as a
  // walk of the list finds it), and by the file names they may take (the name
  // the row keeps and the last component of its audio URL), made again on the
  // first look-up after the list changed; a row put first in the list joins a
  // current index instead. A row's id and audio URL stay as they were when it
  // was listed, and its kept file name changes only by fileNameOfRow() (which
  // adds it to the index); a found row that no longer has its key has the index
  // made again.
  void listChanged() { indexed_ = false; }
  void rowListedFirst(const Row& row);
  void indexList() const;
  // last: the row comes after every indexed row (else before).
  void indexRow(const Row& row, bool last) const;
  Row indexedRow(bool byAudioUrl, const std::string& key) const;
  void postRowNotification(const char* name, const Row& row, bool cancelled = false);

  std::vector<Row> offlineFileItems_;
  mutable bool indexed_ = false;
  mutable std::unordered_map<std::string, Row> rowsByPostId_, rowsByAudioUrl_;
  mutable std::unordered_map<std::string, std::vector<Row>> rowsByFileName_;
  std::optional<double> downloadBeginTime_;
  double netWorkChangTimeInterval_ = 0;
  unsigned lastNetworkStatus_ = 0;
  fnd::NotificationCenter::Token reachabilityObserver_;
  uint64_t downLoadIntervalSize_ = 0;
  double updateTime_ = 0;
  std::optional<fnd::Dictionary> offlineSettingsInfo_;
  std::optional<std::string> settingsUser_;
  bool needReloadItems_ = false;
  bool upgrading_ = false;
  size_t currentUpgradeIndex_ = 0;
  bool upgradeCachedPostInfoLoopFinished_ = false;
  bool upgradeCachedPostInfoFailedForCurrentPass_ = false;
  unsigned failedRetryCountForCurrentPass_ = 0;
  std::vector<std::shared_ptr<WSQVPostInfoRequestModel>> requestPool_;
  // Rows whose post could not be read in the current pass.
  std::vector<std::weak_ptr<CachedPost>> failedRowsForCurrentPass_;
};
