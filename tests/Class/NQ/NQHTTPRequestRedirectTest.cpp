// Redirects: method and body rules for 301/302/303/307 compared with what the
// curl CLI does against the same server, the limit of five, approval by the
// delegate, and what never follows a redirect (other schemes, credentials
// across origins).
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"
#include "tests/Class/NQ/NQTestSupport.h"
#include "tests/support/HttpTestServer.h"

using namespace nqtest;
using testsupport::HttpTestServer;

namespace {

// Runs redirecting requests against a local HTTP server and checks what the last exchange looked
// like: its method, body, headers and final URL. For method and body rules and for the redirect
// limit, the same target is also fetched by the curl command line, whose result comes back as a
// small record to compare with. Delegates that record their callbacks show how often a request
// started, redirected or failed, and can hold a redirect until it is approved. The server's echo
// and header routes report back what reached the final handler.
struct Outcome {
  std::string method;
  std::string body;
  int exitCode = 0;
};

// What `curl -L` ends with: the method the final handler saw and its body.
Outcome curlFollow(const std::string& target, bool post301And302, const std::string& extra = "") {
  testsupport::TempDir dir;
  // The target is in single quotes because its query holds an ampersand, which the shell would
  // otherwise take as the end of the command.
  std::string command =
      fnd::format("curl -s -L --data hello %@ %@ -D %@ -o %@ '%@'", post301And302 ? "--post301 --post302" : "", extra,
                  dir.file("h"), dir.file("b"), target);
  Outcome o;
  o.exitCode = testsupport::runCommand(command);
  auto headers = fnd::FileManager::readFile(dir.file("h"));
  std::string h = headers ? std::string(headers->begin(), headers->end()) : "";
  // With -L the header dump holds the headers of every response in the chain, so the search runs
  // from the end to get the final one. 18 is the length of the text searched for; for a line
  // ending in "POST" and a carriage return, the four letters between are kept.
  size_t at = h.rfind("X-Request-Method: ");
  if (at != std::string::npos) o.method = h.substr(at + 18, h.find('\r', at) - at - 18);
  auto b = fnd::FileManager::readFile(dir.file("b"));
  if (b) o.body.assign(b->begin(), b->end());
  return o;
}

class NQRedirectTest : public NQServerFixture<HttpTestServer> {};

}  // namespace

TEST_F(NQRedirectTest, MethodAndBodyFollowAsCurlDoes) {
  ASSERT_EQ(testsupport::runCommand("curl --version > /dev/null"), 0) << "curl is needed";
  // Eight combinations run. With rfc false, 301 and 302 arrive at /echo as a GET without the body;
  // with rfc true they stay a POST with "hello". The flag makes no difference to 303, which
  // becomes a GET, or to 307, which stays a POST.
  for (int code : {301, 302, 303, 307}) {
    for (bool rfc : {false, true}) {
      std::string target = server_.url(fnd::format("/redirect-to?url=/echo&code=%d", code));
      auto request = NQHTTPRequest::requestWithURL(url(target));
      request->setRequestMethod("POST");
      request->appendPostData(std::string_view("hello"));
      request->setShouldUseRFC2616RedirectBehaviour(rfc);
      // A new delegate for each combination keeps the callback counts below from adding up across
      // the loop.
      auto delegate = std::make_shared<RecordingDelegate>();
      request->setDelegate(delegate);
      request->startAsynchronous();
      ASSERT_TRUE(finish(request)) << code;
      ASSERT_FALSE(request->error()) << code;

      // The rfc flag stands for the same choice on both sides: curl gets --post301 and --post302
      // exactly when the request follows the RFC rule.
      Outcome reference = curlFollow(target, rfc);
      ASSERT_EQ(reference.exitCode, 0);
      std::string method = NQHTTPRequest::headerValue(request->responseHeaders(), "X-Request-Method");
      EXPECT_EQ(method, reference.method) << code << " rfc " << rfc;
      EXPECT_EQ(body(request), reference.body) << code << " rfc " << rfc;
      EXPECT_EQ(request->redirectCount(), 1);
      // After a redirect url() names the place finally reached, while originalURL() still gives
      // the address the request was created with.
      EXPECT_EQ(request->url().absoluteString(), server_.url("/echo"));
      EXPECT_EQ(request->originalURL()->absoluteString(), target);
      EXPECT_EQ(delegate->count(kNQRequestRedirectedSelector), 1u);
      // Each exchange starts anew.
      EXPECT_EQ(delegate->count(kNQRequestStartedSelector), 2u);
    }
  }
}

