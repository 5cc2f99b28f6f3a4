// The HTTP client against loopback servers: starting, callbacks, statuses,
// cancelling, time-outs and retries, bodies, cookies, compression, downloads
// to files, connection reuse and progress.
#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>

#include "Class/RUXI-network/NQ/NQDataCompressor.h"
#include "Class/RUXI-network/NQ/NQDataDecompressor.h"
#include "Class/RUXI-network/NQ/NQFormDataRequest.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/HTTPCookie.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/BackgroundTask.h"
#include "tests/Class/NQ/NQTestSupport.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/ScriptedServer.h"

using namespace nqtest;
using testsupport::HttpTestServer;
using testsupport::ScriptedServer;

namespace {

// An unreadable file comes back as an empty string rather than a failure of its own. The callers
// below compare the result with content that is never empty, so a missing download still fails
// their check.
std::string readFile(const std::string& path) {
  auto bytes = fnd::FileManager::readFile(path);
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Builds the body the tests expect from the /bytes route: byte i is (i + from) % 251, so 250 is
// followed by 0 again. The period of 251 does not divide the usual buffer sizes, so a lost or
// repeated block shows: dropping 4096 bytes shifts the pattern by 80.
std::string patternBytes(size_t n, size_t from = 0) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i + from) % 251);
  return s;
}

// Adds nothing to the fixture and gives the suite its name. Tests use the inherited server_ for
// ready-made routes such as /bytes and /echo, and start a ScriptedServer of their own where the
// reply, its headers or its absence has to be controlled.
class NQLoopbackTest : public NQServerFixture<HttpTestServer> {};

}  // namespace

// ---- Starting and callbacks ----

TEST_F(NQLoopbackTest, AsynchronousGetReportsOnTheMainThread) {
  auto request = NQHTTPRequest::requestWithURL(url(server_.url("/bytes/1000")));
  auto delegate = std::make_shared<RecordingDelegate>();
  request->setDelegate(delegate);
  bool completed = false;
  bool blockOnMain = false;
  // The block writes to locals through references, so the flags are read after finish has seen the
  // request through.
  request->setCompletionBlock([&] {
    completed = true;
    blockOnMain = fnd::RunLoop::isMainThread();
  });
  request->startAsynchronous();
  ASSERT_TRUE(finish(request));

  EXPECT_FALSE(request->error());
  EXPECT_EQ(request->responseStatusCode(), 200);
  EXPECT_EQ(body(request), patternBytes(1000));
  EXPECT_TRUE(completed);
  EXPECT_TRUE(blockOnMain);
  EXPECT_TRUE(delegate->allOnMainThread);
  // Comparing the whole list fixes the order and also catches a doubled or extra call. No data
  // selector appears in it because this delegate does not answer that one unless a test adds it to
  // its answers.
  std::vector<std::string> expected{kNQRequestStartedSelector, kNQRequestDidReceiveResponseHeadersSelector,
                                    kNQRequestFinishedSelector};
  EXPECT_EQ(delegate->calls, expected);
  // Has to stop the test when it fails, since the next line indexes the first entry.
  ASSERT_EQ(delegate->headers.size(), 1u);
  EXPECT_EQ(NQHTTPRequest::headerValue(delegate->headers[0], "content-length"), "1000");
  EXPECT_EQ(request->originalURL()->absoluteString(), server_.url("/bytes/1000"));
  EXPECT_GT(request->timeSpent(), -1);
}

TEST_F(NQLoopbackTest, SynchronousRequestCompletesOnTheCallingThread) {
  auto request = NQHTTPRequest::requestWithURL(url(server_.url("/echo")));
  request->appendPostData(std::string_view("hello"));
  auto delegate = std::make_shared<RecordingDelegate>();
  request->setDelegate(delegate);
  // Returns with the request already complete, which is why the checks follow directly with no
  // call to finish.
  request->startSynchronous();
  EXPECT_TRUE(request->complete());
  EXPECT_FALSE(request->error());
  EXPECT_EQ(body(request), "hello");
  // A GET given a body goes out as POST with its length; a PUT keeps its word.
  EXPECT_EQ(request->requestMethod(), "POST");
  EXPECT_EQ(NQHTTPRequest::headerValue(request->responseHeaders(), "X-Request-Method"), "POST");
  // Delivered at once: the caller is the main thread.
  EXPECT_EQ(delegate->count(kNQRequestFinishedSelector), 1u);

  auto put = NQHTTPRequest::requestWithURL(url(server_.url("/echo")));
  put->setRequestMethod("PUT");
  put->appendPostData(std::string_view("body"));
  put->startSynchronous();
  EXPECT_EQ(NQHTTPRequest::headerValue(put->responseHeaders(), "X-Request-Method"), "PUT");
  EXPECT_EQ(body(put), "body");
}

// A 403 or 404 goes to the delegate's failure selector if the delegate answers it and to the
// finished selector if not; 500 and 200 go to the finished selector. The status changes nothing
// else: there is no error, the completion block runs once, the failed block stays silent and the
// queue's receiver is told of a finish.
TEST_F(NQLoopbackTest, StatusesReachTheRightSelector) {
  struct Case {
    int status;
    bool delegateAnswersFailure;
    std::string expectedSelector;
  };
  const Case cases[] = {
      {404, true, kNQRequestFailedSelector},   {404, false, kNQRequestFinishedSelector},
      {403, true, kNQRequestFailedSelector},   {500, true, kNQRequestFinishedSelector},
      {200, true, kNQRequestFinishedSelector},
  };
  for (const auto& c : cases) {
    auto request = NQHTTPRequest::requestWithURL(url(server_.url(fnd::format("/status/%d", c.status))));
    auto delegate = std::make_shared<RecordingDelegate>();
    // Makes this delegate one that does not answer the failure selector, which is the condition
    // the second 404 case depends on.
    if (!c.delegateAnswersFailure) delegate->answers.erase(kNQRequestFailedSelector);
    auto queue = std::make_shared<RecordingDelegate>();
    request->setDelegate(delegate);
    // A second recorder stands in for the queue, so a 404 can be seen reaching the delegate as a
    // failure and the queue as a finish in the same run.
    request->setQueueReceivers(queue, nullptr);
    int completions = 0;
    int failures = 0;
    request->setCompletionBlock([&] { ++completions; });
    request->setFailedBlock([&] { ++failures; });
    request->startAsynchronous();
    ASSERT_TRUE(finish(request)) << c.status;
    EXPECT_FALSE(request->error()) << c.status;
    EXPECT_EQ(request->responseStatusCode(), c.status);
    // Looks at the last call alone, because the started and header selectors are recorded before
    // it.
    EXPECT_EQ(delegate->calls.back(), c.expectedSelector) << c.status;
    EXPECT_EQ(completions, 1) << c.status;
    EXPECT_EQ(failures, 0) << c.status;
    EXPECT_EQ(queue->count(kNQRequestFinishedSelector), 1u) << c.status;
  }
}

