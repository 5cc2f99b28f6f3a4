// QVMyProfileFounctionCollectionCellItem: one function tile of the own profile
// tab: its code, image and text (with the count where the tile has one, as
// "我喜欢(12)") and an optional badge.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

class QVMyProfileFounctionCollectionCellItem : public fnd::Object {
 public:
  // Tile codes.
  static constexpr uint64_t kOfflineCache = 1;
  static constexpr uint64_t kAlbums = 2;
  static constexpr uint64_t kHistory = 3;
  static constexpr uint64_t kLikes = 4;
  static constexpr uint64_t kFollowedChannels = 5;
  static constexpr uint64_t kDrafts = 7;
  RUXI_CLASS(QVMyProfileFounctionCollectionCellItem, fnd::Object)

  static std::shared_ptr<QVMyProfileFounctionCollectionCellItem> cellItemWithType(uint64_t type);

  uint64_t type() const { return type_; }
  // Stores the code; a known code sets the image and the text (with its count).
  void setType(uint64_t type);
  const std::optional<std::string>& imageName() const { return imageName_; }
  void setImageName(std::optional<std::string> n) { imageName_ = std::move(n); }
  const std::optional<std::string>& text() const { return text_; }
  void setText(std::optional<std::string> t) { text_ = std::move(t); }
  bool showBadage() const { return showBadage_; }
  void setShowBadage(bool s) { showBadage_ = s; }
  const std::optional<std::string>& badageString() const { return badageString_; }
  void setBadageString(std::optional<std::string> s) { badageString_ = std::move(s); }

 private:
  uint64_t type_ = 0;
  std::optional<std::string> imageName_;
  std::optional<std::string> text_;
  bool showBadage_ = false;
  std::optional<std::string> badageString_;
};
