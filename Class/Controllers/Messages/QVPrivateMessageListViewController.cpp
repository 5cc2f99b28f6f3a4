#include "Class/Controllers/Messages/QVPrivateMessageListViewController.h"

#include <mutex>

#include "Class/App/QVDataHelper.h"
#include "Class/Controllers/Messages/QVPMSessionCell.h"
#include "Class/Controllers/Messages/QVPMSessionCellItem.h"
#include "Class/Controllers/Messages/QVPMSessionDetailViewController.h"
#include "Class/Controllers/Messages/QVPMSessionItem.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVMessageRequestModels.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/IndexPathObject.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"

namespace {

void registerPMListSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    using S = QVPrivateMessageListViewController;
    const std::string cls(S::staticClassName());
    auto route = [](void (S::*method)(const fnd::Value&)) {
      return [method](fnd::Object& receiver, const fnd::Array& args) {
        if (auto* screen = dynamic_cast<S*>(&receiver)) (screen->*method)(args.empty() ? fnd::Value() : args.front());
        return fnd::Value();
      };
    };
    NSObjectTools::registerSelector(cls, QVPMSessionCell::kDeleteButtonPressed,
                                    route(&S::pmSessionCellDeleteButtonPressed));
    NSObjectTools::registerSelector(cls, QVPMSessionCell::kAvatarButtonPressed,
                                    route(&S::pmSessionCellAvatarButtonPressed));
  });
}

std::shared_ptr<QVPMSessionCellItem> sessionRowOfInfo(const fnd::Value& info) {
  const fnd::Dictionary* d = info.dictPtr();
  return d ? d->get("FWTableCellItem").objectAs<QVPMSessionCellItem>() : nullptr;
}

}  // namespace

QVPrivateMessageListViewController::QVPrivateMessageListViewController() {
  registerPMListSelectors();
  setTitle("消息");
  setSupportGestruePop(false);
  setEmptyTipMessage(kEmptyTip);
}

void QVPrivateMessageListViewController::viewDidLoad() {
  if (!requestModel()) setRequestModel(std::make_shared<WSQVInboxSessionsRequestModel>());
  QVMessageBaseListViewController::viewDidLoad();
}

void QVPrivateMessageListViewController::addGlobalNotification() {
  QVMessageBaseListViewController::addGlobalNotification();
  changedObserver_ = fnd::NotificationCenter::defaultCenter().observe(
      QVPMSessionDetailViewController::kChangedNotification, this, &QVPrivateMessageListViewController::needUpdate);
}

void QVPrivateMessageListViewController::needUpdate(const fnd::Notification&) { reloadFirstPage(); }

void QVPrivateMessageListViewController::createCellItemsWithRequestAddIntoDataSource(
    const std::shared_ptr<WSQVBaseRequestModel>& request, FWTableRows& rows) {
  auto model = std::dynamic_pointer_cast<WSQVInboxSessionsRequestModel>(request);
  if (!model) return;
  if (model->pmSessionItems().empty()) QVDataHelper::getInstance()->updateMessageCount();
  for (const auto& session : model->pmSessionItems()) {
    if (!session) continue;
    auto row = std::make_shared<QVPMSessionCellItem>();
    row->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(session)));
    rows.addCellItem(row);
  }
}

void QVPrivateMessageListViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVMessageBaseListViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  auto row = std::dynamic_pointer_cast<QVPMSessionCellItem>(item);
  auto session = row ? row->pmSessionItem() : nullptr;
  if (!session || !session->personItem()) return;
  session->setUnreadCount(0);
  auto chat = std::make_shared<QVPMSessionDetailViewController>();
  chat->setPersonItem(session->personItem());
  chat->setPmSessionItem(session);
  if (auto navigation = navigationController()) navigation->pushViewController(chat, true);
}

void QVPrivateMessageListViewController::pmSessionCellAvatarButtonPressed(const fnd::Value& info) {
  auto row = sessionRowOfInfo(info);
  auto session = row ? row->pmSessionItem() : nullptr;
  if (!session || !session->personItem()) return;
  if (auto navigation = navigationController())
    navigation->pushViewController(QVProfileRootViewController::initWithPersonItem(session->personItem()), true);
}

void QVPrivateMessageListViewController::pmSessionCellDeleteButtonPressed(const fnd::Value& info) {
  const fnd::Dictionary* d = info.dictPtr();
  auto path = d ? d->get("FWTableIndexPath").objectAs<ui::IndexPathObject>() : nullptr;
  if (path) deleteMessageitemAtIndex(path->indexPath());
}

void QVPrivateMessageListViewController::deleteMessageitemAtIndex(const ui::IndexPath& path) {
  auto row = std::dynamic_pointer_cast<QVPMSessionCellItem>(rows().cellItemForRow(static_cast<uint64_t>(path.row)));
  auto session = row ? row->pmSessionItem() : nullptr;
  if (!session || !session->personItem()) return;
  auto model = std::make_shared<WSQVDeleteInboxSessionRequestModel>();
  model->setPersonId(session->personItem()->qvId());
  std::weak_ptr<QVPMSessionCellItem> weakRow = row;
  const bool hadUnread = session->unreadCount() != 0;
  model->initWithSuccessBlockFailureBlock(
      fnd::guard(this,
                 [weakRow, hadUnread](QVPrivateMessageListViewController& self) {
                   auto gone = weakRow.lock();
                   const uint64_t at = gone ? self.rows().rowIndexForCellItem(gone) : FWTableRows::kNotFound;
                   if (at == FWTableRows::kNotFound) return;
                   self.forgetLastOpenCellIndexPath();
                   self.tableView()->deleteCellAtIndexPath(ui::IndexPath::forRow(static_cast<long>(at), 0),
                                                           ui::TableViewRowAnimation::Fade);
                   self.putBackButton(false);
                   // A list the table finds empty refreshes itself and reloads the counters.
                   if (hadUnread && !self.tableView()->isEmptyWithDataSource(*self.dataSource()))
                     QVDataHelper::getInstance()->updateMessageCount();
                 }),
      [] {});
  setDeleteMessageRequestModel(model);
  model->load();
}
