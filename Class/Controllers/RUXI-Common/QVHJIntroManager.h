// QVHJIntroManager: the second family's generic intro presenter and keeper of
// its flag record (QVHJIntroItem, saved under "kASIntro").
//
// Made on first use (the second family's base screen asks it to dismiss when
// it disappears with log gathering on); from then on the record is saved each
// time the application enters the background, when the overlay is also taken
// away unless noDismissWhenAppDidEnterBackground.
//
// showIntroWithPrepareBlock...: one overlay at a time over the application's
// window, faded in over 0.2 s after the prepare block placed its hole and
// bubble; a tap on a mask runs the cancel block and "好的" the confirm block,
// each after a 0.2 s fade out. No flow of the system shows one today.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "QVCore/VyCore/Core/QVSingletonObject.h"

namespace ui {
class View;
}
class QVHJIntroItem;
class QVHJIntroManager;
class QVHJIntroView;

using QVHJIntroBlock = std::function<void(QVHJIntroManager& manager, QVHJIntroView& view)>;

// A screen that supplies the overlay's content and takes the blocks.
class QVHJIntroDisplaying {
 public:
  virtual ~QVHJIntroDisplaying() = default;
  virtual std::shared_ptr<ui::View> introContentView() = 0;
  virtual void setPrepareBlock(QVHJIntroBlock block) {}
  virtual void setCancelBlock(QVHJIntroBlock block) {}
  virtual void setConfirmBlock(QVHJIntroBlock block) {}
  virtual void setIntroManager(const std::shared_ptr<QVHJIntroManager>& manager) {}
};

class QVHJIntroManager : public QVSingletonObject {
 public:
  static std::shared_ptr<QVHJIntroManager> getInstance();
  RUXI_CLASS(QVHJIntroManager, QVSingletonObject)
  QVHJIntroManager();

  const std::shared_ptr<QVHJIntroItem>& introItem() const { return introItem_; }
  const std::shared_ptr<QVHJIntroView>& introView() const { return introView_; }
  bool noDismissWhenAppDidEnterBackground() const { return noDismissWhenAppDidEnterBackground_; }
  void setNoDismissWhenAppDidEnterBackground(bool v) { noDismissWhenAppDidEnterBackground_ = v; }
  std::shared_ptr<QVHJIntroDisplaying> customDisplayViewController() const { return customDisplay_.lock(); }

  void reloadIntroItem();
  void saveIntroItem();
  void resetIntroItem();
  void appDidLogin(const fnd::Notification&) { reloadIntroItem(); }
  void appDidLogout(const fnd::Notification&) { saveIntroItem(); }
  void applicationDidEnterBackgroundNotification(const fnd::Notification& n);
  void applicationWillEnterForeground(const fnd::Notification&) {}

  void showIntroWithPrepareBlockCancelBlockConfirmBlock(QVHJIntroBlock prepare, QVHJIntroBlock cancel,
                                                        QVHJIntroBlock confirm,
                                                        const std::shared_ptr<QVHJIntroDisplaying>& display = nullptr);
  void maskViewPressed(const fnd::ObjectRef& sender);
  void tipPressed(const fnd::ObjectRef& sender);
  // Takes the overlay away and forgets the display screen.
  void dismissIntroView();
  // Back to the first state (reset hooks): no overlay, the stored record.
  void resetForTesting();

 private:
  void subscribe();
  void introButtonPressedWithBlock(const QVHJIntroBlock& block);

  std::shared_ptr<QVHJIntroItem> introItem_;
  std::shared_ptr<QVHJIntroView> introView_;
  QVHJIntroBlock prepareBlock_, cancelBlock_, confirmBlock_;
  std::weak_ptr<QVHJIntroDisplaying> customDisplay_;
  bool noDismissWhenAppDidEnterBackground_ = false;
  std::vector<fnd::NotificationCenter::Token> observers_;
};
