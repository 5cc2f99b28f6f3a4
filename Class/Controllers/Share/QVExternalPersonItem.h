// QVExternalPersonItem: a person of an outside network, in friend lists and as
// mentioned in a post.
#pragma once

#include "Class/Controllers/Share/QVPersonTickItem.h"

class QVExternalPersonItem : public QVPersonTickItem {
 public:
  std::string className() const override { return "QVExternalPersonItem"; }
};
