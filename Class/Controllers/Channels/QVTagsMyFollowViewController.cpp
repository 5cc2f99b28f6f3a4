/*
 * Lists the subscribed channels on top of the base tag list, which is given this screen's request
 * model in viewDidLoad. Replies reach cellItemsWillAddWithRequestModelCellItems as ready-made
 * rows, where stored and fresh answers are told apart. Selecting a row updates the tag it holds
 * before the channel opens, while a tapped photo arrives by selector name and opens a post
 * instead.
 */
#include "Class/Controllers/Channels/QVTagsMyFollowViewController.h"

#include <mutex>

#include "Class/Controllers/RUXI-Common/QVIntroManager.h"
#include "Class/Controllers/Channels/QVChannelCell.h"
#include "Class/Controllers/Channels/QVChannelCellItem.h"
#include "Class/Controllers/Channels/QVChannelItem.h"
#include "Class/Controllers/Channels/QVChannelSubscribedCellItem.h"
#include "Class/Controllers/Channels/QVNewTagFeatureViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"

namespace {

// A channel card's photo reaches the screen by name.
void registerMyFollowSelectors() {
  // The registration belongs to the class, so it runs once per process. A receiver of another
  // class is ignored.
  static std::once_flag once;
  std::call_once(once, [] {
    NSObjectTools::registerSelector(std::string(QVTagsMyFollowViewController::staticClassName()),
                                    QVChannelCell::kPostPressed, [](fnd::Object& receiver, const fnd::Array& args) {
                                      if (auto* screen = dynamic_cast<QVTagsMyFollowViewController*>(&receiver))
                                        screen->channelPostPressedWithInfo(args.empty() ? fnd::Value() : args.front());
                                      return fnd::Value();
                                    });
  });
}

}  // namespace

QVTagsMyFollowViewController::QVTagsMyFollowViewController() {
  registerMyFollowSelectors();
  setTitle(fnd::localizedString(kTitle));
}

// Must first be called when a shared_ptr already owns the screen: weak_from_this() is empty before
// that, and the model made then would keep a null delegate.
const std::shared_ptr<WSQVSubscribedTagListRequestModel>& QVTagsMyFollowViewController::subscribeTagsRequestModel() {
  if (!subscribeTagsRequestModel_) {
    subscribeTagsRequestModel_ = std::make_shared<WSQVSubscribedTagListRequestModel>();
    subscribeTagsRequestModel_->setDelegate(
        std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
    subscribeTagsRequestModel_->setDefaultRing(true);
  }
  return subscribeTagsRequestModel_;
}

void QVTagsMyFollowViewController::viewDidLoad() {
  QVBaseTagListTableViewController::viewDidLoad();
  // From here on requestModel() in the base and the accessor here give the same object, which
  // viewWillAppear relies on.
  setRequestModel(subscribeTagsRequestModel());
  setTitle(fnd::localizedString(kTitle));
}

void QVTagsMyFollowViewController::viewWillAppear(bool animated) {
  // Taken before the base call, which may change the flag. The first display is left to the base;
  // later ones start again from the stored page.
  const bool first = isFirstDisplay();
  QVBaseTagListTableViewController::viewWillAppear(animated);
  if (!first && requestModel()) requestModel()->loadLocalData();
}

void QVTagsMyFollowViewController::itemsWillReloadWithTableView(FWTableView& table) {
  // Set before the base handles the pull-down, so the mark is already on the model when the reload
  // begins. Nothing here takes it off again.
  subscribeTagsRequestModel()->setMainRequestForCurrentVC(true);
  QVBaseTagListTableViewController::itemsWillReloadWithTableView(table);
}

QVBaseTagListTableViewController::CellItemMaker QVTagsMyFollowViewController::cellItemClass() {
  // Each call of the returned maker gives a new row item, so no two channels share one.
  return [] { return std::static_pointer_cast<FWTableCellItem>(std::make_shared<QVChannelSubscribedCellItem>()); };
}

void QVTagsMyFollowViewController::cellItemsWillAddWithRequestModelCellItems(
    const std::shared_ptr<WSQVTagsRequestModel>& model, const std::optional<std::vector<FWTableCellItemRef>>& items) {
  const auto& request = model ? model->httpRequest() : nullptr;
  // A missing model or request counts as not cached, so such a call without items ends in the
  // empty row and does not leave old rows standing.
  const bool cached = request && request->didUseCachedResponse();
  const bool any = items && !items->empty();
  if (any && !cached) {
    QVIntroManager::getInstance()->showArrowIntroInViewFrameArrowDirectArrowOffSetIntroViewType(
        *view(), {kIntroX, kIntroY, kIntroWidth, kIntroHeight}, kIntroArrowDirection, kIntroArrowOffset, kIntroType);
  }
  auto rows = this->rows();
  // No list and an empty list are treated alike. If 20 rows are shown and a fresh answer brings
  // none, they are cleared and the empty row stands alone; a cached answer without channels
  // changes nothing here. When there are items they are appended without clearing, so removing
  // older rows is not done in this method.
  if (!any && !cached) {
    rows.clear();
    rows.addCellItem(tableView()->emptyCellItem());
  }
  if (items) rows.addCellItems(*items);
}

void QVTagsMyFollowViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVBaseTagListTableViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  auto row = std::dynamic_pointer_cast<QVChannelSubscribedCellItem>(item);
  auto tag = row ? row->tagItem() : nullptr;
  // Rows of another kind, such as the empty row, get the base's handling only.
  if (!tag) return;
  // These change the tag object itself, which is also the one handed to the channel screen. They
  // come before the row is given its tag again, so the row works from the new values.
  tag->setUnreadCount(0);
  tag->setSubscribed(true);
  // The row draws again without its count.
  row->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(tag)));
  table.reloadData();
  if (auto nav = navigationController())
    nav->pushViewController(QVNewTagFeatureViewController::initWithTagItemPostItem(tag, tag->postItem()), true);
}

void QVTagsMyFollowViewController::channelPostPressedWithInfo(const fnd::Value& info) {
  auto row = info["FWTableCellItem"].objectAs<QVChannelCellItem>();
  auto control = info["FWTableControl"].objectAs<ui::View>();
  auto channel = row ? row->channelItem() : nullptr;
  // The conditional yields a temporary whose life the reference extends to the end of the
  // function. Without a channel it is a default list, which the check below treats as unset.
  const auto& posts = channel ? channel->postItems() : QVRawItem::List<QVPostItem>();
  if (!control || !posts) return;
  const long index = control->tag();
  // With 3 preview posts, tags 0 to 2 pass, while 3 and -1 stop here. The sign is tested first
  // because the cast would turn a negative index into a huge positive one.
  if (index < 0 || static_cast<size_t>(index) >= posts->size()) return;
  auto screen = std::make_shared<QVFeedDetailViewController>();
  screen->setPostItem((*posts)[static_cast<size_t>(index)]);
  // The whole card goes along as the playlist, so the opened post is itself one of its entries.
  screen->setPlaylistPostItems(*posts);
  presentViewController(std::make_shared<QVRXNavigationController>(screen), true);
}
