/*
 * Drives the table in which a person binds and unbinds sign-in accounts. One static table,
 * kBindingRows, feeds the operations, the cells and the code lookups, so its order is also the
 * order of the first rows on screen. Names come from three places in turn: the stored settings,
 * the server's binding reply, and the provider's engine where that reply has no name. Bind and
 * unbind requests go through QVLoginManager, and their callbacks change the row's button before
 * refreshing its name. Questions to the person share one set of fields, asking_, askingCode_,
 * askingRow_ and alert_, which the alert's dismissal reads and clears.
 */
#include "Class/Controllers/Account/QVAccountBindingViewController.h"

#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/Account/TencentEngine.h"
#include "Class/Controllers/Account/WeChatEngine.h"
#include "Class/Controllers/Account/WeiboEngine.h"
#include "Class/Controllers/RUXI-Common/FaceView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVButtonAccessoryCellItem.h"
#include "Class/RUXI-Common/Lists/QVSeparatorCellItem.h"
#include "Class/RUXI-Common/Lists/QVVerticalDetailCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVBindReadRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/QVHJAppSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Pasteboard.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIApplication+Tools.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

// Ties a platform code to its cell's texts, icon and operation name. The texts are passed through
// fnd::localizedString when used, so they serve as lookup keys as well.
struct BindingRowText {
  unsigned code;
  const char* unbound;
  const char* bound;  // a "%@" for the name
  const char* icon;
  const char* action;
};

// The position here is the row number in the table view and also the index into the states array
// in updateBindState. Reordering or inserting an entry means changing both places together.
constexpr BindingRowText kBindingRows[] = {
    {QVAccountBindingViewController::kMobile, "手机号", "手机号（%@）", "set_mobile_icon", "bindMobile:"},
    {QVAccountBindingViewController::kSina, "新浪微博", "新浪微博（%@）", "set_sina_icon", "bindSinaWeibo:"},
    {QVAccountBindingViewController::kTencent, "QQ帐号", "QQ帐号（%@）", "set_qq_icon", "bindTencent:"},
    {QVAccountBindingViewController::kWechat, "微信账号", "微信账号（%@）", "set_wechat_icon", "bindWechat:"},
};

// Finds the texts of a code by a plain scan; an unknown code gives nullptr, which setRowTitle
// checks before using it.
const BindingRowText* bindingRowText(unsigned code) {
  for (const auto& row : kBindingRows)
    if (row.code == code) return &row;
  return nullptr;
}

// Gives nullopt when the key holds no string. An empty string is passed through as it is, and
// setRowTitle later treats it like a missing name.
std::optional<std::string> bindingNameIn(const fnd::Value& info, const char* key) {
  const std::string* text = info[key].stringPtr();
  if (!text) return std::nullopt;
  return *text;
}

// May be null, so the callers test the result before reading from it or writing to it.
std::shared_ptr<QVPersonItem> bindingMe() { return WSQVAccountItem::getInstance()->myselfPersonItem(); }

}  // namespace

QVAccountBindingViewController::QVAccountBindingViewController() {
  setNavigationBarHidden(false);
  // The same action string is given to the cell in viewDidLoad, which is how a button finds its
  // handler. The code is captured per entry, so one method serves all four platforms. The lambdas
  // hold a bare this and must not be run after the controller is gone.
  for (const auto& row : kBindingRows) {
    const unsigned code = row.code;
    registerOperation(row.action, [this, code](const fnd::Value& item) {
      accountsActionPlatform(code, item.objectAs<QVButtonAccessoryCellItem>());
    });
  }
  registerOperation("resetPassword", [this](const fnd::Value&) { resetPassword(); });
}

// Uses the position in kBindingRows directly as the row number, so kWechat, the fourth entry,
// reads row 3. This holds only while the binding rows are the first cells of the table. The cast
// makes the result null if another kind of cell sits there.
std::shared_ptr<QVButtonAccessoryCellItem> QVAccountBindingViewController::rowOfPlatform(unsigned code) const {
  for (size_t i = 0; i < std::size(kBindingRows); ++i)
    if (kBindingRows[i].code == code)
      return std::dynamic_pointer_cast<QVButtonAccessoryCellItem>(rows().cellItemForRow(i));
  return nullptr;
}

