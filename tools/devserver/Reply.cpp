// The envelope every reply of the API carries, and the one error reply of the
// whole service (API, pictures, sounds, and what the HTTP library answers itself).
#include <httplib.h>

#include <atomic>
#include <cstdio>

#include "tools/devserver/DevServer.h"

namespace devserver {

namespace {

std::atomic<uint64_t> gReplyRequestNumber{0};

}  // namespace

Json envelope(int status, const std::string& message, Json response, int64_t costMillis) {
  char request[32];
  std::snprintf(request, sizeof request, "dev-%06llu", static_cast<unsigned long long>(++gReplyRequestNumber));
  Json body = Json::object(
      {{"meta",
        Json::object(
            {{"status", status}, {"msg", message}, {"request", request}, {"cost", costMillis}, {"host", "devserver"}})},
       {"response", std::move(response)}});
  // A refused token also speaks OAuth's words, which the client's sign-out reads.
  if (status == 401) {
    body.set("error", "invalid_token");
    body.set("error_description", message);
  }
  return body;
}

void replyError(httplib::Response& res, int httpStatus, int status, const std::string& message, int64_t costMillis) {
  res.status = httpStatus;
  res.set_content(envelope(status, message, Json::object(), costMillis).dump(), "application/json");
}

}  // namespace devserver
