#include "Class/Controllers/Discovery/QVSearchHistoryViewController.h"

#include <mutex>

#include "Class/RUXI-network/WebServicesCore/QVUserLogFiles.h"
#include "Class/Controllers/Channels/QVChannelItem.h"
#include "Class/Controllers/Discovery/QVRootTableViewScrolling.h"
#include "Class/Controllers/Discovery/QVSearchHeaderCell.h"
#include "Class/Controllers/Discovery/QVSearchHeaderCellItem.h"
#include "Class/Controllers/Discovery/QVSearchHotTagCell.h"
#include "Class/Controllers/Discovery/QVSearchHotTagCellItem.h"
#include "Class/Controllers/Feeds/QVHomeTimelineServices.h"
#include "Class/Controllers/RUXI-Common/QVSearchBar.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVSearchingCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVChannelRequestModels.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/AlertView.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"

namespace {

void registerSearchHistorySelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    const std::string cls(QVSearchHistoryViewController::staticClassName());
    NSObjectTools::registerSelector(cls, QVSearchHotTagCell::kTagPressed,
                                    [](fnd::Object& receiver, const fnd::Array& args) {
                                      if (auto* page = dynamic_cast<QVSearchHistoryViewController*>(&receiver))
                                        page->searchHotTagCellActionWithInfo(args.empty() ? fnd::Value() : args[0]);
                                      return fnd::Value();
                                    });
    NSObjectTools::registerSelector(
        cls, QVSearchHeaderCell::kRightButtonPressed, [](fnd::Object& receiver, const fnd::Array& args) {
          if (auto* page = dynamic_cast<QVSearchHistoryViewController*>(&receiver))
            page->searchHeaderCellRightButtonPressedWithInfo(args.empty() ? fnd::Value() : args[0]);
          return fnd::Value();
        });
  });
}

}  // namespace

QVSearchHistoryViewController::QVSearchHistoryViewController() { registerSearchHistorySelectors(); }

QVSearchHistoryViewController::~QVSearchHistoryViewController() {
  if (hotTagsRequestModel_) hotTagsRequestModel_->clearDelegateAndCancel();
}

const std::shared_ptr<WSQVHotTagsRequestModel>& QVSearchHistoryViewController::hotTagsRequestModel() {
  if (!hotTagsRequestModel_) {
    hotTagsRequestModel_ = std::make_shared<WSQVHotTagsRequestModel>();
    hotTagsRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
  }
  return hotTagsRequestModel_;
}

const std::shared_ptr<QVSearchingCellItem>& QVSearchHistoryViewController::hotTagLoadingCellItem() {
  if (!hotTagLoadingCellItem_) {
    hotTagLoadingCellItem_ = std::make_shared<QVSearchingCellItem>();
    hotTagLoadingCellItem_->setShowSeperatorLine(false);
  }
  return hotTagLoadingCellItem_;
}

const std::shared_ptr<QVSearchHeaderCellItem>& QVSearchHistoryViewController::historySectionHeaderCellItem() {
  if (!historySectionHeaderCellItem_)
    historySectionHeaderCellItem_ = QVSearchHeaderCellItem::itemWithTitleRightTitle("最近搜索", "清空");
  return historySectionHeaderCellItem_;
}

const std::shared_ptr<QVSearchHeaderCellItem>& QVSearchHistoryViewController::hotSectionHeaderCellItem() {
  if (!hotSectionHeaderCellItem_)
    hotSectionHeaderCellItem_ = QVSearchHeaderCellItem::itemWithTitleRightTitle("热门搜索", std::nullopt);
  return hotSectionHeaderCellItem_;
}

// ---- Recent keywords -----------------------------------------------------------------------------

