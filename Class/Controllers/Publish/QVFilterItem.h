// QVFilterItem: one selectable choice a picker shows as a button (name, image
// source, selection style, an optional action selector by name, a "new" mark),
// with keyed coding and a file form.
//
// The file form is the platform's keyed archive (fnd::writeKeyedArchiveFile)
// whose root object is the item: its class chain and the coded keys in the
// order they are written. archivedValue() is the same in memory as one
// dictionary: "$class" (the item's class name), "$classes" (its class chain,
// most derived first), then the coded keys. Reading makes an object only of a
// declared subclass of QVFilterItem, by the stored class name, from values of
// the archive's plain value classes; anything else reads as nil. An action
// selector is read back only when its name is one of the actions the pickers
// have (customSelectorNamed); another name reads as none.
//
// Threading: a plain model object, used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

namespace ui {
class Image;
}

class QVFilterItem : public fnd::Object {
 public:
  RUXI_CLASS(QVFilterItem, fnd::Object)
  using OptString = std::optional<std::string>;

  QVFilterItem() = default;
  // name -> btnText, image name -> btnImageName, style, optional selector name;
  // isNew NO.
  QVFilterItem(OptString filterName, OptString imageName, uint64_t selectionStyle, OptString selector = std::nullopt);

  // Writes the coded keys; subclasses write theirs after calling this.
  virtual void encodeWithCoder(fnd::Dictionary& coder) const;
  // Reads them back into a fresh object; a missing key leaves the field empty.
  virtual void initWithCoder(const fnd::Dictionary& coder);
  // Copies the nine base fields (filterId included).
  virtual void copyValueFrom(const QVFilterItem& other);

  // Archives the item as the file's root object; the write's success.
  bool writeToDataFileAtomically(const std::string& path, bool atomically) const;
  // The archived object, or nil for a missing, unreadable or foreign file.
  static std::shared_ptr<QVFilterItem> readFromDataFile(const std::string& path);
  // The archive as a value, and back.
  fnd::Value archivedValue() const;
  static std::shared_ptr<QVFilterItem> unarchivedValue(const fnd::Value& archive);
  // The action of that name when a picker has it; nil for any other name.
  static OptString customSelectorNamed(const std::string& name);

  const OptString& filterId() const { return filterId_; }
  void setFilterId(OptString v) { filterId_ = std::move(v); }
  const OptString& btnText() const { return btnText_; }
  void setBtnText(OptString v) { btnText_ = std::move(v); }
  const OptString& btnImageUrl() const { return btnImageUrl_; }
  void setBtnImageUrl(OptString v) { btnImageUrl_ = std::move(v); }
  const OptString& btnImageName() const { return btnImageName_; }
  void setBtnImageName(OptString v) { btnImageName_ = std::move(v); }
  const OptString& btnPlaceholderImageName() const { return btnPlaceholderImageName_; }
  void setBtnPlaceholderImageName(OptString v) { btnPlaceholderImageName_ = std::move(v); }
  const std::shared_ptr<ui::Image>& btnImage() const { return btnImage_; }
  void setBtnImage(std::shared_ptr<ui::Image> v) { btnImage_ = std::move(v); }
  uint64_t selectionStyle() const { return selectionStyle_; }
  void setSelectionStyle(uint64_t v) { selectionStyle_ = v; }
  const OptString& customSelector() const { return customSelector_; }
  void setCustomSelector(OptString v) { customSelector_ = std::move(v); }
  bool isNew() const { return isNew_; }
  void setIsNew(bool v) { isNew_ = v; }

 private:
  OptString filterId_;
  OptString btnText_;
  OptString btnImageUrl_;
  OptString btnImageName_;
  OptString btnPlaceholderImageName_;
  std::shared_ptr<ui::Image> btnImage_;
  uint64_t selectionStyle_ = 0;
  OptString customSelector_;
  bool isNew_ = false;
};