void QVAccountBindingViewController::viewDidLoad() {
  QVSettingsViewController::viewDidLoad();
  tableView()->setDragDownRefresh(false);
  setTitle(fnd::localizedString("绑定帐号"));
  // These cells must be added before any other, because rowOfPlatform counts them from row 0. They
  // start with the unbound titles; viewWillAppear fills in names later.
  for (const auto& row : kBindingRows)
    addBindCellItemWithTitle(fnd::localizedString(row.unbound), row.icon, {11, 5}, row.action);
  rows().addCellItem(QVSeparatorCellItem::itemWithHeight(10));
  auto password = std::make_shared<QVVerticalDetailCellItem>(fnd::localizedString("设置密码"),
                                                             fnd::localizedString("(设置成功后,可用手机号直接登录)"));
  // The same string as the operation registered in the constructor; the two have to be changed
  // together.
  password->setRawObject(fnd::Value("resetPassword"));
  rows().addCellItem(password);
  buildMaintenanceView();
  tableView()->reloadData();
}

// ---- The support staff's area ----

void QVAccountBindingViewController::buildMaintenanceView() {
  // The width is read once, when the view loads. With 320 points the face lands at (320 - 60) / 2
  // = 130, and its bottom at 50 + 60 = 110 stays inside the 160-point footer.
  const double w = tableView()->bounds().width();
  maintenanceView_ = std::make_shared<ui::View>(ui::Rect{0, 0, w, 160});
  maintenanceView_->setBackgroundColor(ui::Color::clearColor());
  auto tap = std::make_shared<ui::TapGestureRecognizer>(
      nullptr, "maintenanceTapped:", fnd::guard(this, [](QVAccountBindingViewController& self, const fnd::ObjectRef&) {
        self.maintenanceTapped();
      }));
  maintenanceView_->addGestureRecognizer(tap);
  versionLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 20, w, 20});
  versionLabel_->setTextAlignment(ui::TextAlignment::Center);
  versionLabel_->setFont(ui::Font::systemFont(12));
  versionLabel_->setTextColor(ui::Color::grayColor());
  versionLabel_->setBackgroundColor(ui::Color::clearColor());
  versionLabel_->setText(fnd::format("v-%@(%@)", UIApplicationTools::appVersion(), "0"));
  // Hidden and transparent at the same time: maintenanceTapped first clears the hidden flag, and
  // the alpha of 0 then gives the fade its starting point. The face is set up the same way.
  versionLabel_->setHidden(true);
  versionLabel_->setAlpha(0);
  faceView_ = std::make_shared<FaceView>(ui::Rect{(w - 60) / 2, 50, 60, 60});
  faceView_->setBackgroundColor(ui::Color::clearColor());
  faceView_->setHidden(true);
  faceView_->setAlpha(0);
  maintenanceView_->addSubview(versionLabel_);
  maintenanceView_->addSubview(faceView_);
  tableView()->setTableFooterView(maintenanceView_);
}

void QVAccountBindingViewController::maintenanceTapped() {
  auto account = WSQVAccountItem::getInstance();
  // Runs before the count is checked, so the copy does not depend on how many taps came earlier. A
  // missing id or token becomes an empty string and the separator stays.
  ui::Pasteboard::generalPasteboard().setString(
      fnd::format("%@ | %@", account->uid().value_or(""), QVHJAppSettings::getInstance()->apnsToken().value_or("")));
  // Taps 1 to 10 return here. The eleventh raises the count to 11, fails the comparison and goes
  // on.
  if (++maintenanceTapCount_ < kMaintenanceTaps) return;
  maintenanceTapCount_ = 0;
  versionLabel_->setHidden(false);
  faceView_->setHidden(false);
  // The block owns both views through its captured pointers and does not need the controller to be
  // alive.
  ui::View::animate(0.2, [label = versionLabel_, face = faceView_] {
    label->setAlpha(1);
    face->setAlpha(1);
  });
}

