// Runs one HTTPReadStream on a loop and collects what it reports.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Net/HTTPReadStream.h"

namespace nettest {

// Couples one HTTP read stream with a record of its events, body bytes and end state. run() builds
// the record, attach() schedules the stream and installs a client that fills it, and the loop then
// turns until finished() holds. A time-out leaves both flags false, so a caller has to check which
// one is set.
struct Exchange {
  net::HTTPReadStreamRef stream;
  std::string body;
  std::vector<net::StreamEvent> events;
  size_t readSize = 16384;
  bool ended = false;
  bool failed = false;
  bool finished() const { return ended || failed; }
  net::HTTPMessageRef response() const { return stream->responseHeader(); }
  fnd::ErrorRef error() const { return stream->error(); }
};

inline void attach(const std::shared_ptr<Exchange>& ex, fnd::RunLoop& loop,
                   const std::string& mode = fnd::kDefaultRunLoopMode) {
  ex->stream->scheduleInRunLoop(loop, mode);
  // The record holds the stream, so a strong capture in the stream's own client could keep both
  // alive for good.
  std::weak_ptr<Exchange> weak = ex;
  ex->stream->setClient([weak](net::HTTPReadStream& s, net::StreamEvent e) {
    auto x = weak.lock();
    if (!x) return;
    x->events.push_back(e);
    if (e == net::StreamEvent::HasBytesAvailable) {
      std::vector<uint8_t> buf(x->readSize);
      ssize_t n = s.read(buf.data(), buf.size());
      // read() returns a signed count, and only a positive one may reach the cast to size_t.
      if (n > 0) x->body.append(reinterpret_cast<char*>(buf.data()), static_cast<size_t>(n));
    } else if (e == net::StreamEvent::EndEncountered) {
      x->ended = true;
    } else if (e == net::StreamEvent::ErrorOccurred) {
      x->failed = true;
    }
  });
}

// Opens the stream on the main loop and runs the loop until it ends or fails.
inline std::shared_ptr<Exchange> run(net::HTTPReadStreamRef stream, double timeout = 30) {
  auto ex = std::make_shared<Exchange>();
  ex->stream = std::move(stream);
  attach(ex, fnd::RunLoop::main());
  // A refused open is recorded as a failure at once, without turning the loop.
  if (!ex->stream->open()) {
    ex->failed = true;
    return ex;
  }
  fnd::RunLoop::main().runUntil([&] { return ex->finished(); }, timeout);
  return ex;
}

inline net::HTTPReadStreamRef get(const std::string& url) {
  return net::HTTPReadStream::create(net::HTTPMessage::makeRequest("GET", url));
}

}  // namespace nettest
