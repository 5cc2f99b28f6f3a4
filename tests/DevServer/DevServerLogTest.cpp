// The service's request log: each request's line is written before a byte of
// its reply goes out, so whoever has the reply finds the line (a test counting
// the service's requests once its client has the answer).
#include <gtest/gtest.h>
#include <httplib.h>

#include <string>
#include <vector>

#include "tools/devserver/DevServer.h"

namespace {

// A request read from a string; each write of its reply notes how many log
// lines there were when the write came.
class WatchedStream final : public httplib::Stream {
 public:
  WatchedStream(std::string in, const std::vector<std::string>& lines) : in_(std::move(in)), lines_(lines) {}
  bool is_readable() const override { return read_ < in_.size(); }
  bool is_writable() const override { return true; }
  ssize_t read(char* ptr, size_t size) override {
    const size_t n = std::min(size, in_.size() - read_);
    in_.copy(ptr, n, read_);
    read_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    linesAtWrites.push_back(lines_.size());
    out.append(ptr, size);
    return static_cast<ssize_t>(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 40000;
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    ip = "127.0.0.1";
    port = 8317;
  }
  socket_t socket() const override { return -1; }
  std::vector<size_t> linesAtWrites;
  std::string out;

 private:
  std::string in_;
  const std::vector<std::string>& lines_;
  size_t read_ = 0;
};

// A server answering one request at a time from a stream.
class LoggedServer final : public httplib::Server {
 public:
  std::string answer(WatchedStream& stream) {
    bool closed = false;
    process_request(stream, true, closed, nullptr);
    return stream.out;
  }
};

TEST(DevServerRequestLog, EachLineIsWrittenBeforeItsReplyGoes) {
  LoggedServer server;
  server.Get("/api/hello", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("{\"hello\":1}", "application/json");
  });
  // Failures the library answers get the service's envelope, as the service's own handler gives it.
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty()) devserver::replyError(res, res.status, res.status, "接口不存在");
  });
  server.set_payload_max_length(16);
  std::vector<std::string> lines;
  devserver::logRequests(server, "http", [&lines](const std::string& line) { lines.push_back(line); });

  const struct {
    const char* request;
    const char* line;
  } table[] = {
      {"GET /api/hello?count=2&password=secret HTTP/1.1\r\nHost: a\r\n\r\n",
       "http GET /api/hello?count=2&password=<redacted> -> 200 (11 bytes)"},
      {"GET /api/nowhere HTTP/1.1\r\nHost: a\r\n\r\n", "http GET /api/nowhere -> 404 ("},
      {"POST /api/hello HTTP/1.1\r\nHost: a\r\nContent-Length: 40\r\n\r\n", "http POST /api/hello -> 413 ("},
  };
  for (const auto& row : table) {
    SCOPED_TRACE(row.request);
    WatchedStream stream(row.request, lines);
    const size_t before = lines.size();
    const std::string reply = server.answer(stream);
    ASSERT_FALSE(reply.empty());
    ASSERT_EQ(lines.size(), before + 1);
    EXPECT_EQ(lines.back().rfind(row.line, 0), 0u) << lines.back();
    // Every byte of the reply went out after the line.
    ASSERT_FALSE(stream.linesAtWrites.empty());
    for (size_t seen : stream.linesAtWrites) EXPECT_EQ(seen, before + 1);
  }
}

}  // namespace
