// QVProfileRelationView: the relation bar of a person's profile header: a state
// button ("关注", "已关注", "相互关注" or "解除黑名单" on a dark band) and a
// message button beside it. Taps go to the delegate; the bar never changes a
// relation. Its width follows the state button's title; its owner re-anchors it.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/ImageView.h"

class QVPersonItem;
namespace ui {
class Button;
}

// What the bar's owner hears; an owner answers the taps it cares about.
class QVProfileRelationViewDelegate {
 public:
  virtual ~QVProfileRelationViewDelegate() = default;
  virtual void qvProfileRelationViewDelegateOperationButtonPressed() {}
  virtual void qvProfileRelationViewDelegatePMButtonPressed() {}
};

class QVProfileRelationView : public ui::ImageView {
 public:
  explicit QVProfileRelationView(const ui::Rect& frame);
  RUXI_CLASS(QVProfileRelationView, ui::ImageView)

  void setUIWithPersonItem(const std::shared_ptr<QVPersonItem>& person);
  // Sets the state button's image (none for an empty name) and title, then the
  // widths of the button and the bar.
  void updateButton(ui::Button& button, const std::string& imageName, const std::string& title);

  std::shared_ptr<QVProfileRelationViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVProfileRelationViewDelegate>& delegate) { delegate_ = delegate; }
  const std::shared_ptr<ui::Button>& operationButton() const { return operationButton_; }
  const std::shared_ptr<ui::Button>& pmButton() const { return pmButton_; }

  void operationButtonPressed();
  void pmButtonPressed();

 private:
  std::shared_ptr<ui::Button> operationButton_;
  std::shared_ptr<ui::Button> pmButton_;
  std::weak_ptr<QVProfileRelationViewDelegate> delegate_;
};
