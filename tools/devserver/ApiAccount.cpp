// Routes of the API: people and relations, tags and channels, the account and its sign-in sources, search, nearby people and places.
#include "tools/devserver/ApiImpl.h"

namespace devserver {

void Api::Impl::mountAccountRoutes() {}

}  // namespace devserver
