// QVProfileCell: the profile header row as drawn: the person's picture across
// the square, the relation bar at the top right (hidden on the own profile),
// the centre block (avatar, name, signature, marks), the verification text
// under it and the four counters along the bottom. Every tap is reported to
// the list as a cell action whose user info names the profile screen's handler
// ("avatarButtonPressed:", "bgButtonPressed:", "ruxiVerifiedButtonPressed:",
// "pmButtonPressed:", "followingButtonPressed:", "followerButtonPressed:"); the
// relation button reports the relation view (tag 1 while the person is
// blocked) without a name.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Profile/QVProfileRelationView.h"
#include "Class/Controllers/RUXI-Common/QVOperationCollectionView.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"

class QVProfileInfoView;
class QVTImageView;
namespace ui {
class Label;
}

class QVProfileCell : public QVDefaultCell,
                      public QVProfileRelationViewDelegate,
                      public QVOperationCollectionViewDelegate {
 public:
  QVProfileCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVProfileCell() override;
  RUXI_CLASS(QVProfileCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;

  void qvProfileRelationViewDelegateOperationButtonPressed() override;
  void qvProfileRelationViewDelegatePMButtonPressed() override;
  void qvOperationCollectionViewPressWithType(uint64_t type) override;

  // They only name the actions.
  void pmButtonPressed(const fnd::ObjectRef&) {}
  void followingButtonPressed(const fnd::ObjectRef&) {}
  void followerButtonPressed(const fnd::ObjectRef&) {}

  const std::shared_ptr<QVTImageView>& backGroundImageView() const { return backGroundImageView_; }
  const std::shared_ptr<QVProfileRelationView>& relationView() const { return relationView_; }
  const std::shared_ptr<QVProfileInfoView>& profileInfoView() const { return profileInfoView_; }
  const std::shared_ptr<ui::Label>& ruxiVerifyInfoLabel() const { return ruxiVerifyInfoLabel_; }
  const std::shared_ptr<QVOperationCollectionView>& bottomView() const { return bottomView_; }

 private:
  void reportNamed(const fnd::ObjectRef& control, const char* action);

  std::shared_ptr<QVTImageView> backGroundImageView_;
  std::shared_ptr<QVProfileRelationView> relationView_;
  std::shared_ptr<QVProfileInfoView> profileInfoView_;
  std::shared_ptr<ui::Label> ruxiVerifyInfoLabel_;
  std::shared_ptr<QVOperationCollectionView> bottomView_;
};