TEST_F(NQLoopbackTest, RequestWithoutURLFailsWithCode5) {
  auto request = NQHTTPRequest::requestWithURL(fnd::URL());
  bool failed = false;
  request->setFailedBlock([&] { failed = true; });
  request->startAsynchronous();
  ASSERT_TRUE(finish(request));
  // The missing URL is reported through the ordinary failure path, with an error on the request
  // and a run of the failed block, so a caller needs no separate check around the start.
  ASSERT_TRUE(request->error());
  EXPECT_EQ(request->error()->domain(), NQHTTPRequestErrorDomain);
  EXPECT_EQ(request->error()->code(), NQErrorUnableToCreateRequest);
  EXPECT_TRUE(failed);
}

// ---- Cancelling ----

TEST_F(NQLoopbackTest, CancelFailsOnceWithCode4) {
  // Holds the handler until release is called, so the requests stay in flight for as long as the
  // test needs them to. Releasing before the cancel has been checked would let the exchange end by
  // itself.
  ScriptedServer stalled([](ScriptedServer::Connection& c, const ScriptedServer::Request&) { c.waitForRelease(); });
  auto request = NQHTTPRequest::requestWithURL(url(stalled.url("/")));
  auto other = NQHTTPRequest::requestWithURL(url(stalled.url("/other")));
  other->setShouldAttemptPersistentConnection(false);
  auto delegate = std::make_shared<RecordingDelegate>();
  request->setDelegate(delegate);
  int failures = 0;
  request->setFailedBlock([&] { ++failures; });
  request->startAsynchronous();
  other->startAsynchronous();
  // Both requests must have reached the server before the running count is read; straight after
  // the two starts it could still be lower than 2.
  ASSERT_TRUE(stalled.runMainLoopUntilRequests(2));
  EXPECT_EQ(NQHTTPRequest::runningRequestCount(), 2);
  // The second cancel must have no effect. If it did, the failed block and the failure selector
  // would run twice, or the running count would drop from 2 to 0 although the other request is
  // still in flight.
  request->cancel();
  request->cancel();
  ASSERT_TRUE(finish(request));
  // Cancelling lowered the running count once: the other request still counts.
  EXPECT_EQ(NQHTTPRequest::runningRequestCount(), 1);
  other->cancel();
  ASSERT_TRUE(finish(other));
  EXPECT_EQ(NQHTTPRequest::runningRequestCount(), 0);
  stalled.release();

  ASSERT_TRUE(request->error());
  EXPECT_EQ(request->error()->code(), NQErrorCancelled);
  EXPECT_TRUE(request->isCancelled());
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(delegate->count(kNQRequestFailedSelector), 1u);

  // Cancelling a finished request changes nothing.
  auto done = fetched(server_.url("/bytes/10"));
  ASSERT_TRUE(done);
  done->cancel();
  // The condition is never true, so the main loop simply runs for its full second. That gives a
  // late cancellation or callback time to show before the checks.
  fnd::RunLoop::main().runUntil([] { return false; }, 1);
  EXPECT_FALSE(done->error());
  EXPECT_FALSE(done->isCancelled());
}

TEST_F(NQLoopbackTest, ClearDelegatesAndCancelReachesNoReceiver) {
  ScriptedServer stalled([](ScriptedServer::Connection& c, const ScriptedServer::Request&) { c.waitForRelease(); });
  auto request = NQHTTPRequest::requestWithURL(url(stalled.url("/")));
  auto delegate = std::make_shared<RecordingDelegate>();
  request->setDelegate(delegate);
  bool blockRan = false;
  request->setFailedBlock([&] { blockRan = true; });
  request->startAsynchronous();
  ASSERT_TRUE(stalled.runMainLoopUntilRequests(1));
  // The same set-up in the test above brings one failure to the delegate and one to the block.
  // Here both stay silent, yet the request still ends and still carries the cancelled error, so
  // code that polls the request can tell what happened.
  request->clearDelegatesAndCancel();
  ASSERT_TRUE(finish(request));
  stalled.release();
  EXPECT_EQ(request->error()->code(), NQErrorCancelled);
  EXPECT_EQ(delegate->count(kNQRequestFailedSelector), 0u);
  EXPECT_FALSE(blockRan);
}

// ---- Time-outs and retries ----

TEST_F(NQLoopbackTest, TimeOutFailsWithCode2AfterTheAllowedRetries) {
  ScriptedServer stalled([](ScriptedServer::Connection& c, const ScriptedServer::Request&) { c.waitForRelease(); });
  auto request = NQHTTPRequest::requestWithURL(url(stalled.url("/")));
  // Two retries on top of the first attempt make three attempts of 5 s each, so the failure is due
  // after about 15 s and not after 5.
  request->setTimeOutSeconds(5);
  request->setNumberOfTimesToRetryOnTimeout(2);
  auto delegate = std::make_shared<RecordingDelegate>();
  request->setDelegate(delegate);
  const double start = fnd::now();
  request->startAsynchronous();
  // Each attempt reaches the server; then 5 s pass without a reply byte.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    ASSERT_TRUE(stalled.runMainLoopUntilRequests(attempt)) << attempt;
    // The 5.5 s cover the 5 s time-out and the 0.25 s between checks, with a little to spare. The
    // condition ends the wait early once the request is finished, which is expected in the third
    // round, when no retries are left.
    runFor(5.5, [&] { return request->isFinished(); });
  }
  ASSERT_TRUE(finish(request));
  stalled.release();

  ASSERT_TRUE(request->error());
  EXPECT_EQ(request->error()->code(), NQErrorTimedOut);
  EXPECT_EQ(request->error()->localizedDescription(), "The request timed out");
  // Counts restarts and not attempts: 2 here, while the server has seen 3 requests.
  EXPECT_EQ(request->retryCount(), 2);
  EXPECT_EQ(stalled.requestsReceived(), 3);
  // Three exchanges of 5 s each, checked every 0.25 s.
  EXPECT_GE(fnd::now() - start, 15.0);
  EXPECT_LT(fnd::now() - start, 17.0);
  // requestStarted: again for every restart.
  EXPECT_EQ(delegate->count(kNQRequestStartedSelector), 3u);
  EXPECT_EQ(delegate->count(kNQRequestFailedSelector), 1u);
}