TEST_F(NQRedirectTest, FiveRedirectsAreFollowedAndTheSixthFails) {
  // /redirect/5 counts down one per hop, so "done" comes only after exactly five redirects.
  auto five = fetched(server_.url("/redirect/5"));
  ASSERT_TRUE(five);
  EXPECT_FALSE(five->error());
  EXPECT_EQ(body(five), "done");
  // -G moves the data into the query and makes curl send a GET, so that both sides follow the
  // chain with the same method.
  EXPECT_EQ(curlFollow(server_.url("/redirect/5"), false, "--max-redirs 5 -G").exitCode, 0);

  auto six = NQHTTPRequest::requestWithURL(url(server_.url("/redirect/6")));
  auto delegate = std::make_shared<RecordingDelegate>();
  six->setDelegate(delegate);
  six->startAsynchronous();
  ASSERT_TRUE(finish(six));
  ASSERT_TRUE(six->error());
  EXPECT_EQ(six->error()->code(), NQErrorTooManyRedirects);
  EXPECT_EQ(delegate->count(kNQRequestFailedSelector), 1u);
  // curl stops at the same point (47: too many redirects).
  EXPECT_EQ(curlFollow(server_.url("/redirect/6"), false, "--max-redirs 5 -G").exitCode, 47);
}

TEST_F(NQRedirectTest, AReceiverMayApproveEachRedirect) {
  auto request = NQHTTPRequest::requestWithURL(url(server_.url("/redirect/2")));
  auto delegate = std::make_shared<RecordingDelegate>();
  // Putting the selector into answers makes this delegate take part in the decision; each target
  // is then recorded before the redirect is followed, as an absolute URL.
  delegate->answers.insert(kNQRequestWillRedirectToURLSelector);
  request->setDelegate(delegate);
  request->startAsynchronous();
  ASSERT_TRUE(finish(request));
  EXPECT_FALSE(request->error());
  EXPECT_EQ(body(request), "done");
  std::vector<std::string> expected{server_.url("/redirect/1?code=302"), server_.url("/redirect/0?code=302")};
  EXPECT_EQ(delegate->redirectTargets, expected);

  // Until it answers, the request waits, without a time-out.
  auto waiting = NQHTTPRequest::requestWithURL(url(server_.url("/redirect/1")));
  auto silent = std::make_shared<RecordingDelegate>();
  silent->answers.insert(kNQRequestWillRedirectToURLSelector);
  silent->approveRedirects = false;
  waiting->setDelegate(silent);
  // This short time-out gives the long wait below its meaning: if it still counted while approval
  // is pending, the request would finish with an error during that wait.
  waiting->setTimeOutSeconds(2);
  waiting->startAsynchronous();
  // The request must have reached its redirect first, since the approval below uses the recorded
  // target.
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !silent->redirectTargets.empty(); }));
  EXPECT_FALSE(runFor(30, [&] { return waiting->isFinished(); }));
  EXPECT_FALSE(waiting->error()) << waiting->error()->description();
  ASSERT_EQ(silent->redirectTargets.size(), 1u);
  // The approval comes from outside the callback here, and the paused request then carries on to
  // the end.
  waiting->redirectToURL(url(silent->redirectTargets[0]));
  ASSERT_TRUE(finish(waiting));
  EXPECT_EQ(body(waiting), "done");
}

