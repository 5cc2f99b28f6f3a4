// QVPersonsGroupItem: persons or tags grouped under a section header for the
// grouped people lists (not a data item of a reply).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"

// The three lists are independent: the factories fill groupItems_ or personItems_, tagItems_ is
// filled through its accessor, and nothing here keeps them in step. Entries are plain
// fnd::ObjectRef, so code that reads a list must know or check their type.
class QVPersonsGroupItem : public fnd::Object {
 public:
  RUXI_CLASS(QVPersonsGroupItem, fnd::Object)

  static std::shared_ptr<QVPersonsGroupItem> itemWithGroupItems(std::vector<fnd::ObjectRef> groupItems);
  static std::shared_ptr<QVPersonsGroupItem> itemWithSectionHeaderPersonItems(std::optional<std::string> header,
                                                                              std::vector<fnd::ObjectRef> personItems);

  const std::optional<std::string>& avatarUrl() const { return avatarUrl_; }
  void setAvatarUrl(std::optional<std::string> v) { avatarUrl_ = std::move(v); }
  const std::optional<std::string>& groupSectionHeader() const { return groupSectionHeader_; }
  void setGroupSectionHeader(std::optional<std::string> v) { groupSectionHeader_ = std::move(v); }
  // Gives the group's own vector, not a copy: appending here changes the group, and growth
  // invalidates iterators and element references taken earlier.
  std::vector<fnd::ObjectRef>& personItems() { return personItems_; }
  const std::vector<fnd::ObjectRef>& personItems() const { return personItems_; }
  std::vector<fnd::ObjectRef>& tagItems() { return tagItems_; }
  const std::vector<fnd::ObjectRef>& tagItems() const { return tagItems_; }
  std::vector<fnd::ObjectRef>& groupItems() { return groupItems_; }
  const std::vector<fnd::ObjectRef>& groupItems() const { return groupItems_; }
  bool isSelected() const { return isSelected_; }
  void setIsSelected(bool v) { isSelected_ = v; }

 private:
  std::optional<std::string> avatarUrl_;
  // Null means that no header was given, which differs from an empty text; itemWithGroupItems
  // leaves it null.
  std::optional<std::string> groupSectionHeader_;
  std::vector<fnd::ObjectRef> personItems_;
  std::vector<fnd::ObjectRef> tagItems_;
  std::vector<fnd::ObjectRef> groupItems_;
  bool isSelected_ = false;
};