TEST_F(NQLoopbackTest, ZeroTimeOutNeverTimesOut) {
  ScriptedServer stalled([](ScriptedServer::Connection& c, const ScriptedServer::Request&) { c.waitForRelease(); });
  auto request = NQHTTPRequest::requestWithURL(url(stalled.url("/")));
  // Zero switches the time-out off; it does not mean that the request expires at once.
  request->setTimeOutSeconds(0);
  request->startAsynchronous();
  ASSERT_TRUE(stalled.runMainLoopUntilRequests(1));
  // False means that the whole 100 s went by without the request finishing. With a silent server
  // and no time-out, the cancel below is what ends it.
  EXPECT_FALSE(runFor(100, [&] { return request->isFinished(); }));

  EXPECT_FALSE(request->error());
  request->cancel();
  ASSERT_TRUE(finish(request));
  stalled.release();
  EXPECT_EQ(request->error()->code(), NQErrorCancelled);
}

// ---- Cookies ----

TEST_F(NQLoopbackTest, CookiesAreStoredAndSentBack) {
  auto setter = fetched(server_.url("/set-cookie?a=1&b=2"));
  ASSERT_TRUE(setter);
  // The two cookies of one reply must turn up in three places: on the request, in the shared
  // storage and among the session cookies. The exact counts hold only if the storage and the
  // session list were empty when the test began.
  ASSERT_EQ(setter->responseCookies().size(), 2u);
  EXPECT_EQ(net::HTTPCookieStorage::shared().cookiesForURL(server_.url("/")).size(), 2u);
  EXPECT_EQ(NQHTTPRequest::sessionCookies().size(), 2u);

  // Cookies the caller adds come first, then the store's.
  auto reader = NQHTTPRequest::requestWithURL(url(server_.url("/cookies")));
  net::HTTPCookie::Properties p;
  p.name = "mine";
  p.value = "x";
  p.domain = "127.0.0.1";
  reader->mutableRequestCookies().push_back(net::HTTPCookie::make(p));
  reader->startAsynchronous();
  ASSERT_TRUE(finish(reader));
  std::string sent = body(reader);
  // The separator is part of the prefix, so this also proves that another cookie follows the
  // caller's. The stored pair is then looked for in either order, because their order is not part
  // of the rule.
  EXPECT_TRUE(fnd::hasPrefix(sent, "mine=x; ")) << sent;
  EXPECT_TRUE(fnd::contains(sent, "a=1")) << sent;
  EXPECT_TRUE(fnd::contains(sent, "b=2")) << sent;

  // Without cookie persistence the store is neither read nor written.
  auto bare = NQHTTPRequest::requestWithURL(url(server_.url("/cookies")));
  bare->setUseCookiePersistence(false);
  bare->startAsynchronous();
  ASSERT_TRUE(finish(bare));
  // The storage still holds a and b from the first request, so an empty echo shows that they were
  // left out, not that there was nothing to send.
  EXPECT_EQ(body(bare), "");
}

// ---- Bodies ----

TEST_F(NQLoopbackTest, BodiesInMemoryFromFileAndCompressed) {
  const std::string payload = patternBytes(700000);
  // The body exactly as it came over the wire.
  ScriptedServer rawEcho(
      [](ScriptedServer::Connection& c, const ScriptedServer::Request& r) { c.respond(200, r.body); });
  testsupport::TempDir dir;
  std::string source = dir.file("payload.bin");
  ASSERT_TRUE(fnd::FileManager::writeFile(source, payload, false));

  struct Case {
    const char* name;
    bool fromDisk;
    bool compress;
  };
  // Runs through all four pairs of streaming and compression with the same source file. The names
  // appear in failure messages to tell which pair broke.
  for (const Case& c : {Case{"memory", false, false}, Case{"disk", true, false}, Case{"memory+gzip", false, true},
                        Case{"disk+gzip", true, true}}) {
    auto request = NQHTTPRequest::requestWithURL(url(rawEcho.url("/echo")));
    request->setRequestMethod("PUT");
    request->setShouldStreamPostDataFromDisk(c.fromDisk);
    request->setShouldCompressRequestBody(c.compress);
    // The body comes from a file in all four cases; "memory" and "disk" differ in the streaming
    // switch above and not in where the test gets its bytes.
    request->appendPostDataFromFile(source);
    auto progress = std::make_shared<RecordingProgress>();
    request->setUploadProgressDelegate(progress);
    request->startAsynchronous();
    ASSERT_TRUE(finish(request)) << c.name;
    ASSERT_FALSE(request->error()) << c.name;
    std::string received = body(request);
    // The server echoes the gzip bytes without a Content-Encoding of its own, so the client hands
    // them back still compressed. They have to be inflated here before they can be compared with
    // the payload.
    if (c.compress) {
      EXPECT_EQ(rawEcho.requests().back().header("Content-Encoding"), "gzip");
      auto inflated = NQDataDecompressor::uncompressData(fnd::Bytes(received.begin(), received.end()), nullptr);
      ASSERT_TRUE(inflated) << c.name;
      received.assign(inflated->begin(), inflated->end());
    }
    EXPECT_EQ(received, payload) << c.name;
    // Compared with the request's own post length and not with 700000, since compression changes
    // how many bytes go over the wire.
    EXPECT_EQ(request->totalBytesSent(), request->postLength()) << c.name;
    // The request's own body files are gone once it has finished.
    if (c.fromDisk) {
      // This path is the request's own body file. The source file belongs to the test and must
      // outlive the request, because the next case reads it again.
      EXPECT_FALSE(fnd::FileManager::fileExists(request->postBodyFilePath())) << c.name;
    }
    EXPECT_TRUE(progress->allOnMainThread);
    // Sorted allows equal neighbours, so repeated values pass; a step backwards does not.
    EXPECT_TRUE(std::is_sorted(progress->progress.begin(), progress->progress.end())) << c.name;
  }
}

