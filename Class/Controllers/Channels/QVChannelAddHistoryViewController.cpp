/*
 * Fills a single tag row from two sources, the stored recent titles and then the hot channels. The
 * first viewWillAppear reads the titles, shows them and starts the hot request; the reply appends
 * its tags to the same list and refreshes the same row. A press on a tag comes back by selector
 * name and goes on to the delegate. The static functions hold the reading, merging and writing of
 * the titles, so the picker can use them without a page.
 */
#include "Class/Controllers/Channels/QVChannelAddHistoryViewController.h"

#include <algorithm>
#include <mutex>

#include "Class/RUXI-network/WebServicesCore/QVUserLogFiles.h"
#include "Class/Controllers/Channels/QVChannelItem.h"
#include "Class/Controllers/Channels/QVTagCell.h"
#include "Class/Controllers/Channels/QVTagCellItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVChannelRequestModels.h"
#include "Platform/UI/ImageView.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

namespace {

// The tag cell's press reaches the page through a class name and a selector name, so the handler
// has to be registered before a tag can be tapped. The constructor calls this for each page and
// the flag keeps it to one registration. A receiver of another class is ignored.
void registerChannelAddHistorySelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    NSObjectTools::registerSelector(std::string(QVChannelAddHistoryViewController::staticClassName()),
                                    QVTagCell::kTagButtonPressed, [](fnd::Object& receiver, const fnd::Array& args) {
                                      if (auto* page = dynamic_cast<QVChannelAddHistoryViewController*>(&receiver))
                                        page->tagButtonPressedWithInfo(args.empty() ? fnd::Value() : args.front());
                                      return fnd::Value();
                                    });
  });
}

}  // namespace

QVChannelAddHistoryViewController::QVChannelAddHistoryViewController() {
  registerChannelAddHistorySelectors();
  setHideTopShadow(true);
  setAutomaticallyAdjustTopShadow(false);
  // The base constructor turned this on. This page sets no model for the base to load, as its
  // content comes from the titles file and the hot request.
  setLoadLocalData(false);
}

std::vector<std::string> QVChannelAddHistoryViewController::recentTagTitles() {
  std::vector<std::string> titles;
  fnd::Value stored = QVUserLogFiles::arrayReadFromCachesLogFile(kRecentTitlesFileName);
  if (const fnd::Array* list = stored.arrayPtr())
    for (const auto& entry : *list)
      if (entry.isString()) titles.push_back(entry.string());
  return titles;
}

bool QVChannelAddHistoryViewController::saveRecentTagTitles(const std::vector<std::string>& titles) {
  fnd::Array list;
  for (const auto& title : titles) list.push_back(fnd::Value(title));
  return QVUserLogFiles::writeDataToCachesLogFile(fnd::Value(std::move(list)), kRecentTitlesFileName);
}

// Confirmed titles are inserted at the front one by one, so the last ends up first. Stored A, B, C
// with B, D confirmed: B is taken out, leaving A, C; B goes in front, then D, giving D, B, A, C.
// Beyond six titles the ones at the end, the oldest, drop off. Nothing confirmed returns the
// stored list unchanged.
std::vector<std::string> QVChannelAddHistoryViewController::mergedRecentTagTitles(
    std::vector<std::string> stored, const std::vector<std::string>& confirmed) {
  if (confirmed.empty()) return stored;
  stored.erase(std::remove_if(stored.begin(), stored.end(),
                              [&](const std::string& t) {
                                return std::find(confirmed.begin(), confirmed.end(), t) != confirmed.end();
                              }),
               stored.end());
  for (const auto& title : confirmed) {
    // A title confirmed twice stays once, where it was put last.
    stored.erase(std::remove(stored.begin(), stored.end(), title), stored.end());
    stored.insert(stored.begin(), title);
  }
  while (stored.size() > kMaxRecentTitles) stored.pop_back();
  return stored;
}

// The same item is returned each time, which is what lets the reply handler find it among the rows
// and refresh it in place.
const std::shared_ptr<QVTagCellItem>& QVChannelAddHistoryViewController::recentTagCellItem() {
  if (!recentTagCellItem_) {
    recentTagCellItem_ = std::make_shared<QVTagCellItem>();
    recentTagCellItem_->setDisplayAllTags(true);
    recentTagCellItem_->setIdentifier("recentTagCellItem");
  }
  return recentTagCellItem_;
}

