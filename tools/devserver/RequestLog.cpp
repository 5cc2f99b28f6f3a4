// The request log: a line for each request answered, written before the reply goes.
#include <httplib.h>

#include "tools/devserver/DevServer.h"

namespace devserver {

namespace {

// The request's path and query, the values that must not reach the log redacted
// (a form body's values are not part of the target and stay out).
std::string redactedTarget(const httplib::Request& req) {
  std::string out = req.path;
  char sep = '?';
  for (const auto& [key, value] : req.params) {
    if (req.body.find(key + "=") != std::string::npos && req.target.find(key + "=") == std::string::npos) continue;
    bool secret = key == "password" || key == "access_token" || key == "refreshtoken" || key == "client_secret" ||
                  key == "p" || key == "openid" || key == "token";
    out += sep;
    out += key + "=" + (secret ? std::string("<redacted>") : value.substr(0, 60));
    sep = '&';
  }
  return out;
}

}  // namespace

void logRequests(httplib::Server& server, const std::string& scheme, std::function<void(const std::string&)> write) {
  // The library calls this once the reply is whole (its error handler's too), right
  // before it writes it; its logger would come after the last byte went.
  server.set_post_routing_handler(
      [scheme, write = std::move(write)](const httplib::Request& req, httplib::Response& res) {
        write(scheme + " " + req.method + " " + redactedTarget(req) + " -> " + std::to_string(res.status) + " (" +
              std::to_string(res.body.size()) + " bytes)");
      });
}

}  // namespace devserver