TEST_F(NQLoopbackTest, FormDataBodies) {
  auto encoded = NQFormDataRequest::requestWithURL(url(server_.url("/echo")));
  encoded->addPostValueForKey("a b", "name");
  encoded->addPostValueForKey(fnd::Value(42), "n");
  encoded->addPostValueForKey("second", "name");
  encoded->setPostValueForKey("x&y=z", "q");
  encoded->startAsynchronous();
  ASSERT_TRUE(finish(encoded));
  // Pairs keep the order in which they were added, and adding "name" twice keeps both values
  // instead of replacing the first. In the values a space becomes %20 and not a plus sign, &
  // becomes %26 and = becomes %3D, so "x&y=z" cannot be read as further pairs.
  EXPECT_EQ(body(encoded), "name=a%20b&n=42&name=second&q=x%26y%3Dz");

  testsupport::TempDir dir;
  std::string file = dir.file("photo.jpg");
  ASSERT_TRUE(fnd::FileManager::writeFile(file, std::string_view("JPEGDATA"), false));
  ScriptedServer rawEcho(
      [](ScriptedServer::Connection& c, const ScriptedServer::Request& r) { c.respond(200, r.body); });
  auto multipart = NQFormDataRequest::requestWithURL(url(rawEcho.url("/echo")));
  multipart->addPostValueForKey("v", "field");
  multipart->setFileForKey(file, "image");
  multipart->setDataForKey(fnd::Bytes{'A', 'U'}, "audio");
  multipart->startAsynchronous();
  ASSERT_TRUE(finish(multipart));
  std::string sent = body(multipart);
  std::string type = NQHTTPRequest::headerValue(multipart->requestHeaders(), "Content-Type");
  ASSERT_TRUE(fnd::hasPrefix(type, "multipart/form-data; charset=utf-8; boundary=0xKhTmLbOuNdArY-")) << type;
  // The 9 is the length of "boundary=". The boundary is the last parameter of the header, so the
  // rest of the string belongs to it. It is taken from the request because the part after the
  // fixed prefix is not known beforehand.
  std::string boundary = type.substr(type.find("boundary=") + 9);
  // The whole body is spelled out because its framing must match to the byte: two dashes before
  // each boundary, an empty line between a part's headers and its content, and two more dashes
  // after the last boundary. The image type must come from the file name, as "JPEGDATA" is no real
  // picture. The data part was given no name or type and falls back to "file" and
  // application/octet-stream.
  std::string expected = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"field\"\r\n\r\nv\r\n--" +
                         boundary +
                         "\r\nContent-Disposition: form-data; name=\"image\"; filename=\"photo.jpg\"\r\n"
                         "Content-Type: image/jpeg\r\n\r\nJPEGDATA\r\n--" +
                         boundary +
                         "\r\nContent-Disposition: form-data; name=\"audio\"; filename=\"file\"\r\n"
                         "Content-Type: application/octet-stream\r\n\r\nAU\r\n--" +
                         boundary + "--\r\n";
  EXPECT_EQ(sent, expected);

  // A named file that is missing fails the request before anything is sent.
  int before = settledRequestCount(server_, 1);
  auto missing = NQFormDataRequest::requestWithURL(url(server_.url("/echo")));
  missing->setFileForKey(dir.file("nope.jpg"), "image");
  missing->startAsynchronous();
  ASSERT_TRUE(finish(missing));
  ASSERT_TRUE(missing->error());
  EXPECT_EQ(missing->error()->code(), NQErrorFileManagement);
  // The form-encoded request above is the one request this server had received, since the
  // multipart one went to the echo server. An unchanged count shows that the missing file was
  // noticed before anything was sent.
  EXPECT_EQ(settledRequestCount(server_, before), before);
}

// ---- Compression and framing ----

TEST_F(NQLoopbackTest, GzipAndChunkedRepliesReadRight) {
  // The sentence has 45 characters, so the loop stops after 1112 copies, at 50040, and the resize
  // cuts the last 40. The result must equal what the /gzip route compresses for size=50000.
  std::string expected;
  while (expected.size() < 50000) expected += "The quick brown fox jumps over the lazy dog. ";
  expected.resize(50000);

  for (bool wait : {true, false}) {
    auto request = NQHTTPRequest::requestWithURL(url(server_.url("/gzip?size=50000")));
    // With true the reply is inflated once it is complete, with false as it arrives. Both ways
    // must produce the same text.
    request->setShouldWaitToInflateCompressedResponses(wait);
    request->startAsynchronous();
    ASSERT_TRUE(finish(request));
    ASSERT_FALSE(request->error());
    EXPECT_TRUE(request->isResponseCompressed());
    EXPECT_EQ(body(request), expected) << "wait " << wait;
    // The accepted encoding was asked for.
    EXPECT_EQ(NQHTTPRequest::headerValue(request->requestHeaders(), "Accept-Encoding"), "gzip");
  }

  auto chunked = NQHTTPRequest::requestWithURL(url(server_.url("/chunked?parts=4")));
  chunked->setAllowCompressedResponse(false);
  chunked->startAsynchronous();
  ASSERT_TRUE(finish(chunked));
  EXPECT_EQ(body(chunked), "part0\npart1\npart2\npart3\n");
  // Four parts of six characters each, newline included, make 24. The chunk sizes and line ends
  // that frame them on the wire are not counted.
  EXPECT_EQ(chunked->contentLength(), 24u);
}

TEST_F(NQLoopbackTest, BodyPiecesGoToTheReceiverInsteadOfMemory) {
  auto request = NQHTTPRequest::requestWithURL(url(server_.url("/bytes/200000")));
  auto delegate = std::make_shared<RecordingDelegate>();
  // Answering this selector is what diverts the body: the pieces go to the delegate, and the
  // request keeps none of them, so its own body is empty at the end.
  delegate->answers.insert(kNQRequestDidReceiveDataSelector);
  request->setDelegate(delegate);
  request->startAsynchronous();
  ASSERT_TRUE(finish(request));
  EXPECT_EQ(std::string(delegate->receivedData.begin(), delegate->receivedData.end()), patternBytes(200000));
  EXPECT_EQ(body(request), "");
}

// ---- Downloads to files ----

TEST_F(NQLoopbackTest, DownloadToFileAndScramble) {
  testsupport::TempDir dir;
  auto plain = NQHTTPRequest::requestWithURL(url(server_.url("/bytes/300000")));
  plain->setDownloadDestinationPath(dir.file("plain.bin"));
  plain->startAsynchronous();
  ASSERT_TRUE(finish(plain));
  ASSERT_FALSE(plain->error());
  EXPECT_EQ(readFile(dir.file("plain.bin")), patternBytes(300000));
  // The temporary path is cleared once the download has reached its destination, so an empty path
  // tells that nothing is left to resume.
  EXPECT_EQ(plain->temporaryFileDownloadPath(), "");

  std::string scrambled = patternBytes(300000);
  // Each byte is combined with one fixed byte by exclusive or, so applying the same step again
  // gives back the original. The file keeps its length of 300000.
  for (char& c : scrambled) c = static_cast<char>(c ^ NQHTTPRequest::kDownloadScrambleByte);
  auto secret = NQHTTPRequest::requestWithURL(url(server_.url("/bytes/300000")));
  secret->setEncryptData(true);
  secret->setDownloadDestinationPath(dir.file("secret.bin"));
  secret->startAsynchronous();
  ASSERT_TRUE(finish(secret));
  EXPECT_EQ(readFile(dir.file("secret.bin")), scrambled);

  // Kept in memory, the body is not scrambled.
  auto memory = NQHTTPRequest::requestWithURL(url(server_.url("/bytes/3000")));
  memory->setEncryptData(true);
  memory->startAsynchronous();
  ASSERT_TRUE(finish(memory));
  EXPECT_EQ(body(memory), patternBytes(3000));

  // A compressed reply is inflated first, then scrambled, whether it waits or inflates as it comes.
  std::string textBody;
  while (textBody.size() < 20000) textBody += "The quick brown fox jumps over the lazy dog. ";
  textBody.resize(20000);
  for (char& c : textBody) c = static_cast<char>(c ^ NQHTTPRequest::kDownloadScrambleByte);
  for (bool wait : {true, false}) {
    auto gz = NQHTTPRequest::requestWithURL(url(server_.url("/gzip?size=20000")));
    gz->setEncryptData(true);
    gz->setShouldWaitToInflateCompressedResponses(wait);
    // Two names, so the second pass cannot succeed on a file left behind by the first.
    std::string dest = dir.file(wait ? "gz-wait.bin" : "gz-now.bin");
    gz->setDownloadDestinationPath(dest);
    gz->startAsynchronous();
    ASSERT_TRUE(finish(gz));
    ASSERT_FALSE(gz->error());
    EXPECT_EQ(readFile(dest), textBody) << "wait " << wait;
  }
}

