#include "Class/RUXI-Common/ResourceLoader/QVResourceLoader.h"

#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/OperationQueue.h"

fnd::OperationQueue& QVResourceLoader::imageQueue() {
  static fnd::OperationQueue* queue = [] {
    auto* q = new fnd::OperationQueue();
    q->setMaxConcurrentOperationCount(kImageQueueWidth);
    return q;
  }();
  return *queue;
}

void QVResourceLoader::loadImageRequest(const std::shared_ptr<NQHTTPRequest>& request) {
  if (request) imageQueue().addOperation(request);
}

void QVResourceLoader::cancelAllImageDownloadRequest() { imageQueue().cancelAllOperations(); }
