// DatabaseManager: the one access point of the local object store: the signed-in
// user's Person row, the publish jobs and drafts (WaitingPost) and the offline
// posts (CachedPost). Scoped fetches take the signed-in user's id from the
// session record at the moment of the call.
//
// Callers expect a list or a row from every fetch: a failed fetch is logged
// ("Unresolved error %@, %@") and gives an empty list, or a row that belongs to
// no store (filled as usual, never saved). A failed save is logged. When the
// file could not be written (a full disk, an I/O error) the changes stay in the
// context and the save is tried again every kSaveRetryInterval seconds (and with
// every later commit) until it succeeds: a person's draft is not dropped because
// the disk was full for a moment. Changes the store refuses (a value of the
// wrong kind, no store) are rolled back, so later work can still be saved.
// Nothing here ends the process.
//
// Main thread only (the context is confined to it); the instance is made once.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"

namespace fnd {
class Timer;
}  // namespace fnd
namespace store {
class ManagedObject;
class ManagedObjectContext;
}  // namespace store
class CachedPost;
class Person;
class QVPostItem;
class WaitingPost;

class DatabaseManager : public fnd::Object {
 public:
  static std::shared_ptr<DatabaseManager> getInstance();
  DatabaseManager();
  RUXI_CLASS(DatabaseManager, fnd::Object)

  // The context set last by setManagedObjectContext or updateContext; until
  // either is called, the application delegate's current context (so a store
  // opened anew, in a new home, is the one used).
  std::shared_ptr<store::ManagedObjectContext> managedObjectContext() const;
  void setManagedObjectContext(std::shared_ptr<store::ManagedObjectContext> context);
  // Takes the application delegate's context again.
  void updateContext();
  // Follows the application delegate's context again (the reset hook).
  void followApplicationContext();

  static constexpr double kSaveRetryInterval = 30;

  // Saves the context when it has unsaved changes. True when everything is
  // stored (or nothing was to be); false when the save failed.
  bool commitDatabase();
  // Whether changes that could not be written wait for the next try.
  bool hasPendingSave() const { return retryTimer_ != nullptr; }
  // Stops trying again (the changes stay in the context until a commit or a rollback).
  void cancelSaveRetry();
  void rollbackDatabase();
  // Deletes from the context only; commit to store it.
  void deleteObject(const std::shared_ptr<store::ManagedObject>& object);
  void deleteAllObjects(const std::string& entityName);
  // Person rows. Neither saves.
  void cleanDatabase();
  // Person and WaitingPost rows (offline rows stay). Neither saves.
  void cleanAllDatabase();

  // The Person row, inserted for the signed-in user when there is none. Never nil.
  std::shared_ptr<Person> myselfPerson();
  // The job row of that id, inserted for the signed-in user when none. Never nil.
  std::shared_ptr<WaitingPost> waitingPostWithId(const std::optional<std::string>& postId);
  // Whether a job row of that id exists (any user); inserts nothing.
  bool hasWaitingPostWithId(const std::string& postId);
  // The signed-in user's jobs, oldest first.
  std::vector<std::shared_ptr<WaitingPost>> waitingPosts();
  // The signed-in user's committed jobs, oldest first.
  std::vector<std::shared_ptr<WaitingPost>> committingWaitingPosts();
  // The signed-in user's drafts with a sound choice, newest first.
  std::vector<std::shared_ptr<WaitingPost>> waitingPostDrafts();
  // The signed-in user's offline rows, newest first.
  std::vector<std::shared_ptr<CachedPost>> cachedPosts();
  // The signed-in user's offline row of the post, inserted empty when none. Never
  // nil for a post.
  std::shared_ptr<CachedPost> __cachedPostWithPostItem(const std::shared_ptr<QVPostItem>& post);
  // A new offline row filled from the post and saved; nil when the post is kept
  // already (its row has an audio address).
  std::shared_ptr<CachedPost> cachedPostWithPostItem(const std::shared_ptr<QVPostItem>& post);

 private:
  mutable std::mutex mutex_;
  // Set by setManagedObjectContext; until then the delegate's is followed.
  bool contextSet_ = false;
  std::shared_ptr<store::ManagedObjectContext> managedObjectContext_;
  // The next try of a save that could not be written; none when nothing waits.
  std::shared_ptr<fnd::Timer> retryTimer_;
  void scheduleSaveRetry();
};
