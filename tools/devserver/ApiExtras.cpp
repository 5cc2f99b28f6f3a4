// Routes of the API: album search, reports and content updates, gift ranks, sharing, invitations, friend import and the request tester's paths.
#include "tools/devserver/ApiImpl.h"

namespace devserver {

void Api::Impl::mountExtraRoutes() {}

}  // namespace devserver