TEST_F(NQLoopbackTest, RangeResumeContinuesATemporaryFile) {
  testsupport::TempDir dir;
  std::string temp = dir.file("song.mp3.download");
  // These are the first 1000 bytes of the very pattern the server sends. With bytes 1000 to 4999
  // appended, the result equals patternBytes(5000); a gap or an overlap at the join would break
  // the pattern from there on.
  ASSERT_TRUE(fnd::FileManager::writeFile(temp, patternBytes(1000), false));
  auto request = NQHTTPRequest::requestWithURL(url(server_.url("/bytes/5000")));
  request->setDownloadDestinationPath(dir.file("song.mp3"));
  request->setTemporaryFileDownloadPath(temp);
  request->setAllowResumeForFileDownloads(true);
  auto progress = std::make_shared<RecordingProgress>();
  request->setDownloadProgressDelegate(progress);
  request->startAsynchronous();
  ASSERT_TRUE(finish(request));
  ASSERT_FALSE(request->error());
  // The offset is the size of the temporary file. Positions count from 0, so 1000 bytes on disk
  // cover 0 to 999 and the first missing one is 1000.
  EXPECT_EQ(NQHTTPRequest::headerValue(request->requestHeaders(), "Range"), "bytes=1000-");
  EXPECT_EQ(request->responseStatusCode(), 206);
  EXPECT_EQ(readFile(dir.file("song.mp3")), patternBytes(5000));
  // The finished file stands at its destination and the temporary one is gone, so a later download
  // cannot resume from it by mistake.
  EXPECT_FALSE(fnd::FileManager::fileExists(temp));
  ASSERT_FALSE(progress->progress.empty());
  EXPECT_FLOAT_EQ(progress->progress.back(), 1.0f);
  EXPECT_TRUE(std::is_sorted(progress->progress.begin(), progress->progress.end()));
}

TEST_F(NQLoopbackTest, ResumeAnsweredWithTheWholeFileStartsOver) {
  // The server ignores Range: the whole file comes with 200 and no Content-Range.
  ScriptedServer whole(
      [](ScriptedServer::Connection& c, const ScriptedServer::Request&) { c.respond(200, patternBytes(4000)); });
  testsupport::TempDir dir;
  std::string temp = dir.file("f.download");
  // Filled with a letter and not with the pattern, so that any old bytes left in the finished file
  // would show in the comparison.
  ASSERT_TRUE(fnd::FileManager::writeFile(temp, std::string(1000, 'x'), false));
  auto request = NQHTTPRequest::requestWithURL(url(whole.url("/f")));
  request->setDownloadDestinationPath(dir.file("f"));
  request->setTemporaryFileDownloadPath(temp);
  request->setAllowResumeForFileDownloads(true);
  auto progress = std::make_shared<RecordingProgress>();
  request->setDownloadProgressDelegate(progress);
  request->startAsynchronous();
  ASSERT_TRUE(finish(request));
  ASSERT_FALSE(request->error());
  // Confirms that a resume was really asked for. Without this the test would also pass for a plain
  // download that ignored the temporary file.
  EXPECT_EQ(whole.requests().at(0).header("Range"), "bytes=1000-");
  EXPECT_EQ(readFile(dir.file("f")), patternBytes(4000));
  EXPECT_EQ(request->partialDownloadSize(), 0u);
  // The partial size was taken back from the expected total.
  EXPECT_EQ(progress->expected, 4000);
}

// ---- Connections ----

TEST_F(NQLoopbackTest, KeepAliveConnectionsAreReusedAsTheRepliesAllow) {
  struct Case {
    std::string keepAlive;
    int expectedConnections;
  };
  // Three requests follow one another in each case. A generous max, or no Keep-Alive header at
  // all, lets them share one connection; a max as low as 5 stops the reuse, so three requests take
  // three connections.
  for (const Case& c : {Case{"timeout=15, max=100", 1}, Case{"timeout=15, max=5", 3}, Case{"", 1}}) {
    // The handler refers to the loop's case by reference. The server is declared inside the loop
    // body, so it is gone before that case is.
    ScriptedServer server([&](ScriptedServer::Connection& conn, const ScriptedServer::Request&) {
      ScriptedServer::Fields fields;
      if (!c.keepAlive.empty()) fields.push_back({"Keep-Alive", c.keepAlive});
      conn.respond(200, "ok", fields);
    });
    // Filled by the first request; the later two must then carry the same connection number.
    std::optional<uint64_t> firstID;
    for (int i = 0; i < 3; ++i) {
      auto request = fetched(server.url("/r"));
      ASSERT_TRUE(request);
      ASSERT_FALSE(request->error());
      if (c.expectedConnections == 1) {
        if (!firstID) firstID = request->connectionID();
        EXPECT_EQ(request->connectionID(), firstID);
        // The client can report the 15 s only where the reply announced them, so the case without
        // the header skips this check.
        if (!c.keepAlive.empty()) {
          EXPECT_EQ(request->persistentConnectionTimeoutSeconds(), 15);
        }
      }
    }
    EXPECT_EQ(server.connectionsAccepted(), c.expectedConnections) << c.keepAlive;
  }
}

TEST_F(NQLoopbackTest, BodiesAndOtherPortsNeverShareAConnection) {
  ScriptedServer server(
      [](ScriptedServer::Connection& conn, const ScriptedServer::Request&) { conn.respond(200, "ok"); });
  for (int i = 0; i < 2; ++i) {
    auto post = NQHTTPRequest::requestWithURL(url(server.url("/p")));
    post->setRequestMethod("POST");
    post->appendPostData(std::string_view("x"));
    // Nothing here switches reuse off: giving the request a POST body does so by itself. Hence two
    // posts in a row open two connections, though the server would have kept the first one open.
    EXPECT_FALSE(post->shouldAttemptPersistentConnection());
    post->startAsynchronous();
    ASSERT_TRUE(finish(post));
  }
  EXPECT_EQ(server.connectionsAccepted(), 2);

  // A plain GET to each of the two servers, one straight after the other. The first connection may
  // still be kept when the second request starts, but it leads to another server and must not be
  // picked.
  auto here = fetched(server.url("/a"));
  ASSERT_TRUE(here);
  auto there = fetched(server_.url("/bytes/1"));
  ASSERT_TRUE(there);
  EXPECT_NE(here->connectionID(), there->connectionID());
}

