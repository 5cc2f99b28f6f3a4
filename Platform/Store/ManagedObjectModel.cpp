#include "Platform/Store/ManagedObjectModel.h"

#include "Platform/Store/CachedPost.h"
#include "Platform/Store/Person.h"
#include "Platform/Store/WaitingPost.h"

namespace store {

ManagedObjectModel::ManagedObjectModel(std::vector<std::shared_ptr<const EntityDescription>> entities)
    : entities_(std::move(entities)) {}

std::shared_ptr<const EntityDescription> ManagedObjectModel::entity(std::string_view name) const {
  for (const auto& e : entities_) {
    if (e->name() == name) return e;
  }
  return nullptr;
}

std::shared_ptr<const ManagedObjectModel> ManagedObjectModel::named(std::string_view name) {
  if (name == "RUXI") {
    static const auto model = std::make_shared<const ManagedObjectModel>(
        std::vector<std::shared_ptr<const EntityDescription>>{Person::entityDescription(),
                                                              WaitingPost::entityDescription(),
                                                              CachedPost::entityDescription()});
    return model;
  }
  return nullptr;
}

}  // namespace store
