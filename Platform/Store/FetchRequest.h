// FetchRequest: which rows of one entity to fetch: an equality predicate (every
// listed attribute equal to its value; a nil value matches an unset attribute),
// sort descriptors applied in order, an optional limit, and whether values are
// loaded at once or the rows come back as faults.
//
// Predicates are structured, never parsed from text: values are always bound into
// the statement, names are checked against the model.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Foundation/Value.h"

namespace store {

struct SortDescriptor {
  std::string key;
  bool ascending = true;
};

class Predicate {
 public:
  Predicate() = default;  // matches every row
  static Predicate equal(std::string key, fnd::Value value) {
    return Predicate().andEqual(std::move(key), std::move(value));
  }
  Predicate andEqual(std::string key, fnd::Value value) const {
    Predicate p = *this;
    p.terms_.emplace_back(std::move(key), std::move(value));
    return p;
  }
  const std::vector<std::pair<std::string, fnd::Value>>& terms() const { return terms_; }
  bool empty() const { return terms_.empty(); }

 private:
  std::vector<std::pair<std::string, fnd::Value>> terms_;
};

struct FetchRequest {
  explicit FetchRequest(std::string entity) : entityName(std::move(entity)) {}
  std::string entityName;
  Predicate predicate;
  std::vector<SortDescriptor> sortDescriptors;
  size_t fetchLimit = 0;  // 0: no limit
  bool includesPropertyValues = true;
};

}  // namespace store