void QVSearchHistoryViewController::loadRecentTags() {
  recentTagItems_.clear();
  const fnd::Value stored = QVUserLogFiles::dictReadFromCachesLogFile(kRecentFileName);
  if (const fnd::Array* tags = stored["tags"].arrayPtr()) {
    for (const auto& entry : *tags) {
      if (auto tag = QVTagItemFactory::getInstance()->tagItemWithInfo(entry)) recentTagItems_.push_back(tag);
    }
  }
}

void QVSearchHistoryViewController::saveRecentTags() {
  fnd::Array tags;
  for (const auto& tag : recentTagItems_) tags.push_back(fnd::Value(tag->rawDictionary()));
  QVUserLogFiles::writeDataToCachesLogFile(fnd::Value::dict({{"tags", fnd::Value(std::move(tags))}}), kRecentFileName);
}

void QVSearchHistoryViewController::insertRecentTag(const std::string& keyword) {
  for (auto it = recentTagItems_.begin(); it != recentTagItems_.end(); ++it) {
    if ((*it)->tag() == keyword) {
      recentTagItems_.erase(it);
      break;
    }
  }
  if (auto tag = QVTagItemFactory::getInstance()->tagItemWithTag(keyword))
    recentTagItems_.insert(recentTagItems_.begin(), tag);
  if (recentTagItems_.size() > kMaxRecentTags) recentTagItems_.pop_back();
}

void QVSearchHistoryViewController::insertRecentTagFromSearchBar(const std::string& keyword) {
  insertRecentTag(keyword);
  saveRecentTags();
}

// ---- Rows ------------------------------------------------------------------------------------------

void QVSearchHistoryViewController::resetDataSource() {
  auto rows = this->rows();
  rows.clear();
  if (!recentTagItems_.empty()) {
    rows.addCellItem(historySectionHeaderCellItem());
    rows.addCellItem(FWTablePlaceholderCellItem::itemWithHeight(kGapHeight));
    std::vector<fnd::ObjectRef> items(recentTagItems_.begin(), recentTagItems_.end());
    for (const auto& row :
         QVSearchHotTagCellItem::searchHotTagCellItemsWithTagItems(items, QVSearchHotTagCellItem::kRecentType))
      rows.addCellItem(row);
    rows.addCellItem(FWTablePlaceholderCellItem::itemWithHeight(kGapHeight));
  }
  rows.addCellItem(hotSectionHeaderCellItem());
  auto model = hotTagsRequestModel();
  if (!model->channelItems().empty()) {
    rows.addCellItem(FWTablePlaceholderCellItem::itemWithHeight(kGapHeight));
    std::vector<fnd::ObjectRef> items(model->channelItems().begin(), model->channelItems().end());
    for (const auto& row :
         QVSearchHotTagCellItem::searchHotTagCellItemsWithTagItems(items, QVSearchHotTagCellItem::kHotType))
      rows.addCellItem(row);
    rows.addCellItem(FWTablePlaceholderCellItem::itemWithHeight(kGapHeight));
  } else {
    auto loading = hotTagLoadingCellItem();
    loading->setShowSpinner(true);
    loading->setTitleString(std::string("正在加载..."));
    rows.addCellItem(loading);
    loadRequestModel(model);
  }
  tableView()->reloadData();
}

void QVSearchHistoryViewController::emptyHotTagLoadingCellItem() {
  auto loading = hotTagLoadingCellItem();
  loading->setTitleString(std::string("加载失败, 请重试"));
  loading->setShowSpinner(false);
}

// ---- The screen ------------------------------------------------------------------------------------

void QVSearchHistoryViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  tableView()->setDragDownRefresh(false);
  loadRecentTags();
  resetDataSource();
}

void QVSearchHistoryViewController::viewDidAppear(bool animated) {
  const bool first = isFirstDisplay();
  QVListTableViewController::viewDidAppear(animated);
  if (first) return;
  loadRecentTags();
  resetDataSource();
}

void QVSearchHistoryViewController::viewWillDisappear(bool animated) {
  QVListTableViewController::viewWillDisappear(animated);
  saveRecentTags();
}

