// ManagedObjectModel: the entities a store holds. The program that stores them
// describes its entities and registers each model by name (the stand-in for a
// compiled model resource); named() finds a registered model.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Store/EntityDescription.h"

namespace store {

class ManagedObjectModel {
 public:
  using EntityList = std::vector<std::shared_ptr<const EntityDescription>>;

  explicit ManagedObjectModel(EntityList entities);

  const EntityList& entities() const { return entities_; }
  std::shared_ptr<const EntityDescription> entity(std::string_view name) const;

  // Registers (or replaces) the model of that name; `entities` is called once,
  // when the model is first asked for. Any thread.
  static void registerModel(std::string name, std::function<EntityList()> entities);

  // The registered model of that name, built once, or nullptr.
  static std::shared_ptr<const ManagedObjectModel> named(std::string_view name);

 private:
  EntityList entities_;
};

}  // namespace store
