// ManagedObjectModel: the entities a store holds. A program's models are compiled
// in (the stand-in for a model resource) and found by name with named().
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Store/EntityDescription.h"

namespace store {

class ManagedObjectModel {
 public:
  explicit ManagedObjectModel(std::vector<std::shared_ptr<const EntityDescription>> entities);

  const std::vector<std::shared_ptr<const EntityDescription>>& entities() const { return entities_; }
  std::shared_ptr<const EntityDescription> entity(std::string_view name) const;

  // The compiled model of that name ("RUXI"), or nullptr.
  static std::shared_ptr<const ManagedObjectModel> named(std::string_view name);

 private:
  std::vector<std::shared_ptr<const EntityDescription>> entities_;
};

}  // namespace store
