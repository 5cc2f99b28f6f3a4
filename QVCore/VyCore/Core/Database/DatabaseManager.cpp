/*
 * Finds, creates and saves Person, WaitingPost and CachedPost rows through one managed object
 * context. Each operation asks managedObjectContext() for it, which gives the one set explicitly
 * or else the application's current one. Failed fetches are logged and turned into an empty list,
 * a false or a detached row. New and deleted rows stay pending until commitDatabase runs;
 * cachedPostWithPostItem calls it itself, other callers must do so. The mutex covers only the
 * choice of context, not the rows or the retry timer.
 */
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"

#include <sqlite3.h>

#include <cstdio>

#include "Class/App/AppDelegate.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Store/ManagedObjectContext.h"
#include "Platform/Store/StoreErrors.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "QVCore/VyCore/Core/Database/Person.h"
#include "QVCore/VyCore/Core/Database/WaitingPost.h"

namespace {

using store::FetchRequest;
using store::Predicate;

void logUnresolved(const fnd::ErrorRef& error) {
  // The user info is read only when there is an error, so a null error can be logged too.
  std::string line =
      fnd::format("Unresolved error %@, %@", error, error ? fnd::Value(error->userInfo()) : fnd::Value());
  std::fprintf(stderr, "%s\n", line.c_str());
}

// A save that failed writing the file (the disk full, an I/O error), not one
// the store refused for its content.
bool isWriteFailure(const fnd::ErrorRef& error) {
  if (!error || error->code() != store::kPersistentStoreSaveError) return false;
  // SQLite's extended codes carry the primary code in the low byte: SQLITE_IOERR_WRITE is 778, and
  // 778 & 0xff is 10, SQLITE_IOERR.
  const int primary = static_cast<int>(error->userInfo().get(store::kSQLiteErrorCodeKey).int64Value()) & 0xff;
  return primary == SQLITE_FULL || primary == SQLITE_IOERR;
}

// An absent string becomes a nil value, not an empty string, which the isNil checks below depend
// on.
fnd::Value valueOf(const std::optional<std::string>& s) { return s ? fnd::Value(*s) : fnd::Value(); }

fnd::Value signedInUserId() { return valueOf(WSQVAccountItem::getInstance()->uid()); }

// The rows; nullopt when there is no context or the fetch failed (logged).
template <class T>
std::optional<std::vector<std::shared_ptr<T>>> fetchLogged(const std::shared_ptr<store::ManagedObjectContext>& context,
                                                           const FetchRequest& request) {
  if (!context) return std::nullopt;
  fnd::ErrorRef error;
  auto rows = context->fetch<T>(request, &error);
  if (!rows) logUnresolved(error);
  return rows;
}

// The rows, or an empty list after a failure.
template <class T>
std::vector<std::shared_ptr<T>> fetchOrLog(const std::shared_ptr<store::ManagedObjectContext>& context,
                                           const FetchRequest& request) {
  auto rows = fetchLogged<T>(context, request);
  return rows ? std::move(*rows) : std::vector<std::shared_ptr<T>>();
}

// A row of the entity that belongs to no store, for callers that must get one.
template <class T>
std::shared_ptr<T> detachedRow() {
  // The cast relies on the entity's factory making a T, as CachedPost's does.
  return std::static_pointer_cast<T>(T::entityDescription()->makeObject());
}

// The first matching row; nullopt when the fetch failed (logged).
template <class T>
std::optional<std::shared_ptr<T>> firstRow(const std::shared_ptr<store::ManagedObjectContext>& context,
                                           const FetchRequest& request) {
  auto rows = fetchLogged<T>(context, request);
  if (!rows) return std::nullopt;
  // A null row inside a set optional means the fetch worked and found nothing. Callers insert only
  // in that case, because inserting after a failed fetch could add a second row beside an existing
  // one.
  return rows->empty() ? nullptr : rows->front();
}

// The signed-in user's jobs by creation time; none while nobody is signed in.
std::vector<std::shared_ptr<WaitingPost>> signedInUserWaitingPosts(
    const std::shared_ptr<store::ManagedObjectContext>& context, bool oldestFirst) {
  fnd::Value uid = signedInUserId();
  // Leaves before the fetch, so a nil uid never becomes part of the predicate.
  if (!uid.isString()) return {};
  FetchRequest request(WaitingPost::kEntityName);
  request.predicate = Predicate::equal("personId", uid);
  request.sortDescriptors = {{"createTime", oldestFirst}};
  return fetchOrLog<WaitingPost>(context, request);
}

}  // namespace

