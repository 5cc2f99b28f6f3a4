// QVDiscoveryItem: the base of the discovery entries. +itemWithDict picks the
// kind by the entry's "type" word, compared exactly, from this list (the
// position is the entry's type):
//
//   0 "Unknown" (no kind: nil)  1 "Banner"  2 "Post"  3 "Album"  4 "Tag"
//   5 "User"  6 "Activity"  7 "Users"  8 "ContentUser"
//
// The kind of word W is the class QVDiscovery<W>Item, found in a table by the word. Each kind holds the item
// or list it stands for; baseItem()/baseItems() answer it, and imageUrl(),
// summary() and title() fall back to that item's values.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVImageItem;
class QVGotoPageItem;

class QVDiscoveryItem : public QVRawItem {
 public:
  RUXI_CLASS(QVDiscoveryItem, QVRawItem)

  // The entry of the kind named by "type"; nil for a word outside the list, for
  // "Unknown" and for anything other than a dictionary.
  static std::shared_ptr<QVDiscoveryItem> itemWithDict(const fnd::Value& dict);
  // The type words, in type order.
  static const std::vector<std::string>& typeWords();

  // "image" (its 130-point URL as imageUrl), "summary", "title", "gotoPage".
  void initWithDict(const fnd::Value& dict) override;

  uint64_t type() const { return type_; }
  void setType(uint64_t v) { type_ = v; }
  const std::optional<std::string>& typeString() const { return typeString_; }
  void setTypeString(std::optional<std::string> v) { typeString_ = std::move(v); }
  // The single item the entry stands for (post, album, tag or person), or nil.
  virtual fnd::ObjectRef baseItem() const { return nullptr; }
  // The list the entry stands for (banners or persons); empty when none.
  virtual std::vector<fnd::ObjectRef> baseItems() const { return {}; }
  const std::shared_ptr<QVImageItem>& photoImageItem() const { return photoImageItem_; }
  void setPhotoImageItem(std::shared_ptr<QVImageItem> v) { photoImageItem_ = std::move(v); }
  virtual std::optional<std::string> imageUrl() const { return imageUrl_; }
  void setImageUrl(std::optional<std::string> v) { imageUrl_ = std::move(v); }
  virtual std::optional<std::string> summary() const { return summary_; }
  void setSummary(std::optional<std::string> v) { summary_ = std::move(v); }
  virtual std::optional<std::string> title() const { return title_; }
  void setTitle(std::optional<std::string> v) { title_ = std::move(v); }
  const std::shared_ptr<QVGotoPageItem>& gotoPageItem() const { return gotoPageItem_; }
  void setGotoPageItem(std::shared_ptr<QVGotoPageItem> v) { gotoPageItem_ = std::move(v); }
  // The native ad shown in this entry's place (set by the featured timeline).
  const fnd::ObjectRef& currentAdData() const { return currentAdData_; }
  void setCurrentAdData(fnd::ObjectRef v) { currentAdData_ = std::move(v); }

 protected:
  // The stored values, before any fallback.
  const std::optional<std::string>& storedImageUrl() const { return imageUrl_; }
  const std::optional<std::string>& storedSummary() const { return summary_; }
  const std::optional<std::string>& storedTitle() const { return title_; }

 private:
  uint64_t type_ = 0;
  std::optional<std::string> typeString_;
  std::shared_ptr<QVImageItem> photoImageItem_;
  std::optional<std::string> imageUrl_;
  std::optional<std::string> summary_;
  std::optional<std::string> title_;
  std::shared_ptr<QVGotoPageItem> gotoPageItem_;
  fnd::ObjectRef currentAdData_;
};
