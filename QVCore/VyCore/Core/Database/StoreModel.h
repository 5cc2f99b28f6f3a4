// The application's store model "RUXI": the signed-in user's profile (Person),
// publish jobs (WaitingPost) and posts kept for offline listening (CachedPost).
#pragma once

#include <memory>

namespace store {
class ManagedObjectModel;
}

// Registers the model with the store (once; any thread) and returns it.
std::shared_ptr<const store::ManagedObjectModel> ruxiManagedObjectModel();
