/*
 * Sets up an engine's request before it starts and judges the finished profile reply, keeping a
 * refused read (nullopt) apart from a good one without members.
 */
#include "Class/Controllers/Account/QVSocialRequests.h"

#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/URL.h"
#include "QVCore/VyCore/Core/QVJSONWare.h"

namespace QVSocialRequests {

void prepareRequest(NQHTTPRequest& request) {
  request.setDownloadCache(nullptr);
  request.setUseCookiePersistence(false);
  request.setDefaultResponseEncoding("UTF-8");
}

bool hasText(const std::optional<std::string>& s) { return s && !s->empty(); }

std::optional<fnd::Value> userInfoOfReply(const NQHTTPRequest& request, std::string_view path) {
  if (request.responseStatusCode() != 200 || request.url().absoluteString().find(path) == std::string::npos)
    return std::nullopt;
  auto body = request.responseData();
  fnd::Value parsed = QVJSONWare::objectFromJSONData(body ? *body : fnd::Bytes());
  // A body that parses to an array or a string still counts as a good read, so it gives an empty
  // dictionary rather than nullopt.
  return parsed.dictPtr() ? parsed : fnd::Value(fnd::Dictionary());
}

}  // namespace QVSocialRequests
