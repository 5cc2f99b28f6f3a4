// QVResourceLoader: the resource loader's image download queue: first-family
// image requests run here, 8 at a time, in the order they were handed in.
//
// Threading: loadImageRequest() from any thread; the requests call back on the
// main thread as every request does.
#pragma once

#include <memory>

namespace fnd {
class OperationQueue;
}
class NQHTTPRequest;

class QVResourceLoader {
 public:
  static constexpr int kImageQueueWidth = 8;
  // Adds the request to the image queue, which starts it when a place is free.
  static void loadImageRequest(const std::shared_ptr<NQHTTPRequest>& request);
  static fnd::OperationQueue& imageQueue();
  // Cancels every request of the image queue, waiting or running; the image
  // views that asked get no image from them.
  static void cancelAllImageDownloadRequest();
};