void QVAccountBindingViewController::viewWillAppear(bool animated) {
  QVSettingsViewController::viewWillAppear(animated);
  // Comes after the base class call and repeats at each appearance, so a binding changed on
  // another screen shows up on return.
  updateSyncUserName();
}

// ---- Titles and buttons ----

void QVAccountBindingViewController::setRowTitle(unsigned code, const std::optional<std::string>& name) {
  // Shows the bound title only when the name has visible characters and the settings call the
  // platform connected; otherwise the unbound title comes back. Trimming serves the test alone: a
  // name of two spaces counts as missing, while " Ann " is shown with its spaces.
  auto row = rowOfPlatform(code);
  const BindingRowText* text = bindingRowText(code);
  if (!row || !text) return;
  const std::string trimmed = name ? fnd::trimWhitespaceAndNewlines(*name) : std::string();
  const bool connected = code == kMobile || WSQVUserSettings::getInstance()->connectedToPlatform(code);
  // The template is localized before the name goes in, since the lookup needs the key with its
  // "%@" intact. "新浪微博（%@）" with the name Ann becomes "新浪微博（Ann）".
  row->setTitleString(!trimmed.empty() && connected
                          ? fnd::substituteTemplate(fnd::localizedString(text->bound), {*name})
                          : fnd::localizedString(text->unbound));
  tableView()->reloadData();
}

// Shows the stored names at once, then lets updateBindState correct them from the server. The
// phone row is not touched here: its title keeps its last text until the reply arrives.
void QVAccountBindingViewController::updateSyncUserName() {
  auto settings = WSQVUserSettings::getInstance();
  updateSinaSyncNameWithName(settings->sinaUsername());
  updateTencentSyncNameWithName(settings->qqUsername());
  updateWechatSyncNameWithName(settings->wechatUsername());
  updateBindState();
}

void QVAccountBindingViewController::updateBindState() {
  // The success block carries no data, so the reply is taken from the shared settings object. The
  // failure block is empty: after a failed read this screen leaves titles and buttons as they
  // were.
  WSQVUserSettings::getInstance()->refreshBindStateWithSuccessBlockFailureBlock(
      fnd::guard(this,
                 [](QVAccountBindingViewController& self) {
                   auto model = WSQVUserSettings::getInstance()->bindReadRequestModel();
                   if (!model) return;
                   auto me = bindingMe();
                   // Without a person item this is 0, which matches none of the rows, so all four
                   // keep their button.
                   const uint64_t registeredWith = me ? me->registerSource() : 0;
                   // The QQ row also stands for the registration source 4.
                   auto sourceOf = [](unsigned code) { return code == kTencent ? 4u : (code == kWechat ? 8u : code); };
                   // Listed in the order of kBindingRows, because the loop below uses one index
                   // for both.
                   const uint64_t states[] = {model->mobileBindState(), model->sinaBindState(),
                                              model->tencentBindState(), model->wechatBindState()};
                   for (size_t i = 0; i < std::size(kBindingRows); ++i) {
                     auto row = self.rowOfPlatform(kBindingRows[i].code);
                     if (!row) continue;
                     // Registration sources are numbered differently from row codes. The source 8
                     // belongs to the WeChat row although 8 is also kTencent, so comparing the raw
                     // codes would take the button from the QQ row instead. An account registered
                     // with source 8 loses the button on the WeChat row only.
                     row->setShowButton(sourceOf(kBindingRows[i].code) != registeredWith);
                     row->setButtonState(states[i]);
                   }
                   // A name in the reply wins, even an empty one, which leads to the unbound
                   // title. Only when the reply has none is the provider's engine asked, and
                   // without a session there the stored name is cleared. The two blocks after this
                   // one follow the same rule.
                   if (model->sinaName()) {
                     self.updateSinaSyncNameWithName(model->sinaName());
                   } else {
                     self.updateSinaSyncNameFromSina();
                   }
                   if (model->tencentName()) {
                     self.updateTencentSyncNameWithName(model->tencentName());
                   } else {
                     self.updateTencentSyncNameFromTencent();
                   }
                   if (model->wechatName()) {
                     self.updateWechatSyncNameWithName(model->wechatName());
                   } else {
                     self.updateWechatSyncNameFromWechat();
                   }
                   // The phone row has no engine to fall back on, so a missing number goes
                   // straight to the unbound title.
                   self.updateMobileNumberWithNumber(model->mobileName());
                 }),
      {});
}

