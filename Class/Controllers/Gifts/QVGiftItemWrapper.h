// QVGiftItemWrapper: holds one gift weakly; the gift goes when nothing else
// keeps it.
#pragma once

#include <memory>

class QVGiftItem;

struct QVGiftItemWrapper {
  std::weak_ptr<QVGiftItem> weakGiftItem;
};
