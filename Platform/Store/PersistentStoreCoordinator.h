// PersistentStoreCoordinator: ties a model to its SQLite store file.
//
// Opening a store checks the file (a damaged or foreign file is refused with
// kFileReadCorruptFileError and left untouched), makes the table of every entity
// that has none and adds the columns of attributes the table lacks (lightweight
// migration: new optional attributes). One table per entity, named after it, with
// the key column Z_PK and one column per attribute.
//
// Main thread only, with its context.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Object.h"

namespace store {

class ManagedObjectModel;
class SqliteDatabase;

class PersistentStoreCoordinator : public fnd::Object {
 public:
  explicit PersistentStoreCoordinator(std::shared_ptr<const ManagedObjectModel> model);
  ~PersistentStoreCoordinator() override;

  const std::shared_ptr<const ManagedObjectModel>& managedObjectModel() const { return model_; }

  // Opens (or makes) the store file; false with a coded error when it cannot be
  // used. A coordinator holds one store: adding another replaces it.
  bool addSQLiteStore(const std::string& path, fnd::ErrorRef* error = nullptr);
  // Closes the store file (before moving it, for instance).
  void removeStore();
  bool hasStore() const;
  const std::string& storePath() const { return path_; }

  std::string className() const override { return "NSPersistentStoreCoordinator"; }

  // The open connection, nullptr without a store (for the context).
  SqliteDatabase* database() const;

 private:
  std::shared_ptr<const ManagedObjectModel> model_;
  std::unique_ptr<SqliteDatabase> db_;
  std::string path_;
};

}  // namespace store