void QVAccountBindingViewController::updateMobileNumberWithNumber(const std::optional<std::string>& number) {
  auto row = rowOfPlatform(kMobile);
  if (!row) return;
  // An empty number changes the title only. The number kept in the person item is left alone here,
  // and unbindSucceeded clears that one itself.
  if (!number || fnd::trimWhitespaceAndNewlines(*number).empty()) {
    row->setTitleString(fnd::localizedString("手机号"));
  } else {
    // The person item gets the number as received; the display form is made for the title alone.
    if (auto me = bindingMe()) me->setMobile(number);
    row->setTitleString(fnd::substituteTemplate(fnd::localizedString("手机号（%@）"),
                                                {NSStringRUXI::stringWithRUXIMobileNumberForDisplay(*number)}));
  }
  tableView()->reloadData();
}

// Stores the name and then redraws the row. Passing nullopt clears the stored name too, so the
// next appearance does not bring the old one back. The QQ and WeChat versions below work alike.
void QVAccountBindingViewController::updateSinaSyncNameWithName(const std::optional<std::string>& name) {
  WSQVUserSettings::getInstance()->setSinaUsername(name);
  setRowTitle(kSina, name);
}

void QVAccountBindingViewController::updateTencentSyncNameWithName(const std::optional<std::string>& name) {
  WSQVUserSettings::getInstance()->setQqUsername(name);
  setRowTitle(kTencent, name);
}

void QVAccountBindingViewController::updateWechatSyncNameWithName(const std::optional<std::string>& name) {
  WSQVUserSettings::getInstance()->setWechatUsername(name);
  setRowTitle(kWechat, name);
}

// Doubles as the way to clear a name: with no session in the engine, the stored name and the title
// are reset at once and nothing is fetched. The empty failure block leaves the current title
// standing.
void QVAccountBindingViewController::updateSinaSyncNameFromSina() {
  auto engine = WeiboEngine::getInstance();
  if (!engine->isLoggedIn()) return updateSinaSyncNameWithName(std::nullopt);
  engine->getUserInfoWithSuccessBlockFailureBlock(
      fnd::guard(this,
                 [](QVAccountBindingViewController& self) {
                   // This engine reports success without data, so the profile is read back from
                   // its userInfo.
                   self.updateSinaSyncNameWithName(bindingNameIn(WeiboEngine::getInstance()->userInfo(), "name"));
                 }),
      {});
}

void QVAccountBindingViewController::updateTencentSyncNameFromTencent() {
  auto engine = TencentEngine::getInstance();
  if (!engine->isLoggedIn()) return updateTencentSyncNameWithName(std::nullopt);
  // Unlike the other two engines, this one hands the profile to the success block. A failure is
  // only logged and the title stays.
  engine->getUserInfoWithSuccessBlockFailureBlock(
      fnd::guard(this,
                 [](QVAccountBindingViewController& self, const fnd::Value& profile) {
                   self.updateTencentSyncNameWithName(bindingNameIn(profile, "name"));
                 }),
      [] { LOG::warn("Login", "GET Tencent User Info Failed!"); });
}

void QVAccountBindingViewController::updateWechatSyncNameFromWechat() {
  auto engine = WeChatEngine::getInstance();
  if (!engine->isLoggedIn()) return updateWechatSyncNameWithName(std::nullopt);
  engine->getUserInfoWithSuccessBlockFailureBlock(
      fnd::guard(this,
                 [](QVAccountBindingViewController& self) {
                   // The WeChat profile keeps the name under "nickname", where the other two use
                   // "name".
                   self.updateWechatSyncNameWithName(
                       bindingNameIn(WeChatEngine::getInstance()->userInfo(), "nickname"));
                 }),
      [] { LOG::warn("Login", "Get Wechat User Info Failed!"); });
}

