// The local service's handling of what a connection sends: the head reader
// that decides when a request is whole, then the request's parsing and
// dispatch through every route (API, token grants, pictures, sounds) on a
// small seeded data folder of its own. The literal TOKEN in an input is a
// signed-in person's access token. A whole request is answered with one HTTP
// reply of a known status, never a failure of the service's own (500); every
// API reply is the envelope, its "meta" holding the status.
#include <filesystem>

#include "Platform/Foundation/Json.h"
#include "fuzz/FuzzSupport.h"
#include "tools/devserver/Front.h"
#include "tools/devserver/Service.h"

namespace {

class ReplayService final : public devserver::InProcessServer {
 public:
  ReplayService() {
    options_.dataDir = fuzzsupport::homeFile("devserver");
    options_.people = 3;
    options_.posts = 2;
    options_.seed = 7;
    options_.quiet = true;
    options_.clientId = "fuzz-client";
    options_.clientSecret = "fuzz-secret";
    std::filesystem::create_directories(options_.dataDir);
    db_ = std::make_unique<devserver::Db>(options_.dataDir / "devserver.sqlite");
    devserver::createSchema(*db_);
    std::string error;
    FUZZ_CHECK(devserver::seedIfNeeded(*db_, options_, &error), "the demo content is seeded: " + error);
    {
      devserver::Transaction transaction(*db_, devserver::Transaction::Kind::Write);
      devserver::Stmt s = db_->prepare("SELECT MIN(id) FROM users");
      s.step();
      token = devserver::openSession(*db_, s.integer(0)).access;
      transaction.commit();
    }
    api_ = std::make_unique<devserver::Api>(*db_, options_);
    api_->mount(*this, false);
  }
  size_t largestBody() const { return payload_max_length_; }
  std::string token;

 private:
  devserver::Options options_;
  std::unique_ptr<devserver::Db> db_;
  std::unique_ptr<devserver::Api> api_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  static ReplayService service;
  std::string in(fuzzsupport::text(data, size));
  for (size_t at; (at = in.find("TOKEN")) != std::string::npos;) in.replace(at, 5, service.token);
  // Blank lines before a request are dropped, as the connection's watcher does.
  size_t skip = 0;
  while (skip + 1 < in.size() && in[skip] == '\r' && in[skip + 1] == '\n') skip += 2;
  in.erase(0, skip);
  devserver::RequestHead head = devserver::readRequestHead(in);
  FUZZ_CHECK(head.state != devserver::RequestHead::State::TooLarge || in.size() > devserver::kMaxRequestHeadBytes,
             "only a head past the limit is too large");
  if (head.state != devserver::RequestHead::State::Whole) return 0;
  FUZZ_CHECK(head.headEnd >= 4 && head.headEnd <= in.size() && in.compare(head.headEnd - 4, 4, "\r\n\r\n") == 0,
             "a whole head ends with its blank line");
  size_t headEnd = head.headEnd;
  if (head.expectsContinue) {
    FUZZ_CHECK(head.expectLineStart < head.expectLineEnd && head.expectLineEnd <= headEnd,
               "the Expect line lies in the head");
    in.erase(head.expectLineStart, head.expectLineEnd - head.expectLineStart);
    headEnd -= head.expectLineEnd - head.expectLineStart;
  }
  size_t need = head.contentLength > service.largestBody() ? headEnd : headEnd + head.contentLength;
  // The watcher waits for the rest of the body.
  if (in.size() < need) return 0;
  const std::string out = service.answer(in, need);
  if (out.empty()) return 0;  // a request line the library cannot read is dropped
  FUZZ_CHECK(out.rfind("HTTP/1.1 ", 0) == 0 && out.size() >= 12, "a reply's status line: " + out.substr(0, 40));
  const int status = std::atoi(out.substr(9, 3).c_str());
  FUZZ_CHECK(status >= 100 && status <= 599, "a known status: " + out.substr(0, 40));
  FUZZ_CHECK(status != 500, "the service does not fail on a request: " + in.substr(0, 200) + "\n" + out.substr(0, 600));
  const size_t bodyAt = out.find("\r\n\r\n");
  FUZZ_CHECK(bodyAt != std::string::npos, "a reply's head ends");
  // The request line's method and the start of its target.
  const std::string line = in.substr(0, in.find("\r\n"));
  const size_t space = line.find(' ');
  const std::string target = space == std::string::npos ? std::string() : line.substr(space + 1, 5);
  // A HEAD request's reply has the head alone.
  const bool headOnly = line.substr(0, space) == "HEAD";
  if (target == "/api/" && !headOnly && status != 304 && out.compare(0, 12, "HTTP/1.1 206") != 0) {
    fnd::Value body = fnd::parseJson(std::string_view(out).substr(bodyAt + 4));
    FUZZ_CHECK(body.isDict() && body["meta"]["status"].isNumber(),
               "an API reply is the envelope: " + out.substr(0, 600));
  }
  return 0;
}
