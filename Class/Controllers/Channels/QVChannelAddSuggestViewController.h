// QVChannelAddSuggestViewController: the channel picker's second page: the
// channels whose names match what is being typed ("v2/search/tag", 20 a
// page), one row each with its post count. Every keyword loads at once; the
// request cancels its running load first, so only the last keyword's reply
// arrives. A selected row goes to the delegate as its tag item.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/Controllers/Channels/QVBaseTagListTableViewController.h"

class QVTagItem;
class WSQVSearchTagsRequestModel;

class QVChannelAddSuggestViewControllerDelegate {
 public:
  virtual ~QVChannelAddSuggestViewControllerDelegate() = default;
  virtual void channelAddSuggestViewControllerDidSelectTagItem(const std::shared_ptr<QVTagItem>&) {}
};

class QVChannelAddSuggestViewController : public QVBaseTagListTableViewController {
 public:
  static constexpr const char* kTip = "提示: 点击键盘上的\"下一项\"输入下一个频道";
  static constexpr unsigned long kTipHeight = 120;

  QVChannelAddSuggestViewController();
  RUXI_CLASS(QVChannelAddSuggestViewController, QVBaseTagListTableViewController)

  std::shared_ptr<QVChannelAddSuggestViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVChannelAddSuggestViewControllerDelegate>& d) { delegate_ = d; }
  // Made on first use (errors not shown).
  const std::shared_ptr<WSQVSearchTagsRequestModel>& searchRequestModel();

  // A keyword empty after trimming is ignored; any other loads page one at once.
  void searchWithKeyword(const std::string& keyword);
  // Every row goes; a blank row as high as the table keeps the tip hidden.
  void clearSearchResult();

  CellItemMaker cellItemClass() override;
  void cellItemsWillAddWithRequestModelCellItems(const std::shared_ptr<WSQVTagsRequestModel>& model,
                                                 const std::optional<std::vector<FWTableCellItemRef>>& items) override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void tableViewDidSelectRowAtIndexPathWithCellItem(FWTableView& table, const ui::IndexPath& path,
                                                    const std::shared_ptr<FWTableCellItem>& item) override;

 private:
  void addBlankRow();
  std::weak_ptr<QVChannelAddSuggestViewControllerDelegate> delegate_;
  std::shared_ptr<WSQVSearchTagsRequestModel> searchRequestModel_;
};