// Uses shared_from_this, so it must not be called from the constructor; a shared_ptr has to own
// the page first.
const std::shared_ptr<WSQVTagHotRecommendTagRequestModel>&
QVChannelAddHistoryViewController::hotRecommendTagsRequestModel() {
  if (!hotRecommendTagsRequestModel_) {
    hotRecommendTagsRequestModel_ = std::make_shared<WSQVTagHotRecommendTagRequestModel>();
    hotRecommendTagsRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
  }
  return hotRecommendTagsRequestModel_;
}

// Builds a new array for the row, so it has to be called again after every change to
// recentTagItems_. An unset list gives an empty array.
void QVChannelAddHistoryViewController::setRowTags() {
  fnd::Array tags;
  if (recentTagItems_)
    for (const auto& tag : *recentTagItems_) tags.push_back(fnd::Value(std::static_pointer_cast<fnd::Object>(tag)));
  recentTagCellItem()->setRawObject(fnd::Value(std::move(tags)));
}

void QVChannelAddHistoryViewController::viewWillAppear(bool animated) {
  QVBaseTagListTableViewController::viewWillAppear(animated);
  if (auto shadow = topShadowImageView()) UIViewTools::setTop(*shadow, 0);
  // Later appearances stop here, so the titles are not added twice and the hot request is not
  // started again.
  if (built_) return;
  built_ = true;
  tableView()->setDragDownRefresh(false);
  auto factory = QVTagItemFactory::getInstance();
  std::vector<std::shared_ptr<QVTagItem>> recent;
  // Titles the factory makes no item for are skipped, so the row can hold fewer tags than the
  // file.
  for (const auto& title : recentTagTitles())
    if (auto tag = factory->tagItemWithTag(title)) recent.push_back(tag);
  auto rows = this->rows();
  if (!recent.empty()) {
    recentTagItems_ = std::move(recent);
    setRowTags();
    rows.addCellItem(recentTagCellItem());
  }
  auto hot = hotRecommendTagsRequestModel();
  if (std::find(requestPool().begin(), requestPool().end(), hot) == requestPool().end()) requestPool().push_back(hot);
  hot->loadWithIsLoadingMore(false);
  // Without recent titles, an empty row stands in until the hot channels arrive.
  if (rows.isEmpty()) {
    auto empty = FWTableEmptyCellItem::itemWithTipStringCellHeightEmptyIcon("", 0, false);
    rows.addCellItem(empty);
  }
  tableView()->reloadData();
}

void QVChannelAddHistoryViewController::cancelAppRequests() {
  if (hotRecommendTagsRequestModel_ && hotRecommendTagsRequestModel_->inProgress()) {
    saveRequestModel(hotRecommendTagsRequestModel_);
    hotRecommendTagsRequestModel_->clearDelegateAndCancel();
  }
  QVBaseTagListTableViewController::cancelAppRequests();
}

void QVChannelAddHistoryViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                      const fnd::Value& results) {
  QVBaseTagListTableViewController::webServiceCallerDidGetResults(caller, results);
  // The base call above does nothing with this reply, because the hot model is not the base's
  // request model.
  if (caller != hotRecommendTagsRequestModel_) return;
  const auto& channels = hotRecommendTagsRequestModel_->channelItems();
  if (channels.empty()) return;
  if (!recentTagItems_) recentTagItems_.emplace();
  // Has to be taken before the loop appends: with four recent tags the hot ones begin at index 4,
  // with none at 0.
  recentTagCellItem()->setHotTagBeginIndex(static_cast<long>(recentTagItems_->size()));
  auto factory = QVTagItemFactory::getInstance();
  for (const auto& channel : channels) {
    if (!channel) continue;
    if (auto tag = factory->tagItemWithTag(channel->tagName())) recentTagItems_->push_back(tag);
  }
  setRowTags();
  auto rows = this->rows();
  // The row is already there when recent titles were read; adding it again would show the tags
  // twice.
  if (!rows.containsCellItem(recentTagCellItem())) rows.addCellItem(recentTagCellItem());
  tableView()->reloadData();
}

// Takes the pressed title from the info and drops anything that is not a string. The item passed
// on may be null, so the delegate has to check it.
void QVChannelAddHistoryViewController::tagButtonPressedWithInfo(const fnd::Value& info) {
  const fnd::Value& title = info["FWTableUserInfo"];
  if (!title.isString()) return;
  auto tag = QVTagItemFactory::getInstance()->tagItemWithTag(title.string());
  if (auto d = delegate()) d->channelAddHistoryViewControllerDidSelectTagItem(tag);
}
