// QVRefreshControl: the second list family's refresh control; it adds nothing
// to the platform's, so that the family's refresh controls form one class.
#pragma once

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/RefreshControl.h"

class QVRefreshControl : public ui::RefreshControl {
 public:
  RUXI_CLASS(QVRefreshControl, ui::RefreshControl)
};