TEST_F(NQLoopbackTest, ExpiredIdleConnectionsAreClosed) {
  ScriptedServer server([](ScriptedServer::Connection& conn, const ScriptedServer::Request&) {
    // A max of 100 is high enough for reuse, as the keep-alive test shows, so the two seconds are
    // what rules it out here.
    conn.respond(200, "ok", {{"Keep-Alive", "timeout=2, max=100"}});
  });
  auto first = fetched(server.url("/a"));
  ASSERT_TRUE(first);
  auto id = first->connectionID();
  // Past the two seconds the server allowed, the next opening sweeps the record away.
  fnd::RunLoop::main().runUntil([] { return false; }, 3);
  auto second = fetched(server.url("/b"));
  ASSERT_TRUE(second);
  // Checked from both sides: the client gives the connection a new number, and the server really
  // accepted a second one.
  EXPECT_NE(second->connectionID(), id);
  EXPECT_EQ(server.connectionsAccepted(), 2);
}

TEST_F(NQLoopbackTest, ADroppedReusedConnectionIsRetriedOnce) {
  // Every request after the first on a connection finds it closed before any reply byte.
  ScriptedServer server([](ScriptedServer::Connection& conn, const ScriptedServer::Request& r) {
    // The index counts from 1 on each connection. The request for /a is number 1 and is answered;
    // /b arrives on the kept connection as number 2 and is cut off. Sent again on a fresh
    // connection it is number 1 there and succeeds, so the caller sees no error.
    if (r.indexOnConnection > 1) {
      conn.close();
      return;
    }
    conn.respond(200, "ok");
  });
  auto first = fetched(server.url("/a"));
  ASSERT_TRUE(first);
  auto second = fetched(server.url("/b"));
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->error());
  EXPECT_EQ(body(second), "ok");

  // The kept connection dies, and so does the one the transport opens in its
  // place: the request starts once more on a connection of its own.
  ScriptedServer flaky([](ScriptedServer::Connection& conn, const ScriptedServer::Request& r) {
    // Traced: /a is answered on connection 1. /b is dropped there as its second request, dropped
    // again on connection 2, and answered on connection 3 after the request's own restart.
    if ((r.connection == 1 && r.indexOnConnection > 1) || r.connection == 2) {
      conn.close();
      return;
    }
    conn.respond(200, "ok");
  });
  auto warm = fetched(flaky.url("/a"));
  ASSERT_TRUE(warm);
  auto retried = fetched(flaky.url("/b"));
  ASSERT_TRUE(retried);
  ASSERT_FALSE(retried->error());
  EXPECT_EQ(body(retried), "ok");
  // Two drops but a count of 1: the transport's own second try is not counted, the restart of the
  // request is.
  EXPECT_EQ(retried->retryCount(), 1);
  EXPECT_EQ(flaky.connectionsAccepted(), 3);

  // A server that drops a new connection before replying may have acted on
  // the request: it is not sent again, and the request fails with code 1.
  ScriptedServer dropper([](ScriptedServer::Connection& conn, const ScriptedServer::Request&) { conn.close(); });
  auto third = fetched(dropper.url("/c"));
  ASSERT_TRUE(third);
  ASSERT_TRUE(third->error());
  EXPECT_EQ(third->error()->code(), NQErrorConnectionFailure);
  EXPECT_EQ(third->retryCount(), 0);
  // Together with a retry count of 0 this shows that neither the transport nor the request sent it
  // a second time.
  EXPECT_EQ(dropper.requestsReceived(), 1);
}

// ---- Progress and the indicator ----

TEST_F(NQLoopbackTest, DownloadProgressNeverGoesBackwards) {
  auto request = NQHTTPRequest::requestWithURL(url(server_.url("/bytes/300000")));
  auto progress = std::make_shared<RecordingProgress>();
  request->setDownloadProgressDelegate(progress);
  uint64_t blockBytes = 0;
  // The size is the amount of one piece and the total is the length of the whole body, so the
  // total must stay at 300000 while the sizes add up to it. How many pieces there are is left
  // open.
  request->setBytesReceivedBlock([&](uint64_t size, uint64_t total) {
    blockBytes += size;
    EXPECT_EQ(total, 300000u);
  });
  request->startAsynchronous();
  ASSERT_TRUE(finish(request));
  EXPECT_TRUE(progress->allOnMainThread);
  EXPECT_EQ(progress->bytes, 300000);
  EXPECT_EQ(progress->expected, 300000);
  EXPECT_EQ(blockBytes, 300000u);
  ASSERT_FALSE(progress->progress.empty());
  EXPECT_TRUE(std::is_sorted(progress->progress.begin(), progress->progress.end()));
  EXPECT_FLOAT_EQ(progress->progress.back(), 1.0f);

  // Without accurate progress: one step once complete.
  auto coarse = NQHTTPRequest::requestWithURL(url(server_.url("/bytes/5000")));
  auto steps = std::make_shared<RecordingProgress>();
  coarse->setShowAccurateProgress(false);
  coarse->setDownloadProgressDelegate(steps);
  coarse->startAsynchronous();
  ASSERT_TRUE(finish(coarse));
  // In this mode the amount counts steps and not bytes, hence 1 where the accurate mode would have
  // reported 5000.
  EXPECT_EQ(steps->bytes, 1);
  EXPECT_FLOAT_EQ(steps->progress.back(), 1.0f);

  // A receiver that only answers setProgress: gets values from 0 to 1 and nothing else.
  auto bar = NQHTTPRequest::requestWithURL(url(server_.url("/bytes/5000")));
  auto view = std::make_shared<RecordingProgress>();
  // Replaces the whole set of answers, so the byte amounts have no selector to arrive through and
  // the recorder's byte count stays at 0.
  view->answers = {kNQSetProgressSelector};
  bar->setDownloadProgressDelegate(view);
  bar->startAsynchronous();
  ASSERT_TRUE(finish(bar));
  EXPECT_EQ(view->bytes, 0);
  for (float p : view->progress) EXPECT_TRUE(p >= 0 && p <= 1) << p;
}

