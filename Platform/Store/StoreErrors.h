// Error codes of the object store, in the platform's Cocoa domain. Every failing
// store call reports one of these; nothing is thrown.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Foundation/Error.h"

namespace store {

inline constexpr const char* kStoreErrorDomain = fnd::kCocoaErrorDomain;

// A value of the wrong kind for its attribute (user info: NSValidationErrorKey,
// the attribute name; NSValidationErrorObject, the entity name).
inline constexpr int64_t kManagedObjectValidationError = 1550;
// The store file is not a database or is damaged (truncated, overwritten).
inline constexpr int64_t kFileReadCorruptFileError = 259;
// No store to work on, an unknown entity or attribute.
inline constexpr int64_t kCoreDataError = 134060;
// The store file could not be opened or made (missing folder, no access).
inline constexpr int64_t kPersistentStoreOpenError = 134080;
// Writing the changes failed; the store was left as it was before the save.
inline constexpr int64_t kPersistentStoreSaveError = 134030;
// A statement failed while reading (user info: NSSQLiteErrorDomain, the SQLite code).
inline constexpr int64_t kSQLiteError = 134180;

inline constexpr const char* kSQLiteErrorCodeKey = "NSSQLiteErrorDomain";
inline constexpr const char* kFilePathErrorKey = "NSFilePath";
inline constexpr const char* kValidationKeyErrorKey = "NSValidationErrorKey";
inline constexpr const char* kValidationObjectErrorKey = "NSValidationErrorObject";

}  // namespace store

namespace store {

// An error of the store domain with the reason as its description; the SQLite
// code and the store path are added to the user info when given.
fnd::ErrorRef makeStoreError(int64_t code, const std::string& reason, int sqliteCode = 0, const std::string& path = {});

}  // namespace store