void QVSearchHistoryViewController::cancelAppRequests() {
  if (hotTagsRequestModel_ && hotTagsRequestModel_->inProgress()) saveRequestModel(hotTagsRequestModel_);
  QVListTableViewController::cancelAppRequests();
}

void QVSearchHistoryViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                  const fnd::Value& results) {
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  if (!caller || caller != hotTagsRequestModel_) return;
  if (!hotTagsRequestModel_->channelItems().empty()) {
    resetDataSource();
  } else {
    emptyHotTagLoadingCellItem();
    tableView()->reloadData();
  }
}

void QVSearchHistoryViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  QVListTableViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  if (!caller || caller != hotTagsRequestModel_) return;
  // The hot section goes, silently; the next appearance asks again.
  auto rows = this->rows();
  rows.removeCellItem(hotSectionHeaderCellItem());
  rows.removeCellItem(hotTagLoadingCellItem());
}

void QVSearchHistoryViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVListTableViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  auto bar = searchBar();
  if (bar && bar->isFirstResponder() && !std::dynamic_pointer_cast<QVSearchHeaderCellItem>(item))
    bar->resignFirstResponder();
}

void QVSearchHistoryViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  QVListTableViewController::scrollViewWillBeginDragging(scrollView);
  QVRootTableViewScrolling::tellParentWillScroll(scrollView,
                                                 std::static_pointer_cast<ui::ViewController>(shared_from_this()));
}

// ---- Row actions -----------------------------------------------------------------------------------

void QVSearchHistoryViewController::searchHotTagCellActionWithInfo(const fnd::Value& info) {
  auto bar = searchBar();
  if (bar && bar->isFirstResponder()) {
    bar->resignFirstResponder();
    // The tap only lowered the keyboard over typed text.
    if (!NSStringTools::trim(bar->text()).empty()) return;
  }
  auto row = info["FWTableCellItem"].objectAs<QVSearchHotTagCellItem>();
  const fnd::Value& tapped = info["FWTableUserInfo"];
  if (!row) return;
  if (row->type() == QVSearchHotTagCellItem::kRecentType) {
    auto tag = tapped.objectAs<QVTagItem>();
    if (!tag || !tag->tag()) return;
    if (bar) bar->setText(*tag->tag());
    if (auto d = delegate()) d->searchHistoryViewControllerRequestSearchWithKeyword(*this, *tag->tag());
  } else if (row->type() == QVSearchHotTagCellItem::kHotType) {
    auto channel = tapped.objectAs<QVChannelItem>();
    if (!channel) return;
    if (channel->gotoPageItem()) {
      QVHomeTimelineServices::handlePush(channel->gotoPageItem());
    } else {
      const auto name =
          channel->tagName() ? channel->tagName() : (channel->tagItem() ? channel->tagItem()->tag() : std::nullopt);
      pushTagTimelineViewControllerWithTagItem(QVTagItemFactory::getInstance()->tagItemWithTag(name));
    }
  }
}

void QVSearchHistoryViewController::pushTagTimelineViewControllerWithTagItem(const std::shared_ptr<QVTagItem>& tag) {
  if (tag) QVHomeTimelineServices::pushTag(navigationController(), tag);
}

void QVSearchHistoryViewController::searchHeaderCellRightButtonPressedWithInfo(const fnd::Value&) {
  clearAlert_ = ui::AlertView::make("", "确定要清除最近搜索记录吗？", "取消", {"确定"});
  auto confirmed = fnd::guard(this, [](QVSearchHistoryViewController& self) {
    self.recentTagItems_.clear();
    // The emptied list is saved at once, not only when the page is left.
    self.saveRecentTags();
    self.resetDataSource();
  });
  clearAlert_->setCallback([confirmed](ui::AlertView& alert, int index) mutable {
    if (index != alert.cancelButtonIndex()) confirmed();
  });
  clearAlert_->show();
}
