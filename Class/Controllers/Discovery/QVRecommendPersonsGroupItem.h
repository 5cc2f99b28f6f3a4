// QVRecommendPersonsGroupItem: one recommendation category of the onboarding
// and discovery screens, from one "recommends" entry: the entry as a tag (the
// one kept tag item of its name), its people (the persons of its "users"
// relation entries), its tags, its title as the section header, and the
// category's images (normal and selected taken at 55 points).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVPersonsGroupItem.h"
#include "Platform/Foundation/Value.h"

class QVImageItem;
class QVTagItem;

class QVRecommendPersonsGroupItem : public QVPersonsGroupItem {
 public:
  RUXI_CLASS(QVRecommendPersonsGroupItem, QVPersonsGroupItem)
  // Nil for anything but a dictionary.
  static std::shared_ptr<QVRecommendPersonsGroupItem> itemWithDict(const fnd::Value& dict);
  void initWithDict(const fnd::Dictionary& dict);

  const std::shared_ptr<QVTagItem>& tagItem() const { return tagItem_; }
  const std::shared_ptr<QVImageItem>& normalImageItem() const { return normalImageItem_; }
  const std::shared_ptr<QVImageItem>& selectedImageItem() const { return selectedImageItem_; }
  const std::shared_ptr<QVImageItem>& defaultImageItem() const { return defaultImageItem_; }
  const std::optional<std::string>& normalImageUrl() const { return normalImageUrl_; }
  const std::optional<std::string>& selectedImageUrl() const { return selectedImageUrl_; }

 private:
  std::shared_ptr<QVTagItem> tagItem_;
  std::shared_ptr<QVImageItem> normalImageItem_;
  std::shared_ptr<QVImageItem> selectedImageItem_;
  std::shared_ptr<QVImageItem> defaultImageItem_;
  std::optional<std::string> normalImageUrl_;
  std::optional<std::string> selectedImageUrl_;
};
