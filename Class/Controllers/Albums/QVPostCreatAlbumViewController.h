// QVPostCreatAlbumViewController: creates an album ("创建个人专辑", no album
// given) or edits one ("编辑专辑", the album set before the view loads): its
// name, held to 40 bytes of GB 18030 as it is typed ("字数超出限制"), and its
// description, held to 100 characters ("字数超过限制"); when editing, "删除专辑"
// deletes it after a warning. "完成" starts disabled and follows the edits.
// A creation or a deletion posts "AlbumChanged" and pops back to the second
// screen of the stack; a saved edit tells the screen under this one
// (albumUpdate) and pops when that screen adopts QVAlbumDeleting.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/GrowingTextView.h"
#include "Platform/UI/TextField.h"

class QVAlbumItem;
class QVTextView;
class WSQVAlbumCreateRequestModel;
class WSQVAlbumDeleteRequestModel;
class WSQVAlbumUpdateMetaRequestModel;
namespace ui {
class BarButtonItem;
class Button;
class ScrollView;
}  // namespace ui

class QVPostCreatAlbumViewController : public QVRXBaseViewController,
                                       public ui::TextFieldDelegate,
                                       public ui::AlertViewDelegate,
                                       public ui::GrowingTextViewDelegate,
                                       public WebServiceCallerDeletage {
 public:
  static constexpr size_t kMaxSummaryUnits = 100;

  QVPostCreatAlbumViewController();
  ~QVPostCreatAlbumViewController() override;
  RUXI_CLASS(QVPostCreatAlbumViewController, QVRXBaseViewController)

  const std::shared_ptr<QVAlbumItem>& albumItem() const { return albumItem_; }
  void setAlbumItem(std::shared_ptr<QVAlbumItem> album) { albumItem_ = std::move(album); }
  const std::shared_ptr<ui::TextField>& nameTextField() const { return nameTextField_; }
  const std::shared_ptr<QVTextView>& descriptionTextView() const { return descriptionTextView_; }
  const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }
  const std::shared_ptr<ui::BarButtonItem>& doneButtonItem() const { return doneButtonItem_; }
  bool isDoneEnabled() const;
  const std::optional<std::string>& tempString() const { return tempString_; }
  const std::shared_ptr<WSQVAlbumCreateRequestModel>& albumCreatRequestModel();
  const std::shared_ptr<WSQVAlbumUpdateMetaRequestModel>& albumUpdateMetaRequestModel();
  const std::shared_ptr<WSQVAlbumDeleteRequestModel>& albumDeleteRequestModel();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void changeNavigationRightBarButtonState(const fnd::Notification& n);
  // UTF-16 units of the name to keep (see QVAlbumNameLimit.h); keeps the cut
  // name in tempString when it is cut.
  size_t getToint(const std::string& text);
  bool growingTextViewShouldChangeTextInRangeReplacementText(ui::GrowingTextView& view, ui::TextRange range,
                                                             const std::string& text) override;
  void growingTextViewDidChange(ui::GrowingTextView& view) override;
  void rightBarButtonPressed(const fnd::ObjectRef& sender);
  void cancelBarButtonPressed(const fnd::ObjectRef& sender);
  void deleteButtonClicked();
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;
  void deleteAlbum();
  void albumCreateWithTitleAndSummary(const std::string& title, const std::string& summary);

  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 private:
  void settingUI();
  void setDoneEnabled(bool enabled);
  void popToSecondScreen();
  std::shared_ptr<WebServiceCallerDeletage> selfDelegate();
  std::shared_ptr<QVAlbumItem> albumItem_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::TextField> nameTextField_;
  std::shared_ptr<QVTextView> descriptionTextView_;
  std::shared_ptr<ui::Button> deleteButton_;
  std::shared_ptr<ui::BarButtonItem> doneButtonItem_;
  std::shared_ptr<ui::AlertView> deleteAlertView_;
  std::shared_ptr<ui::AlertView> cancelAlertView_;
  std::shared_ptr<WSQVAlbumCreateRequestModel> createModel_;
  std::shared_ptr<WSQVAlbumUpdateMetaRequestModel> updateModel_;
  std::shared_ptr<WSQVAlbumDeleteRequestModel> deleteModel_;
  std::optional<std::string> tempString_;
  bool doneEnabled_ = false;
  fnd::NotificationCenter::Token nameObserver_;
};