std::shared_ptr<DatabaseManager> DatabaseManager::getInstance() {
  // Must be owned by a shared_ptr, because scheduleSaveRetry calls shared_from_this.
  static const auto instance = std::make_shared<DatabaseManager>();
  return instance;
}

DatabaseManager::DatabaseManager() = default;

std::shared_ptr<store::ManagedObjectContext> DatabaseManager::managedObjectContext() const {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    // The flag decides, not a null test, so a null context set on purpose stays in force. The lock
    // ends with this block, before the application delegate is called.
    if (contextSet_) return managedObjectContext_;
  }
  // A context kept from an earlier store would outlive its file: once the file
  // is gone every save fails ("attempt to write a readonly database") and the
  // fetches read rows of a home that no longer exists.
  return AppDelegate::sharedAppDelegate()->managedObjectContext();
}

void DatabaseManager::setManagedObjectContext(std::shared_ptr<store::ManagedObjectContext> context) {
  std::lock_guard<std::mutex> hold(mutex_);
  managedObjectContext_ = std::move(context);
  contextSet_ = true;
}

void DatabaseManager::followApplicationContext() {
  std::lock_guard<std::mutex> hold(mutex_);
  managedObjectContext_.reset();
  contextSet_ = false;
}

// Pins the context the application has now. Later changes of the application's context go
// unnoticed until followApplicationContext or another update.
void DatabaseManager::updateContext() {
  setManagedObjectContext(AppDelegate::sharedAppDelegate()->managedObjectContext());
}

// False means that this save failed, whether the changes were kept for a retry or rolled back; the
// result does not tell the two apart.
bool DatabaseManager::commitDatabase() {
  auto context = managedObjectContext();
  // Having nothing to save counts as success and also ends a waiting retry.
  if (!context || !context->hasChanges()) {
    cancelSaveRetry();
    return true;
  }
  fnd::ErrorRef error;
  if (context->save(&error)) {
    cancelSaveRetry();
    return true;
  }
  logUnresolved(error);
  if (isWriteFailure(error)) {
    // The changes are good and the file could not take them: they stay for the next try.
    scheduleSaveRetry();
  } else {
    // What the store refuses is dropped, so the next commit of other work succeeds.
    context->rollback();
  }
  return false;
}

void DatabaseManager::scheduleSaveRetry() {
  // Replaces a pending timer, so repeated failures leave one retry waiting, counted from the
  // latest failure.
  if (retryTimer_) retryTimer_->invalidate();
  // A weak reference keeps the timer from extending the manager's life.
  std::weak_ptr<DatabaseManager> weak = std::static_pointer_cast<DatabaseManager>(shared_from_this());
  retryTimer_ = fnd::RunLoop::main().scheduleTimer(kSaveRetryInterval, false, [weak](fnd::Timer&) {
    auto self = weak.lock();
    if (!self) return;
    // Cleared before the commit, which may store a new timer here; clearing afterwards would drop
    // that one. The timer fires once, so retries go on only while commits keep failing to write.
    self->retryTimer_ = nullptr;
    self->commitDatabase();
  });
}

void DatabaseManager::cancelSaveRetry() {
  if (retryTimer_) retryTimer_->invalidate();
  retryTimer_ = nullptr;
}

