// QVFeedDeleting: a list that drops a post deleted elsewhere.
//
// Main thread only.
#pragma once

#include <memory>

class QVPostItem;

class QVFeedDeleting {
 public:
  virtual ~QVFeedDeleting() = default;
  virtual void postItemDidDelete(const std::shared_ptr<QVPostItem>& post) = 0;
};
