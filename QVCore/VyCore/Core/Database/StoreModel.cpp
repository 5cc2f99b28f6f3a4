/*
 * Registers the "RUXI" model on the first call and looks it up by name on each call.
 */
#include "QVCore/VyCore/Core/Database/StoreModel.h"

#include <mutex>

#include "Platform/Store/ManagedObjectModel.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "QVCore/VyCore/Core/Database/Person.h"
#include "QVCore/VyCore/Core/Database/WaitingPost.h"

std::shared_ptr<const store::ManagedObjectModel> ruxiManagedObjectModel() {
  // Threads that arrive during the first call wait in call_once, so the lookup below runs only
  // after registration.
  static std::once_flag registered;
  std::call_once(registered, [] {
    store::ManagedObjectModel::registerModel("RUXI", [] {
      return store::ManagedObjectModel::EntityList{Person::entityDescription(), WaitingPost::entityDescription(),
                                                   CachedPost::entityDescription()};
    });
  });
  return store::ManagedObjectModel::named("RUXI");
}