void DatabaseManager::rollbackDatabase() {
  // The changes the retry was meant to save are about to be discarded.
  cancelSaveRetry();
  if (auto context = managedObjectContext()) context->rollback();
}

// The deletion is pending until the next commit, and a rollback undoes it.
void DatabaseManager::deleteObject(const std::shared_ptr<store::ManagedObject>& object) {
  if (auto context = managedObjectContext()) context->deleteObject(object);
}

void DatabaseManager::deleteAllObjects(const std::string& entityName) {
  auto context = managedObjectContext();
  if (!context) return;
  FetchRequest request(entityName);
  // Deleting needs only the rows' identity, so their attribute values need not be loaded.
  request.includesPropertyValues = false;
  auto rows = context->executeFetchRequest(request);
  if (!rows) return;  // the rows stay
  for (const auto& row : *rows) context->deleteObject(row);
}

// Removes Person rows only; waiting and cached posts stay.
void DatabaseManager::cleanDatabase() { deleteAllObjects(Person::kEntityName); }

// Covers Person and WaitingPost; CachedPost rows stay. Nothing is committed here.
void DatabaseManager::cleanAllDatabase() {
  deleteAllObjects(Person::kEntityName);
  deleteAllObjects(WaitingPost::kEntityName);
}

// Takes the first Person row as the user's. The signed-in uid is written only to a row without a
// qvId, be it new, detached or found that way.
std::shared_ptr<Person> DatabaseManager::myselfPerson() {
  auto context = managedObjectContext();
  fnd::Value uid = signedInUserId();
  auto first = firstRow<Person>(context, FetchRequest(Person::kEntityName));
  std::shared_ptr<Person> person;
  if (!first) {
    // After a failed fetch the caller still gets a row to work with, but one that no commit will
    // save.
    person = detachedRow<Person>();
  } else if (*first) {
    person = *first;
    if (!person->qvId().isNil()) return person;
  } else {
    // Reached only after a fetch that worked, so the context is not null here.
    person = context->insertNew<Person>();
  }
  person->setQvId(uid);
  return person;
}

// Finds the job by qvId alone, or makes one owned by the signed-in user. A found row comes back
// unchanged; its personId is not rewritten.
std::shared_ptr<WaitingPost> DatabaseManager::waitingPostWithId(const std::optional<std::string>& postId) {
  auto context = managedObjectContext();
  fnd::Value id = postId ? fnd::Value(*postId) : fnd::Value();
  FetchRequest request(WaitingPost::kEntityName);
  request.predicate = Predicate::equal("qvId", id);
  auto first = firstRow<WaitingPost>(context, request);
  if (first && *first) return *first;
  // A set optional also proves that there is a context to insert into; without one the row is
  // detached.
  auto row = first ? context->insertNew<WaitingPost>() : detachedRow<WaitingPost>();
  row->setQvId(id);
  row->setPersonId(signedInUserId());
  return row;
}

// Only looks, unlike waitingPostWithId, which inserts a missing row. A failed fetch also answers
// false.
bool DatabaseManager::hasWaitingPostWithId(const std::string& postId) {
  FetchRequest request(WaitingPost::kEntityName);
  request.predicate = Predicate::equal("qvId", fnd::Value(postId));
  // One row is enough to prove existence.
  request.fetchLimit = 1;
  auto first = firstRow<WaitingPost>(managedObjectContext(), request);
  return first && *first;
}

// Oldest first, with committed jobs and drafts together.
std::vector<std::shared_ptr<WaitingPost>> DatabaseManager::waitingPosts() {
  FetchRequest request(WaitingPost::kEntityName);
  request.predicate = Predicate::equal("personId", signedInUserId());
  request.sortDescriptors = {{"createTime", true}};
  return fetchOrLog<WaitingPost>(managedObjectContext(), request);
}

std::vector<std::shared_ptr<WaitingPost>> DatabaseManager::committingWaitingPosts() {
  std::vector<std::shared_ptr<WaitingPost>> result;
  for (auto& row : signedInUserWaitingPosts(managedObjectContext(), true)) {
    // Moving out of the row is fine: the loop owns the temporary list until it ends.
    if (row->committed().boolValue()) result.push_back(std::move(row));
  }
  return result;
}