TEST_F(NQLoopbackTest, ActivityIndicatorHidesHalfASecondAfterTheLastRequest) {
  auto& app = ui::Application::shared();
  auto request = NQHTTPRequest::requestWithURL(url(server_.url("/bytes/10")));
  request->startAsynchronous();
  // The indicator need not be on as soon as the start returns, so the main loop runs until it
  // shows.
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return app.isNetworkActivityIndicatorVisible(); }));
  ASSERT_TRUE(finish(request));
  EXPECT_EQ(NQHTTPRequest::runningRequestCount(), 0);
  // Taken once the request has finished and the running count is 0, the moment from which the half
  // second is measured. The upper bound of 0.6 leaves a tenth of a second for the loop to notice.
  const double end = fnd::now();
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !app.isNetworkActivityIndicatorVisible(); }, 5));
  EXPECT_GE(fnd::now() - end, 0.5);
  EXPECT_LT(fnd::now() - end, 0.6);
}

// Each time the network falls idle it is looked at again half a second later,
// however many looks are pending at once.
TEST_F(NQLoopbackTest, EveryIdleMomentIsLookedAtHalfASecondLater) {
  auto& app = ui::Application::shared();
  const double start = fnd::now();
  // Switched on by hand with no request running, so whatever hides it again must be one of the
  // pending looks.
  app.setNetworkActivityIndicatorVisible(true);
  // Fifty looks asked for at the same moment, all due at 0.5 s.
  for (int i = 0; i < 50; ++i) NQHTTPRequest::hideNetworkActivityIndicatorAfterDelay();
  EXPECT_FALSE(fnd::RunLoop::main().runUntil([] { return false; }, 0.3));
  EXPECT_TRUE(app.isNetworkActivityIndicatorVisible());
  NQHTTPRequest::hideNetworkActivityIndicatorAfterDelay();  // idle again at 0.3: a look at 0.8
  // The looks from the start are due first and hide the indicator at 0.5, although another one is
  // still pending for 0.8.
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !app.isNetworkActivityIndicatorVisible(); }, 5));
  // The small allowance absorbs rounding when two clock readings are subtracted.
  EXPECT_GE(fnd::now() - start, 0.5 - 1e-6);
  EXPECT_LT(fnd::now() - start, 0.6);
  // Shown again between the two due times. If a new call replaced or absorbed the pending ones,
  // there would be no look left at 0.8 to hide it and the wait below would run out.
  app.setNetworkActivityIndicatorVisible(true);
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return !app.isNetworkActivityIndicatorVisible(); }, 5));
  EXPECT_GE(fnd::now() - start, 0.8 - 1e-6);
  EXPECT_LT(fnd::now() - start, 0.9);
}

// ---- The shared queue ----

TEST_F(NQLoopbackTest, TheSharedQueueRunsFourAtATime) {
  EXPECT_EQ(NQHTTPRequest::sharedQueue().maxConcurrentOperationCount(), 4);
  // Atomic because the server may handle several connections at once, and these handlers share
  // both counters.
  std::atomic<int> inFlight{0};
  std::atomic<int> most{0};
  ScriptedServer server([&](ScriptedServer::Connection& c, const ScriptedServer::Request&) {
    int now = ++inFlight;
    int seen = most.load();
    // Raises the recorded peak without losing a higher value from another handler. Say this one
    // counted 3 and last saw 2: if another stores 4 first, the exchange fails, loads 4 into seen,
    // and the loop ends with the 4 kept.
    while (now > seen && !most.compare_exchange_weak(seen, now)) {
    }
    // Holds each request long enough for others to arrive; instant replies might never overlap.
    c.pause(0.05);
    // Must come before the reply. Once a client has its answer, the queue may start the next
    // request, and lowering the count afterwards could show five in flight when the client kept to
    // four.
    --inFlight;
    c.respond(200, "ok");
  });
  std::vector<NQHTTPRequestRef> requests;
  for (int i = 0; i < 10; ++i) {
    auto r = NQHTTPRequest::requestWithURL(url(server.url(fnd::format("/%d", i))));
    r->setShouldAttemptPersistentConnection(false);
    r->startAsynchronous();
    requests.push_back(r);
  }
  ASSERT_TRUE(fnd::RunLoop::main().runUntil(
      [&] { return std::all_of(requests.begin(), requests.end(), [](auto& r) { return r->isFinished(); }); }, 60));
  for (auto& r : requests) EXPECT_FALSE(r->error());
  EXPECT_LE(most.load(), 4);
  // A peak of at least 2 proves that requests really overlap. Four is not demanded, since how many
  // meet in the handler depends on timing.
  EXPECT_GE(most.load(), 2);
}

// ---- HEAD twin, throttling, text encodings, background time ----

TEST_F(NQLoopbackTest, AHEADTwinMeasuresItsMainRequest) {
  auto main = NQHTTPRequest::requestWithURL(url(server_.url("/bytes/4321")));
  main->setShouldResetDownloadProgress(true);
  auto progress = std::make_shared<RecordingProgress>();
  main->setDownloadProgressDelegate(progress);
  // The twin alone is started. The main request is never sent, yet it learns its content length
  // and its progress receiver learns the expected 4321 bytes, because the twin passes on what its
  // reply headers say.
  auto twin = main->HEADRequest();
  twin->startAsynchronous();
  ASSERT_TRUE(finish(twin));
  EXPECT_FALSE(twin->error());
  EXPECT_EQ(main->contentLength(), 4321u);
  EXPECT_EQ(progress->expected, 4321);
  // Waits until the server has recorded the request, as reading the last entry of an empty list
  // would be undefined.
  ASSERT_GE(server_.waitForRequestCount(1), 1);
  EXPECT_EQ(server_.requests().back().method, "HEAD");

  // A twin's failure is its main request's failure.
  auto lonely = NQHTTPRequest::requestWithURL(url("http://127.0.0.1:9/"));
  auto delegate = std::make_shared<RecordingDelegate>();
  lonely->setDelegate(delegate);
  // The connection is refused as long as nothing listens at that port of the local machine. Again
  // the twin alone is started; the error and the single failure call arrive at the request it was
  // made from.
  auto failingTwin = lonely->HEADRequest();
  failingTwin->startAsynchronous();
  ASSERT_TRUE(finish(failingTwin));
  ASSERT_TRUE(lonely->error());
  EXPECT_EQ(lonely->error()->code(), NQErrorConnectionFailure);
  EXPECT_EQ(delegate->count(kNQRequestFailedSelector), 1u);
}

