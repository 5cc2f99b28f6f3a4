/*
 * Keeps a process-wide table of models by name. Registering stores only a function that lists the
 * entities; the first named call runs it, and later calls share the same immutable model. One
 * mutex guards both the table and the building.
 */
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Store/ManagedObjectModel.h"

#include <map>
#include <mutex>

namespace store {

namespace {

struct RegisteredModel {
  std::function<ManagedObjectModel::EntityList()> entities;
  std::shared_ptr<const ManagedObjectModel> built;
};

std::mutex& registryLock() {
  // A function-local static exists from its first use, so registration also works during static
  // initialization of other files.
  static std::mutex lock;
  return lock;
}

std::map<std::string, RegisteredModel, std::less<>>& registry() {
  static std::map<std::string, RegisteredModel, std::less<>> models;
  return models;
}

}  // namespace

ManagedObjectModel::ManagedObjectModel(EntityList entities) : entities_(std::move(entities)) {}

std::shared_ptr<const EntityDescription> ManagedObjectModel::entity(std::string_view name) const {
  for (const auto& e : entities_) {
    if (e->name() == name) return e;
  }
  return nullptr;
}

void ManagedObjectModel::registerModel(std::string name, std::function<EntityList()> entities) {
  std::lock_guard<std::mutex> hold(registryLock());
  // Registering a name again drops the built model; holders of the old one keep it through their
  // shared_ptr.
  registry()[std::move(name)] = RegisteredModel{std::move(entities), nullptr};
}

std::shared_ptr<const ManagedObjectModel> ManagedObjectModel::named(std::string_view name) {
  std::lock_guard<std::mutex> hold(registryLock());
  auto found = registry().find(name);
  if (found == registry().end()) return nullptr;
  RegisteredModel& model = found->second;
  // The entity function runs with the lock held, so it must not call registerModel or named: the
  // mutex is not recursive.
  if (!model.built)
    model.built = std::make_shared<const ManagedObjectModel>(model.entities ? model.entities() : EntityList());
  return model.built;
}

}  // namespace store

RUXI_STATELESS(ManagedObjectModels, "models registered once, the same for every test");