// ---- Binding ----

void QVAccountBindingViewController::accountsActionPlatform(unsigned code,
                                                            const std::shared_ptr<QVButtonAccessoryCellItem>& row) {
  // The row comes from a cast of the operation's argument and may be null; then the tap is
  // ignored.
  if (!row) return;
  // Only state 2 leads to unbinding. An expired binding, state 3, takes the other branch and is
  // bound again.
  if (row->buttonState() == kBound) {
    unbindToPlatform(code, row);
  } else {
    bindToPlatform(code, row);
  }
}

void QVAccountBindingViewController::bindToPlatform(unsigned code,
                                                    const std::shared_ptr<QVButtonAccessoryCellItem>& row) {
  // The QQ row never spins: its sign-in may come back without a word.
  if (code != kTencent) row->setButtonDisabled(true);
  tableView()->reloadData();
  // The request may outlast the row, so the callbacks hold it weakly and check it before use,
  // while the code is copied by value.
  std::weak_ptr<QVButtonAccessoryCellItem> weakRow = row;
  auto self = std::static_pointer_cast<ui::ViewController>(shared_from_this());
  QVLoginManager::getInstance()->bindToPlatform(code, self,
                                                fnd::guard(this,
                                                           [code, weakRow](QVAccountBindingViewController& screen) {
                                                             if (auto r = weakRow.lock()) {
                                                               r->setButtonDisabled(false);
                                                               // Marks the row as bound without waiting for another
                                                               // server read; the next updateBindState overwrites
                                                               // it with the server's state.
                                                               r->setButtonState(kBound);
                                                             }
                                                             screen.bindSucceeded(code);
                                                             screen.tableView()->reloadData();
                                                           }),
                                                fnd::guard(this, [weakRow](QVAccountBindingViewController& screen) {
                                                  if (auto r = weakRow.lock()) r->setButtonDisabled(false);
                                                  screen.tableView()->reloadData();
                                                }));
}

// Only asks. The request itself is sent from alertViewDidDismissWithButtonIndex, which finds the
// platform and the row in the fields set here.
void QVAccountBindingViewController::unbindToPlatform(unsigned code,
                                                      const std::shared_ptr<QVButtonAccessoryCellItem>& row) {
  auto alert = ui::AlertView::make("", fnd::localizedString("确定要取消绑定吗？"), fnd::localizedString("取消"),
                                   {fnd::localizedString("确定")});
  // shared_from_this requires the controller to be owned by a shared_ptr, as it is in the other
  // places that pass it on.
  alert->setDelegate(std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()));
  asking_ = Asking::Unbind;
  askingCode_ = code;
  askingRow_ = row;
  // Only a weak reference is kept, used to recognise the alert on dismissal. Showing a newer alert
  // replaces it, so a late dismissal of the older one no longer acts.
  alert_ = alert;
  alert->show();
}

// Brings a row's title up to date after a successful bind. The phone number is taken from the
// person item, so it must already be stored there; the others ask their engines for a fresh name.
void QVAccountBindingViewController::bindSucceeded(unsigned code) {
  switch (code) {
    case kMobile: {
      auto me = bindingMe();
      updateMobileNumberWithNumber(me ? me->mobile() : std::nullopt);
      break;
    }
    case kSina: updateSinaSyncNameFromSina(); break;
    case kTencent:
      updateTencentSyncNameFromTencent();
      // The account's first QQ binding follows the product's QQ account when the server asks.
      if (QVUnreadCounters::firstTimeBind()) TencentEngine::getInstance()->tencentAccountDidBind();
      break;
    case kWechat: updateWechatSyncNameFromWechat(); break;
    default: break;
  }
}