TEST_F(NQLoopbackTest, ThrottledDownloadsKeepToTheLimit) {
  // The limit is static and so holds for all requests, not just this one. It is set back to 0
  // after the download, or the tests that follow would be slowed down as well.
  NQHTTPRequest::setMaxBandwidthPerSecond(40000);
  auto request = NQHTTPRequest::requestWithURL(url(server_.url("/bytes/200000")));
  const double start = fnd::now();
  request->startAsynchronous();
  ASSERT_TRUE(finish(request, 120));
  NQHTTPRequest::setMaxBandwidthPerSecond(0);
  ASSERT_FALSE(request->error());
  EXPECT_EQ(body(request), patternBytes(200000));
  // 200000 bytes at 40000 a second: the windows make it four seconds at least.
  EXPECT_GE(fnd::now() - start, 3.5);
  EXPECT_GT(NQHTTPRequest::averageBandwidthUsedPerSecond(), 0u);
}

TEST_F(NQLoopbackTest, TextIsDecodedWithTheRepliesCharset) {
  ScriptedServer server([](ScriptedServer::Connection& c, const ScriptedServer::Request& r) {
    if (r.target == "/gbk") {
      // Not valid as UTF-8, so the text comes out right only if the charset named in the header is
      // used.
      c.respond(200, std::string("\xC4\xE3\xBA\xC3", 4), {{"Content-Type", "text/plain; charset=GBK"}});
    } else {
      // One byte stands for é in ISO Latin 1. In UTF-8 the same byte opens a sequence of three,
      // which is cut short here, so the reply can be read in the first encoding and not in the
      // second.
      c.respond(200, std::string("caf\xE9", 4), {{"Content-Type", "text/plain"}});
    }
  });
  auto gbk = NQHTTPRequest::requestWithURL(url(server.url("/gbk")));
  gbk->setAllowCompressedResponse(false);
  gbk->startAsynchronous();
  ASSERT_TRUE(finish(gbk));
  EXPECT_EQ(gbk->responseEncoding(), "GBK");
  EXPECT_EQ(gbk->responseString().value_or(""), "你好");

  // Without a charset: the default encoding, ISO Latin 1 unless set.
  auto latin = fetched(server.url("/latin"));
  ASSERT_TRUE(latin);
  EXPECT_EQ(latin->responseString().value_or(""), "café");
  auto utf8 = NQHTTPRequest::requestWithURL(url(server.url("/latin")));
  utf8->setDefaultResponseEncoding("UTF-8");
  utf8->startAsynchronous();
  ASSERT_TRUE(finish(utf8));
  // Text that cannot be decoded gives no string at all, neither an empty one nor one with
  // replacement characters.
  EXPECT_FALSE(utf8->responseString());
}

TEST_F(NQLoopbackTest, BackgroundTimeRunningOutCancelsTheRequest) {
  ScriptedServer stalled([](ScriptedServer::Connection& c, const ScriptedServer::Request&) { c.waitForRelease(); });
  auto request = NQHTTPRequest::requestWithURL(url(stalled.url("/")));
  request->setShouldContinueWhenAppEntersBackground(true);
  // With the time-out off, the cancelled error at the end can only come from the background time
  // running out.
  request->setTimeOutSeconds(0);
  // Counts are compared with this starting value, so a task that was already running does not
  // disturb the test.
  size_t before = ui::runningBackgroundTaskCount();
  request->startAsynchronous();
  ASSERT_TRUE(stalled.runMainLoopUntilRequests(1));
  EXPECT_EQ(ui::runningBackgroundTaskCount(), before + 1);
  // Ends the background time at once. The request must then cancel itself and also give its task
  // back, which the count at the end confirms.
  ui::expireBackgroundTasks();
  ASSERT_TRUE(finish(request));
  stalled.release();
  EXPECT_EQ(request->error()->code(), NQErrorCancelled);
  EXPECT_EQ(ui::runningBackgroundTaskCount(), before);

  // A request that ends on its own gives its background time back.
  auto quick = NQHTTPRequest::requestWithURL(url(server_.url("/bytes/10")));
  quick->setShouldContinueWhenAppEntersBackground(true);
  quick->startAsynchronous();
  ASSERT_TRUE(finish(quick));
  EXPECT_EQ(ui::runningBackgroundTaskCount(), before);
}

TEST_F(NQLoopbackTest, AnUploadRestartedAfterATimeOutTakesItsProgressBack) {
  // The server reads the whole body, then never answers.
  ScriptedServer stalled([](ScriptedServer::Connection& c, const ScriptedServer::Request&) { c.waitForRelease(); });
  auto request = NQHTTPRequest::requestWithURL(url(stalled.url("/up")));
  request->setRequestMethod("PUT");
  request->appendPostData(fnd::Bytes(300000, 7));
  // With one retry allowed, a silent server sees exactly two requests before the time-out error is
  // final.
  request->setTimeOutSeconds(3);
  request->setNumberOfTimesToRetryOnTimeout(1);
  auto progress = std::make_shared<RecordingProgress>();
  request->setUploadProgressDelegate(progress);
  std::vector<int64_t> amounts;
  // The block's parameter is unsigned, so bytes taken back arrive wrapped round: 300000 taken back
  // is 2^64 - 300000. The cast to a signed type turns that into -300000, which is what the checks
  // below look for.
  request->setBytesSentBlock([&](uint64_t size, uint64_t) { amounts.push_back(static_cast<int64_t>(size)); });
  request->startAsynchronous();
  ASSERT_TRUE(stalled.runMainLoopUntilRequests(1));
  // The first attempt times out when the request's own rule says (some seconds
  // after the last progress its status checks saw) and starts again, taking
  // back the bytes it had sent; the clock stands still from then on until the
  // server has read the second attempt.
  auto tookBack = [&] { return std::any_of(amounts.begin(), amounts.end(), [](int64_t a) { return a < 0; }); };
  // Stops at the first negative amount, which marks the restart. Running the clock further here
  // could use up the second attempt's three seconds before the server has read its body.
  ASSERT_TRUE(runFor(30, tookBack));
  ASSERT_TRUE(stalled.runMainLoopUntilRequests(2));
  ASSERT_TRUE(runFor(30, [&] { return request->isFinished(); }));
  ASSERT_TRUE(finish(request));
  stalled.release();
  ASSERT_TRUE(request->error());
  EXPECT_EQ(request->error()->code(), NQErrorTimedOut);
  EXPECT_EQ(stalled.requestsReceived(), 2);
  // Somewhere a negative amount took the first attempt's bytes back.
  EXPECT_TRUE(std::any_of(amounts.begin(), amounts.end(), [](int64_t a) { return a < 0; }));
  // The receiver went back to 0 after the first attempt had sent it all.
  auto whole = std::find(progress->progress.begin(), progress->progress.end(), 1.0f);
  // The search for 0 starts from the first 1, so a 0 reported at the very beginning does not
  // count; the receiver must have gone from full back to empty. Both ends are exact float values,
  // so comparing for equality works.
  ASSERT_NE(whole, progress->progress.end());
  EXPECT_NE(std::find(whole, progress->progress.end(), 0.0f), progress->progress.end());
}
