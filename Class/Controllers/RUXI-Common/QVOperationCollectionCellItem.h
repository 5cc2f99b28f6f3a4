// QVOperationCollectionCellItem: one entry of the operation grid: a number (or
// an icon) above a caption that follows from the entry's type, an optional
// separator at its right edge and, for the followers entry, a badge text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

class QVOperationCollectionCellItem : public fnd::Object {
 public:
  // Type codes.
  enum : uint64_t {
    kRuxi = 0,
    kFollowing = 1,
    kFollowers = 2,
    kPlay = 3,
    kShuffle = 4,
    kStop = 5,
    kFollow = 6,
    kSettings = 7,
    kCheckIn = 8,
    kCheckedIn = 9
  };
  static std::shared_ptr<QVOperationCollectionCellItem> itemWithTitle(const std::string& title, uint64_t type);
  static std::shared_ptr<QVOperationCollectionCellItem> itemWithImageName(const std::string& imageName, uint64_t type);

  uint64_t type() const { return type_; }
  // Stores the code and sets the caption of a known code (others keep it).
  void setType(uint64_t type);

  std::string firstTitle;
  std::string iconName;
  std::string subTitle;
  bool showSplit = false;
  std::string badageString;

  RUXI_CLASS(QVOperationCollectionCellItem, fnd::Object)

 private:
  uint64_t type_ = 0;
};
