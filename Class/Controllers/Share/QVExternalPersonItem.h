// QVExternalPersonItem: a person of an outside network, in friend lists and as
// mentioned in a post.
#pragma once

#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVExternalPersonItem : public QVPersonTickItem {
 public:
  RUXI_CLASS(QVExternalPersonItem, QVPersonTickItem)
};
