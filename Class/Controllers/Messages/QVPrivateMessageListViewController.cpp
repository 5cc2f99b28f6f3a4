/*
 * Shows the list of conversations and connects its rows to the chat and profile screens. The rows'
 * delete and avatar buttons arrive by selector, through handlers registered once per process,
 * while a tap on a row comes through the table's selection method. These paths find the row's
 * session first and do nothing when it has no person. A change notification brings the first page
 * in again.
 */
#include "Class/Controllers/Messages/QVPrivateMessageListViewController.h"

#include <mutex>

#include "Class/Controllers/Messages/QVPMSessionCell.h"
#include "Class/Controllers/Messages/QVConversation.h"
#include "Class/Controllers/Messages/QVPMSessionCellItem.h"
#include "Class/Controllers/Messages/QVPMSessionDetailViewController.h"
#include "Class/Controllers/Messages/QVPMSessionItem.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVMessageRequestModels.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"

namespace {

// The registrations are made per class, not per screen, so call_once keeps a second screen from
// repeating them.
void registerPMListSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    using S = QVPrivateMessageListViewController;
    const std::string cls(S::staticClassName());
    auto route = [](void (S::*method)(const fnd::Value&)) {
      // The adapter casts the receiver back to this screen and ignores an object of another class;
      // a call without arguments passes an empty value on to the method.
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

}  // namespace

QVPrivateMessageListViewController::QVPrivateMessageListViewController() : QVMessageBaseListViewController(kEmptyTip) {
  registerPMListSelectors();
}

void QVPrivateMessageListViewController::viewDidLoad() {
  // The request class is chosen before the base class sets up the screen, so whatever runs there
  // already finds it.
  useRequestModelOfClass<WSQVInboxSessionsRequestModel>();
  QVMessageBaseListViewController::viewDidLoad();
}

void QVPrivateMessageListViewController::addGlobalNotification() {
  QVMessageBaseListViewController::addGlobalNotification();
  changedObserver_ = fnd::NotificationCenter::defaultCenter().observe(QVConversation::kChangedNotification, this,
                                                                      &QVPrivateMessageListViewController::needUpdate);
}

void QVPrivateMessageListViewController::needUpdate(const fnd::Notification&) { reloadFirstPage(); }

void QVPrivateMessageListViewController::createCellItemsWithRequestAddIntoDataSource(
    const std::shared_ptr<WSQVBaseRequestModel>& request, FWTableRows& rows) {
  // A request of another class fails the cast and adds no rows.
  if (auto model = std::dynamic_pointer_cast<WSQVInboxSessionsRequestModel>(request))
    addRowsOfItems<QVPMSessionCellItem>(model->pmSessionItems(), rows);
}

void QVPrivateMessageListViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVMessageBaseListViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  auto row = std::dynamic_pointer_cast<QVPMSessionCellItem>(item);
  auto session = row ? row->pmSessionItem() : nullptr;
  if (!session || !session->personItem()) return;
  // The count is cleared on the session object itself, which the chat screen then shares. Deleting
  // the conversation afterwards finds 0, unless the count has been set again, and asks for no
  // reload of the counters.
  session->setUnreadCount(0);
  auto chat = std::make_shared<QVPMSessionDetailViewController>();
  chat->setPersonItem(session->personItem());
  chat->setPmSessionItem(session);
  if (auto navigation = navigationController()) navigation->pushViewController(chat, true);
}

void QVPrivateMessageListViewController::pmSessionCellAvatarButtonPressed(const fnd::Value& info) {
  auto row = rowOfInfo<QVPMSessionCellItem>(info);
  auto session = row ? row->pmSessionItem() : nullptr;
  // Without a person there is no profile to open, so the tap has no effect.
  if (!session || !session->personItem()) return;
  if (auto navigation = navigationController())
    navigation->pushViewController(QVProfileRootViewController::initWithPersonItem(session->personItem()), true);
}

void QVPrivateMessageListViewController::pmSessionCellDeleteButtonPressed(const fnd::Value& info) {
  // An info value that yields no index path deletes nothing.
  if (auto path = indexPathOfInfo(info)) deleteMessageitemAtIndex(*path);
}

void QVPrivateMessageListViewController::deleteMessageitemAtIndex(const ui::IndexPath& path) {
  // Goes from the path back to the row item and its session, using only the row number and not the
  // section. The person's id is what names the conversation in the request, so a session without a
  // person stops here.
  auto row = std::dynamic_pointer_cast<QVPMSessionCellItem>(rows().cellItemForRow(static_cast<uint64_t>(path.row)));
  auto session = row ? row->pmSessionItem() : nullptr;
  if (!session || !session->personItem()) return;
  auto model = std::make_shared<WSQVDeleteInboxSessionRequestModel>();
  model->setPersonId(session->personItem()->qvId());
  // A conversation with unread messages takes them off the counters.
  deleteRowAtService(row, model, {.reloadCounters = session->unreadCount() != 0});
}
