// QVChannelAddRootViewController: the screen on which a post's channels are
// named: a token field at the top (each finished name a token; ",;.#" end a
// name) over two pages, the recent and hot names (history) and the
// suggestions for what is being typed. "完成" hands the token titles to the
// delegate, keeps them first among the recent names ("lakebled", at most 6)
// and goes back. With a maximum of 1 the screen creates a single channel
// ("创建频道").
//
// Made with std::make_shared, then initWithTagTitles (the history page and
// the preset names) or initWithHistory. Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Channels/QVChannelAddHistoryViewController.h"
#include "Class/Controllers/Channels/QVChannelAddSuggestViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXRootViewController.h"
#include "Class/Controllers/RUXI-Common/TQTokenFieldDelegate.h"
#include "Platform/Foundation/NotificationCenter.h"

class TQTokenFieldView;

class QVChannelAddRootViewControllerDelegate {
 public:
  virtual ~QVChannelAddRootViewControllerDelegate() = default;
  // The token titles in field order (empty clears the post's channels).
  virtual void channelAddRootViewControllerDidAddTagTitles(const std::vector<std::string>& titles) = 0;
};

class QVChannelAddRootViewController : public QVRXRootViewController,
                                       public TQTokenFieldDelegate,
                                       public QVChannelAddHistoryViewControllerDelegate,
                                       public QVChannelAddSuggestViewControllerDelegate {
 public:
  static constexpr size_t kMaxTitleLength = 20;
  static constexpr const char* kFullTip = "提示: 点击完成添加上述频道到你的Ruxi";
  static constexpr const char* kCreateTip = "提示: 点击完成创建频道";

  QVChannelAddRootViewController();
  ~QVChannelAddRootViewController() override;
  RUXI_CLASS(QVChannelAddRootViewController, QVRXRootViewController)

  // With the history page; the names become tokens on the first appearance.
  void initWithTagTitlesMaxChannelCount(const std::vector<std::string>& titles, size_t maxChannelCount);
  // Pages [history, suggestion] or [suggestion]; 0 as maximum becomes 1.
  void initWithHistoryMaxChannelCount(bool history, size_t maxChannelCount);

  std::shared_ptr<QVChannelAddRootViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVChannelAddRootViewControllerDelegate>& d) { delegate_ = d; }
  size_t maxChannelCount() const { return maxChannelCount_; }
  const std::vector<std::string>& initialTagTitles() const { return initialTagTitles_; }
  const std::vector<std::string>& recentTagTitles() const { return recentTagTitles_; }
  const std::shared_ptr<TQTokenFieldView>& tokenFieldView() const { return tokenFieldView_; }
  const std::shared_ptr<QVChannelAddHistoryViewController>& historyViewController() const {
    return historyViewController_;
  }
  const std::shared_ptr<QVChannelAddSuggestViewController>& suggestViewController() const {
    return suggestViewController_;
  }
  size_t doneButtonPressedCount() const { return doneButtonPressedCount_; }
  const std::string& tipString() const { return tipString_; }
  std::vector<std::string> tokenTitles() const;

  // The names first among the recent names (at most 6), written to "lakebled".
  void saveHistoryByTagTitles(const std::vector<std::string>& titles);
  void addTagTitle(const std::string& title);
  void searchWithKeyword(const std::string& keyword);
  void doneButtonPressed();
  // YES: the full state (caret hidden, the finishing tip); NO: typing.
  void updateCaretAndTip(bool full);
  void reloadInputViewWithTokenField();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void childViewControllerViewDidLoad(const std::shared_ptr<QVRXBaseViewController>& child, size_t index) override;
  void viewControllersDidTransitFrom(const std::shared_ptr<QVRXBaseViewController>& from,
                                     const std::shared_ptr<QVRXBaseViewController>& to) override;

  // ---- The token field ----
  bool textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                              const std::string& replacement) override;
  bool textFieldShouldReturn(ui::TextField& field) override;
  void tokenFieldTextDidChange(TQTokenField& field) override;
  bool tokenFieldWillAddToken(TQTokenField& field, TQToken& token) override;
  void tokenFieldDidAddToken(TQTokenField& field, TQToken& token) override;
  void tokenFieldDidRemoveToken(TQTokenField& field, TQToken& token) override;

  // ---- The pages ----
  void channelAddSuggestViewControllerDidSelectTagItem(const std::shared_ptr<QVTagItem>& tagItem) override;
  void channelAddHistoryViewControllerDidSelectTagItem(const std::shared_ptr<QVTagItem>& tagItem) override;

 private:
  bool creating() const { return maxChannelCount_ < 2; }
  std::string typedText() const;
  void adjustContainerHeightWithKeyboardNotification(const fnd::Notification& n);
  void fitEmptyRow(const std::shared_ptr<QVRXBaseViewController>& page);
  void showTipInSuggestions();

  std::weak_ptr<QVChannelAddRootViewControllerDelegate> delegate_;
  size_t maxChannelCount_ = 1;
  std::vector<std::string> initialTagTitles_;
  std::vector<std::string> recentTagTitles_;
  std::shared_ptr<TQTokenFieldView> tokenFieldView_;
  std::shared_ptr<QVChannelAddHistoryViewController> historyViewController_;
  std::shared_ptr<QVChannelAddSuggestViewController> suggestViewController_;
  size_t doneButtonPressedCount_ = 0;
  std::string tipString_ = QVChannelAddSuggestViewController::kTip;
  bool firstAppearance_ = true;
  fnd::NotificationCenter::Token keyboardChangeToken_;
  fnd::NotificationCenter::Token keyboardShowToken_;
};