// Clears what the app itself holds about the account; the server has already dropped the binding
// when this runs.
void QVAccountBindingViewController::unbindSucceeded(unsigned code) {
  switch (code) {
    case kMobile: {
      auto settings = WSQVUserSettings::getInstance();
      settings->setMobileNumber(std::nullopt);
      settings->setMobileVerifyCode(std::nullopt);
      if (auto me = bindingMe()) me->setMobile(std::nullopt);
      updateMobileNumberWithNumber(std::nullopt);
      break;
    }
    case kSina:
      // Logging out comes first so that the refresh finds no session and takes its clearing path.
      // In the opposite order it would fetch and show the name again. The next two cases rely on
      // the same order.
      WeiboEngine::getInstance()->logOut();
      updateSinaSyncNameFromSina();
      break;
    case kTencent:
      TencentEngine::getInstance()->logOut();
      updateTencentSyncNameFromTencent();
      break;
    case kWechat:
      WeChatEngine::getInstance()->logOut();
      updateWechatSyncNameFromWechat();
      break;
    default: break;
  }
}

// Chooses between two questions by whether the person item holds a number, and records the choice
// in asking_. Both alerts put the acting button second, which lets one dismissal handler serve
// them.
void QVAccountBindingViewController::resetPassword() {
  auto me = bindingMe();
  const auto mobile = me ? me->mobile() : std::nullopt;
  std::shared_ptr<ui::AlertView> alert;
  if (mobile && !mobile->empty()) {
    alert = ui::AlertView::make(
        fnd::localizedString("发送验证码"),
        fnd::substituteTemplate(fnd::localizedString("需要先验证手机号码。将发送确认短信到这个号码：\n+86 %@"),
                                {NSStringRUXI::stringWithRUXIMobileNumberForDisplay(*mobile)}),
        fnd::localizedString("取消"), {fnd::localizedString("确定")});
    asking_ = Asking::SendCode;
  } else {
    alert = ui::AlertView::make(fnd::localizedString("尚未绑定手机号"),
                                fnd::localizedString("通过手机号可以找到更多好友，也可以用于找回密码"),
                                fnd::localizedString("取消"), {fnd::localizedString("立即绑定")});
    asking_ = Asking::BindMobile;
  }
  alert->setDelegate(std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()));
  alert_ = alert;
  alert->show();
}

void QVAccountBindingViewController::alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) {
  // An alert that is not the latest one, or whose weak reference has expired, is ignored and
  // leaves the pending question untouched.
  if (alert_.lock().get() != &alert) return;
  // The question is copied and cleared before any work starts, so cancelling also ends it, and a
  // new alert raised by the work can set these fields afresh.
  const Asking asking = asking_;
  asking_ = Asking::None;
  alert_.reset();
  // The second button (after "取消") acts.
  if (index != 1) return;
  auto manager = QVLoginManager::getInstance();
  switch (asking) {
    case Asking::Unbind: {
      const unsigned code = askingCode_;
      // The callbacks get their own copies of the code and the row, because a later question may
      // overwrite the fields while this request is running.
      std::weak_ptr<QVButtonAccessoryCellItem> weakRow = askingRow_;
      // Blocks the button until one of the two callbacks enables it again. This includes the QQ
      // row, which bindToPlatform leaves enabled.
      if (auto row = weakRow.lock()) row->setButtonDisabled(true);
      tableView()->reloadData();
      manager->unbindToPlatform(code,
                                fnd::guard(this,
                                           [code, weakRow](QVAccountBindingViewController& screen) {
                                             if (auto r = weakRow.lock()) {
                                               r->setButtonDisabled(false);
                                               r->setButtonState(kUnbound);
                                             }
                                             screen.unbindSucceeded(code);
                                             screen.tableView()->reloadData();
                                           }),
                                fnd::guard(this, [weakRow](QVAccountBindingViewController& screen) {
                                  // On failure the button state is not changed, so the row still
                                  // counts as bound and can be tried again.
                                  if (auto r = weakRow.lock()) r->setButtonDisabled(false);
                                  screen.tableView()->reloadData();
                                }));
      break;
    }
    case Asking::SendCode:
      // No number given: the server sends to the account's bound number.
      manager->requestMoblieActionVerifyCodeForMobile(2, "", false, std::nullopt, std::nullopt, nullptr, [] {});
      break;
    case Asking::BindMobile:
      manager->bindToMobileNumberWithActionWithViewController(
          3, std::static_pointer_cast<ui::ViewController>(shared_from_this()), false);
      break;
    case Asking::None: break;
  }
}
