// QVGiftTargeting: a gift screen that lists or sends for one target, a post
// or a person; the gift centre hands its target to the children that adopt it.
#pragma once

#include <optional>
#include <string>

class QVGiftTargeting {
 public:
  virtual ~QVGiftTargeting() = default;
  virtual void setPostId(const std::optional<std::string>& postId) = 0;
  virtual void setPersonId(const std::optional<std::string>& personId) = 0;
};
