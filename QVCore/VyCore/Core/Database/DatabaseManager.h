// DatabaseManager: the one access point of the local object store: the signed-in
// user's Person row, the publish jobs and drafts (WaitingPost) and the offline
// posts (CachedPost). Scoped fetches take the signed-in user's id from the
// session record at the moment of the call.
//
// Callers expect a list or a row from every fetch: a failed fetch is logged
// ("Unresolved error %@, %@") and gives an empty list, or a row that belongs to
// no store (filled as usual, never saved). A failed save is logged and its
// changes are rolled back. Nothing here ends the process.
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

  // Saves the context when it has unsaved changes.
  void commitDatabase();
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
};
