// JXCustomKeyboardCViewController: the emoji keyboard a compose screen shows
// in place of the system keyboard: 216 points of sideways-paged grids of 20
// emoji and a delete key, page dots, and a tool bar with the module tab and
// "发送". Taps report through blocks (an emoji, delete, send); a long press
// shows the emoji large over the key and types it when the finger lifts. The
// page last shown is remembered across launches (the user setting
// emotionTabIndex). Shown and hidden by becoming and resigning first
// responder, when it slides in at the bottom of its parent (or out below it)
// and posts the keyboard's will-show or will-hide notification, so that
// screens following the keyboard move their composer as for the system one.
//
// Made with std::make_shared, then initWithKeyboardToolBarType. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Class/Controllers/Publish/JXStikerCells.h"
#include "Class/RUXI-Common/Lists/QVHJBaseCollectionViewController.h"
#include "Class/RUXI-Common/Lists/QVTableView.h"

class JXCustomKeyboardToolbar;
class JXEmotionLongPressShowView;
class JXPageControl;

inline constexpr const char* kUIKeyboardWithCustomVC = "kUIKeyboardWithCustomVC";

class JXCustomKeyboardCViewController : public QVHJBaseCollectionViewController, public QVTableViewActions {
 public:
  using Block = std::function<void()>;
  using EmojiBlock = std::function<void(const std::string& emoji)>;
  using KeyboardBlock = std::function<void(JXCustomKeyboardCViewController& keyboard)>;
  static constexpr double kHeight = 216;
  static constexpr double kToolbarHeight = 40;
  static constexpr int kEmojiPerPage = 20;

  JXCustomKeyboardCViewController();
  ~JXCustomKeyboardCViewController() override;
  RUXI_CLASS(JXCustomKeyboardCViewController, QVHJBaseCollectionViewController)

  void initWithKeyboardToolBarType(unsigned type, bool sendButtonHidden = false);

  unsigned keyboardToolBarType() const { return keyboardToolBarType_; }
  bool sendButtonHidden() const { return sendButtonHidden_; }
  void setSendPressedBlock(Block b) { sendPressedBlock_ = std::move(b); }
  void setEmojiPressedBlock(EmojiBlock b) { emojiPressedBlock_ = std::move(b); }
  void setDeletePressedBlock(Block b) { deletePressedBlock_ = std::move(b); }
  void setBecomeFirstResponderBlock(KeyboardBlock b) { becomeFirstResponderBlock_ = std::move(b); }
  void setResignFirstResponderBlock(KeyboardBlock b) { resignFirstResponderBlock_ = std::move(b); }
  bool hasCustomNotifiicationKey() const { return hasCustomNotifiicationKey_; }
  void setHasCustomNotifiicationKey(bool v) { hasCustomNotifiicationKey_ = v; }
  const std::shared_ptr<JXCustomKeyboardToolbar>& toolbar() const { return toolbar_; }
  const std::shared_ptr<JXPageControl>& pageControl() const { return pageControl_; }
  const std::shared_ptr<JXEmotionLongPressShowView>& emotionLayerView() const { return emotionLayerView_; }
  const std::map<long, std::shared_ptr<JXEmojiPageInfoItem>>& modulesInfo() const { return modulesInfo_; }
  long currentModuleIndex() const { return currentModuleIndex_; }
  // The number of pages of every module.
  long numberOfPages();

  void setSendEnable(bool enable);
  bool canBecomeFirstResponder() const override { return true; }
  bool becomeFirstResponder() override;
  bool resignFirstResponder() override;

  // ---- Collection ----
  std::shared_ptr<ui::CollectionViewLayout> defaultLayout() const override;
  void generateDataSource() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;

  // ---- What the pages report ----
  bool respondsToCellActionSelector(std::string_view selector) const override;
  void performCellActionSelector(std::string_view selector, const fnd::Value& info) override;
  void jxStikerPageCCellStikerPressedWithInfo(const fnd::Value& info);
  void jxStikerPageCCellStikerLongPressedWithInfo(const fnd::Value& info);
  // The tool bar's module tab.
  void anotherTabDidPressed(long moduleIndex);

  // The horizontal offset of the last settled swipe, shared by all keyboards.
  static double lastContentOffsetX();
  static void resetForTesting();

 private:
  void addEmojiDataSource();
  void showPageInModule(long page);

  unsigned keyboardToolBarType_ = 1;
  bool sendButtonHidden_ = false;
  Block sendPressedBlock_;
  EmojiBlock emojiPressedBlock_;
  Block deletePressedBlock_;
  KeyboardBlock becomeFirstResponderBlock_;
  KeyboardBlock resignFirstResponderBlock_;
  bool hasCustomNotifiicationKey_ = false;
  std::shared_ptr<JXCustomKeyboardToolbar> toolbar_;
  std::shared_ptr<JXPageControl> pageControl_;
  std::shared_ptr<JXEmotionLongPressShowView> emotionLayerView_;
  std::map<long, std::shared_ptr<JXEmojiPageInfoItem>> modulesInfo_;
  long currentModuleIndex_ = 0;
};
