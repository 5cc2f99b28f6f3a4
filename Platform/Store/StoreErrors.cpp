/*
 * Packs a failure into an error object; a zero SQLite code or an empty path counts as not given,
 * so its key is left out.
 */
#include "Platform/Store/StoreErrors.h"

namespace store {

fnd::ErrorRef makeStoreError(int64_t code, const std::string& reason, int sqliteCode, const std::string& path) {
  fnd::Dictionary info;
  info.set(fnd::kLocalizedDescriptionKey, fnd::Value(reason));
  if (sqliteCode != 0) info.set(kSQLiteErrorCodeKey, fnd::Value(sqliteCode));
  if (!path.empty()) info.set(kFilePathErrorKey, fnd::Value(path));
  return fnd::Error::make(kStoreErrorDomain, code, std::move(info));
}

}  // namespace store
