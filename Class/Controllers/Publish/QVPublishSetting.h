// QVPublishSetting: the publish settings the compose screens read, as far as
// the photo tools use them: the colour of the padding around a photo made
// square (imageBgType: 0 black, the default; 1 white).
//
// Threading: main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

class QVPublishSetting : public fnd::Object {
 public:
  RUXI_CLASS(QVPublishSetting, fnd::Object)

  static std::shared_ptr<QVPublishSetting> getInstance();
  int64_t imageBgType() const { return imageBgType_; }
  void setImageBgType(int64_t type) { imageBgType_ = type; }

 private:
  int64_t imageBgType_ = 0;
};
