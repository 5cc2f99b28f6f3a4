// QVRelationOperationButton: the compact relation button at the right end of a
// person row: a red follow image while the user does not follow the person, a
// white button with a tick (or the both-ways mark) once followed, and the title
// "解除黑名单" for a blocked person. Its width follows what it shows (45 with an
// image, plus the title's width and 12 when a title shows); its height and
// place are the row's. It never changes a relation: the row's owner does.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/RUXI-Common/QVRXButton.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPersonItem;

class QVRelationOperationButton : public QVRXButton {
 public:
  explicit QVRelationOperationButton(const ui::Rect& frame, bool showTitle = false);
  RUXI_CLASS(QVRelationOperationButton, QVRXButton)

  void setUIWithPersonItem(const std::shared_ptr<QVPersonItem>& person);
  // A nil name shows no image.
  void setImageWithName(const std::optional<std::string>& imageName, const std::string& title);

  bool showTitle() const { return showTitle_; }
  void setShowTitle(bool show) { showTitle_ = show; }
  bool personBlocking() const { return personBlocking_; }
  void setPersonBlocking(bool blocking) { personBlocking_ = blocking; }

 private:
  bool showTitle_ = false;
  bool personBlocking_ = false;
};