// A redirect to another scheme is not an error: the 302 response itself becomes the result, with
// its own body and a redirect count of zero.
TEST_F(NQRedirectTest, OnlyHTTPTargetsAreFollowed) {
  auto request = fetched(server_.url("/redirect-to?url=file:///etc/passwd"));
  ASSERT_TRUE(request);
  EXPECT_FALSE(request->error());
  EXPECT_EQ(request->responseStatusCode(), 302);
  EXPECT_EQ(request->redirectCount(), 0);
  EXPECT_EQ(body(request), "redirect");
}

TEST_F(NQRedirectTest, CredentialsAndCookiesStayWithTheirOrigin) {
  for (int code : {302, 307}) {
    // Same origin, kept method: the Authorization header goes along.
    auto same = NQHTTPRequest::requestWithURL(url(server_.url(fnd::format("/redirect-to?url=/headers&code=%d", code))));
    same->addRequestHeaderValue("Authorization", "Bearer secret");
    same->startAsynchronous();
    ASSERT_TRUE(finish(same));
    // With 302 the header is dropped even within one origin; only 307 sends it again.
    EXPECT_EQ(fnd::contains(body(same), "Authorization: Bearer secret"), code == 307) << code;

    // Another host: never.
    std::string other = server_.urlWithHost("localhost", "/headers");
    auto cross = NQHTTPRequest::requestWithURL(
        url(server_.url(fnd::format("/redirect-to?url=%@&code=%d", fnd::percentEncode(other), code))));
    cross->addRequestHeaderValue("Authorization", "Bearer secret");
    cross->addRequestHeaderValue("Proxy-Authorization", "Basic c2VjcmV0");
    cross->startAsynchronous();
    ASSERT_TRUE(finish(cross));
    ASSERT_FALSE(cross->error());
    EXPECT_EQ(cross->url().absoluteString(), other);
    // Searching for the bare word covers Proxy-Authorization as well, since that name contains it.
    EXPECT_FALSE(fnd::contains(body(cross), "Authorization")) << code << body(cross);
  }

  // A cookie of 127.0.0.1 is not carried to localhost by a kept-method redirect.
  auto setter = fetched(server_.url("/set-cookie?token=abc"));
  ASSERT_TRUE(setter);
  std::string other = server_.urlWithHost("localhost", "/headers");
  auto cross = NQHTTPRequest::requestWithURL(
      url(server_.url(fnd::format("/redirect-to?url=%@&code=307", fnd::percentEncode(other)))));
  cross->startAsynchronous();
  ASSERT_TRUE(finish(cross));
  EXPECT_FALSE(fnd::contains(body(cross), "token=abc")) << body(cross);
}

TEST_F(NQRedirectTest, ABodyFileGoesAgainWhenTheMethodStays) {
  const std::string payload(300000, 'q');
  // With 307 the body has to be read from its file a second time, and /echo must return all 300000
  // bytes.
  for (int code : {307, 302}) {
    auto request = NQHTTPRequest::requestWithURL(url(server_.url(fnd::format("/redirect-to?url=/echo&code=%d", code))));
    request->setRequestMethod("POST");
    request->setShouldStreamPostDataFromDisk(true);
    request->appendPostData(std::string_view(payload));
    request->startAsynchronous();
    ASSERT_TRUE(finish(request)) << code;
    ASSERT_FALSE(request->error()) << code;
    if (code == 307) {
      EXPECT_EQ(NQHTTPRequest::headerValue(request->responseHeaders(), "X-Request-Method"), "POST");
      EXPECT_EQ(body(request), payload);
    } else {
      // Turned into a GET: the body and its file are gone.
      EXPECT_EQ(NQHTTPRequest::headerValue(request->responseHeaders(), "X-Request-Method"), "GET");
      EXPECT_EQ(body(request), "");
      EXPECT_EQ(request->postLength(), 0u);
    }
    // Either way the file the request made is deleted once it has finished.
    auto left = fnd::FileManager::contentsOfDirectory(fnd::FileManager::temporaryDirectory());
    EXPECT_TRUE(!left || left->empty()) << code;
  }
}