std::vector<std::shared_ptr<WaitingPost>> DatabaseManager::waitingPostDrafts() {
  std::vector<std::shared_ptr<WaitingPost>> result;
  for (auto& row : signedInUserWaitingPosts(managedObjectContext(), false)) {
    // A draft needs both: not committed, and an audioFilterItemPath already set. The list runs
    // newest first, the reverse of the committed one.
    if (!row->committed().boolValue() && !row->audioFilterItemPath().isNil()) result.push_back(std::move(row));
  }
  return result;
}

std::vector<std::shared_ptr<CachedPost>> DatabaseManager::cachedPosts() {
  FetchRequest request(CachedPost::kEntityName);
  request.predicate = Predicate::equal("personId", signedInUserId());
  // Most recently cached first.
  request.sortDescriptors = {{"cachedTime", false}};
  return fetchOrLog<CachedPost>(managedObjectContext(), request);
}

// A newly made row comes back blank, without even qvId or personId; cachedPostWithPostItem fills
// those in.
std::shared_ptr<CachedPost> DatabaseManager::__cachedPostWithPostItem(const std::shared_ptr<QVPostItem>& post) {
  if (!post) return nullptr;
  auto context = managedObjectContext();
  FetchRequest request(CachedPost::kEntityName);
  // Both keys must match, so a post cached by one user is not found for another.
  request.predicate = Predicate::equal("qvId", valueOf(post->qvId())).andEqual("personId", signedInUserId());
  auto first = firstRow<CachedPost>(context, request);
  if (first && *first) return *first;
  return first ? context->insertNew<CachedPost>() : detachedRow<CachedPost>();
}

// Returns a row only when it has just filled one in. Null means there was no post, or that the
// post already has a row with an audioUrl.
std::shared_ptr<CachedPost> DatabaseManager::cachedPostWithPostItem(const std::shared_ptr<QVPostItem>& post) {
  auto row = __cachedPostWithPostItem(post);
  if (!row || !row->audioUrl().isNil()) return nullptr;
  // Audio and author may each be missing; their columns then get nil, and the length 0.
  const auto& audio = post->audioItem();
  const auto& author = post->author();
  row->setPostInfoString(valueOf(post->infoStringWithCounts()));
  row->setAudioUrl(audio ? valueOf(audio->url()) : fnd::Value());
  row->setImageUrlS(valueOf(post->imageUrlS()));
  row->setImageUrlL(valueOf(post->imageUrlL()));
  row->setQvId(valueOf(post->qvId()));
  row->setPersonId(signedInUserId());
  // Play status, download state and both sizes start from 0, so a refilled row loses its earlier
  // progress.
  row->setPlayStatus(0);
  row->setCachedTime(fnd::Value::date(fnd::now()));
  row->setDownloadSize(0);
  row->setTotalSize(0);
  row->setAudioLength(audio ? fnd::Value(audio->length()) : fnd::Value(0));
  row->setAuthorName(author ? valueOf(author->name()) : fnd::Value());
  row->setAuthorId(author ? valueOf(author->qvId()) : fnd::Value());
  row->setCaption(valueOf(post->shareableSummary()));
  row->setDownloadState(0);
  row->setXiamiSongId(valueOf(post->xiamiSongId()));
  row->setTitle(valueOf(post->title()));
  // The row is returned whatever the commit gives. After a failed write it stays pending for the
  // retry timer.
  commitDatabase();
  return row;
}

// Every test opens its own home's store: the manager follows it again.
RUXI_RESET_HOOK(DatabaseManager, 0) {
  // Stops the timer first, so a retry left by one test cannot commit into the store of the next.
  DatabaseManager::getInstance()->cancelSaveRetry();
  DatabaseManager::getInstance()->followApplicationContext();
}
