#include "Class/Controllers/Account/QVSocialRequests.h"

#include "Class/RUXI-network/NQ/NQHTTPRequest.h"

namespace QVSocialRequests {

void prepareRequest(NQHTTPRequest& request) {
  request.setDownloadCache(nullptr);
  request.setUseCookiePersistence(false);
  request.setDefaultResponseEncoding("UTF-8");
}

bool hasText(const std::optional<std::string>& s) { return s && !s->empty(); }

}  // namespace QVSocialRequests
