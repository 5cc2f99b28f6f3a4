/*
 * Lists the user's albums and turns taps into add, create and remove requests for the post the
 * opener handed over. revealForPost and callBackByGesture open and close the panel, which keeps
 * the post, the managed album and weak references to the opener and its cover. The request models
 * are made on first use and kept in members, and webServiceCallerDidGetResults tells replies apart
 * by comparing the caller with those members. A create reply leads on to an add request, and an
 * add reply to a reload of the list.
 */
#include "Class/Controllers/Albums/QVPostAlbumRightViewController.h"

#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Albums/QVAlbumDeleting.h"
#include "Class/Controllers/Albums/QVAlbumNameLimit.h"
#include "Class/Controllers/Albums/QVPostAlbumCreateCellItem.h"
#include "Class/Controllers/Albums/QVPostAlbumPanelRow.h"
#include "Class/Controllers/Albums/QVPostAlbumRightCellItem.h"
#include "Class/Controllers/Albums/QVPostAlbumRightEmptyCellItem.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAlbumRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/PanGestureRecognizer.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/SideMenuController.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
constexpr double kStatusBarHeight = 20;
constexpr double kHeaderBarHeight = 44;
constexpr double kFooterHeight = 15;
// A negative offset moves the content down: 70 points from the table's top, which clears the
// header bar (20 + 44 = 64) by 6 when the table starts at y 0.
constexpr double kRevealOffsetY = -70;
}  // namespace

QVPostAlbumRightViewController::QVPostAlbumRightViewController() = default;
QVPostAlbumRightViewController::~QVPostAlbumRightViewController() = default;

// ---- Openers ----------------------------------------------------------------------------------------

std::shared_ptr<QVPostAlbumRightViewController> QVPostAlbumRightViewController::panelFor(
    const ui::ViewController& screen) {
  auto container = ui::sideMenuController(screen);
  // A right-hand controller of another class counts as no panel, so callers need just the one null
  // check.
  return container ? std::dynamic_pointer_cast<QVPostAlbumRightViewController>(container->rightViewController())
                   : nullptr;
}

bool QVPostAlbumRightViewController::revealForPost(const std::shared_ptr<ui::ViewController>& opener,
                                                   const std::shared_ptr<QVPostItem>& post,
                                                   const std::shared_ptr<QVAlbumItem>& album) {
  fnd::assertMainThread();
  if (!opener || !post) return false;
  auto panel = panelFor(*opener);
  auto container = ui::sideMenuController(*opener);
  if (!panel || !container) return false;
  std::shared_ptr<ui::ViewController> presenter = opener->navigationController();
  if (!presenter) presenter = opener;
  // Comes after the null checks and before the first change, so a false return leaves no cover on
  // the opener and the panel's post and album as they were.
  if (QVCheckLoginManager::getInstance()->checkIfNeedLoginWithCurrentController(presenter)) return false;

  // A clear cover over the opener's whole screen, above its navigation bar: a
  // tap or a pan on it closes the panel.
  auto cover = std::make_shared<ui::View>(ui::Screen::main().bounds());
  cover->setBackgroundColor(ui::Color::clearColor());
  auto close = fnd::guard(opener, [](ui::ViewController& o, const fnd::ObjectRef&) { callBackByGesture(o); });
  auto tap = std::make_shared<ui::TapGestureRecognizer>(nullptr, "callBackByGesture:", close);
  auto pan = std::make_shared<ui::PanGestureRecognizer>(nullptr, "callBackByGesture:", close);
  cover->addGestureRecognizer(tap);
  cover->addGestureRecognizer(pan);
  auto host = opener->navigationController() ? opener->navigationController()->view() : opener->view();
  host->addSubview(cover);
  // A reveal may follow another without a close in between. cover_ remembers one cover, so an
  // older one left in place could no longer be found by callBackByGesture and would go on catching
  // touches.
  if (auto old = panel->cover_.lock()) old->removeFromSuperview();
  // Held weakly: the host view owns the cover as its subview.
  panel->cover_ = cover;

  container->rightRevealToggleAnimated(true);
  panel->setOpener(opener);
  panel->setPostItem(post);
  // Passed on even when null: an album left from an earlier manage mode would otherwise still be
  // skipped by rowsFromReply and named in a removal.
  panel->setAlbumItem(album);
  const bool managing = album != nullptr;
  panel->bottomBar()->setHidden(!managing);
  // The table ends where the bar begins: an opener's view 568 high gives 518 in manage mode and
  // 568 otherwise.
  panel->setTableHeight(opener->view()->bounds().height() - (managing ? kBottomBarHeight : 0));
  return true;
}

// The opener serves to find the container and its panel. The cover taken away is the one the panel
// remembers, and a call when there is none skips that step.
void QVPostAlbumRightViewController::callBackByGesture(const ui::ViewController& opener) {
  if (auto container = ui::sideMenuController(opener)) container->tapGestureRecognizerHandler(nullptr);
  if (auto panel = panelFor(opener))
    if (auto cover = panel->cover_.lock()) {
      cover->removeFromSuperview();
      panel->cover_.reset();
    }
}

// ---- State ---------------------------------------------------------------------------------------------

const std::shared_ptr<ui::View>& QVPostAlbumRightViewController::bottomBar() {
  view();  // the bars come with the view
  return bottomBar_;
}

void QVPostAlbumRightViewController::setTableHeight(double height) {
  // Loads the view first if need be. Otherwise viewDidLoad would run later and put its own table
  // height over this one.
  view();
  auto table = tableView();
  ui::Rect f = table->frame();
  f.size.height = height;
  table->setFrame(f);
}

// The model outlives a change of account, so the user id set at its creation is not enough:
// viewWillAppear sets it again before loading.
const std::shared_ptr<QVPostAlbumMineListRequestModel>& QVPostAlbumRightViewController::requestModel() {
  if (!requestModel_) {
    requestModel_ = std::make_shared<QVPostAlbumMineListRequestModel>();
    requestModel_->setDefaultRing(true);
    requestModel_->setUserId(WSQVAccountItem::getInstance()->uid());
  }
  return requestModel_;
}

const std::shared_ptr<WSQVAlbumUpdateAddRequestModel>& QVPostAlbumRightViewController::albumUpdateAddRequestModel() {
  if (!addModel_) addModel_ = std::make_shared<WSQVAlbumUpdateAddRequestModel>();
  return addModel_;
}

const std::shared_ptr<WSQVAlbumCreateRequestModel>& QVPostAlbumRightViewController::albumCreateRequestModel() {
  if (!createModel_) createModel_ = std::make_shared<WSQVAlbumCreateRequestModel>();
  return createModel_;
}

const std::shared_ptr<WSQVAlbumUpdateRemoveRequestModel>&
QVPostAlbumRightViewController::albumUpdateRemoveRequestModel() {
  if (!removeModel_) {
    removeModel_ = std::make_shared<WSQVAlbumUpdateRemoveRequestModel>();
    // These ids are the ones at creation. A model kept from an earlier request still has its old
    // ones, which is why removePostFromAlbum sets both again before sending.
    if (albumItem_) removeModel_->setAlbumId(albumItem_->qvId());
    if (postItem_) removeModel_->setPostId(postItem_->qvId());
  }
  return removeModel_;
}

// ---- Life ------------------------------------------------------------------------------------------------

void QVPostAlbumRightViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  const double w = albumpanelrow::screenWidth() / 2;
  auto v = view();
  // Full screen first, to take the height from it, then narrowed to half the width: a 320 by 568
  // screen gives a view of 160 by 568.
  v->setFrame(ui::Screen::main().bounds());
  const double h = v->bounds().height();
  v->setFrame({v->frame().x(), v->frame().y(), w, h});
  v->setBackgroundColor(UIColorRUXI::ruxiWhiteColor());
  auto table = tableView();
  // Leaves room for the bottom bar until revealForPost sets the height for its mode.
  table->setFrame({table->frame().x(), table->frame().y(), w, h - kBottomBarHeight});
  table->setDragDownRefresh(true);
  auto footer = std::make_shared<ui::View>(ui::Rect{0, 0, w, kFooterHeight});
  footer->setBackgroundColor(ui::Color::whiteColor());
  table->setTableFooterView(footer);
  // Needs the narrowed frame, since buildBars takes the bars' width and the bottom bar's position
  // from the view's bounds.
  buildBars();
  isDefaultAlbum_ = false;
  v->addSubview(bottomBar_);
  v->addSubview(headerBar_);
}

void QVPostAlbumRightViewController::buildBars() {
  const double w = view()->bounds().width();
  const double h = view()->bounds().height();
  headerBar_ = std::make_shared<ui::View>(ui::Rect{0, 0, w, kStatusBarHeight + kHeaderBarHeight});
  headerBar_->setBackgroundColor(ui::Color::gray(0.149, 1));
  auto title = std::make_shared<ui::Label>(headerBar_->bounds());
  // Keeps the header's full height of 64 but starts at 15, which puts the text's middle at y 47,
  // below the 20 points of the status bar.
  title->setFrame({0, kStatusBarHeight - 5, headerBar_->bounds().width(), headerBar_->bounds().height()});
  title->setTextAlignment(ui::TextAlignment::Center);
  title->setText(kTitle);
  title->setTextColor(UIColorRUXI::ruxiWhiteColor());
  title->setBackgroundColor(ui::Color::clearColor());
  headerBar_->addSubview(title);

  bottomBar_ = std::make_shared<ui::View>(ui::Rect{0, h - kBottomBarHeight, w, kBottomBarHeight});
  bottomBar_->setBackgroundColor(UIColorRUXI::ruxiWhiteColor());
  auto shadow = std::make_shared<ui::ImageView>(ui::Rect{0, 0, w, 8});
  UIImageViewTheme::setThemeUIType(*shadow, "|Root|NavigationBar|ShadowImageView");
  bottomBar_->addSubview(shadow);
  // Ten points of margin on each side: in a bar 160 wide and 50 high the button is 140 by 30.
  removeButton_ = std::make_shared<ui::Button>(ui::Rect{10, 10, w - 20, kBottomBarHeight - 20});
  removeButton_->setTitle("移出个人专辑", ui::ControlState::Normal);
  removeButton_->setTitleColor(UIColorRUXI::ruxiWhiteColor(), ui::ControlState::Normal);
  removeButton_->titleLabel()->setFont(UIFontRUXI::ruxiFontLarge());
  if (auto bg = ui::Image::imageNamed("red_button_bg"))
    // Rounded on every side: caps on every side, or a taller button tiles two rounded halves.
    removeButton_->setBackgroundImage(bg->resizable(ui::EdgeInsets{8, 8, 8, 8}), ui::ControlState::Normal);
  removeButton_->setContentEdgeInsets({5, 20, 5, 20});
  removeButton_->layer().setShadowRadius(2);
  removeButton_->addTarget(
      nullptr, "removePost:fromAlbum:", fnd::guard(this, &QVPostAlbumRightViewController::removePostFromAlbum),
      ui::ControlEvent::TouchUpInside);
  bottomBar_->addSubview(removeButton_);
}

void QVPostAlbumRightViewController::viewWillAppear(bool animated) {
  // Only the list: the screens' own appearance work is not the panel's.
  ui::ViewController::viewWillAppear(animated);
  auto model = requestModel();
  model->setUserId(WSQVAccountItem::getInstance()->uid());
  loadRequestModel(model, false);
  // Puts the list back to its start on each reveal, however far it was scrolled before.
  tableView()->setContentOffset({0, kRevealOffsetY});
}

// Goes past the list base class straight to ui::ViewController, as viewWillAppear does.
void QVPostAlbumRightViewController::viewDidAppear(bool animated) { ui::ViewController::viewDidAppear(animated); }

void QVPostAlbumRightViewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
}

void QVPostAlbumRightViewController::addGlobalNotification() {
  QVListTableViewController::addGlobalNotification();
  auto& center = fnd::NotificationCenter::defaultCenter();
  // The tokens are kept together so that removeGlobalNotification can drop both at once. The
  // panel's own post after an add arrives here too.
  observers_.push_back(center.observe(kAlbumChanged, this, &QVPostAlbumRightViewController::albumDidChanged));
  observers_.push_back(
      center.observe("QVRUXIDidLogoutNotification", this, &QVPostAlbumRightViewController::clearAllData));
}

void QVPostAlbumRightViewController::removeGlobalNotification() {
  QVListTableViewController::removeGlobalNotification();
  observers_.clear();
}

void QVPostAlbumRightViewController::albumDidChanged(const fnd::Notification&) {
  loadRequestModel(requestModel(), false);
}

// Empties the rows but keeps the post, the album and the request models; the next reveal sets the
// post, the album and the list's user id anew.
void QVPostAlbumRightViewController::clearAllData(const fnd::Notification&) {
  rows().clear();
  tableView()->reloadData();
}

// ---- Actions ------------------------------------------------------------------------------------------------

void QVPostAlbumRightViewController::tableViewDidSelectRowAtIndexPathWithCellItem(
    FWTableView& table, const ui::IndexPath& path, const std::shared_ptr<FWTableCellItem>& item) {
  QVListTableViewController::tableViewDidSelectRowAtIndexPathWithCellItem(table, path, item);
  if (!item) return;
  // The row's class decides the action. The more and placeholder rows match none of the branches
  // and get just the base class's handling.
  if (std::dynamic_pointer_cast<QVPostAlbumRightCellItem>(item)) {
    addPostToAlbum(postItem_, item->as<QVAlbumItem>());
  } else if (std::dynamic_pointer_cast<QVPostAlbumCreateCellItem>(item)) {
    // The order of the buttons matters: alertViewClickedButtonAtIndex takes index 1, "完成", as the
    // go-ahead and ignores the rest.
    auto alert = ui::AlertView::make("创建个人专辑", "", "", {"取消", "完成"});
    alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    alert->setDelegate(std::static_pointer_cast<QVPostAlbumRightViewController>(shared_from_this()));
    textField_ = alert->textFieldAtIndex(0);
    textField_->setDelegate(std::static_pointer_cast<QVPostAlbumRightViewController>(shared_from_this()));
    textField_->setText(kDefaultName);
    // Bound to this one field, so typing elsewhere does not reach the limit check. Assigning the
    // token replaces the one for the previous alert's field.
    fieldObserver_ = fnd::NotificationCenter::defaultCenter().observe(
        ui::kTextFieldTextDidChangeNotification, this, &QVPostAlbumRightViewController::limitTextFieldTextCount,
        textField_.get());
    alert->show();
  } else if (std::dynamic_pointer_cast<QVPostAlbumRightEmptyCellItem>(item)) {
    albumCreateRequestModel()->setTitle(fnd::localizedString("默认专辑"));
    // Remembered until the create reply, which picks its message by this flag.
    isDefaultAlbum_ = true;
    loadRequestModel(albumCreateRequestModel(), false);
  }
}

void QVPostAlbumRightViewController::addPostToAlbum(const std::shared_ptr<QVPostItem>& post,
                                                    const std::shared_ptr<QVAlbumItem>& album) {
  auto model = albumUpdateAddRequestModel();
  // The model is reused, so a missing album or post must clear its id; otherwise the one from the
  // last add would go out again.
  model->setAlbumId(album ? album->qvId() : std::nullopt);
  model->setPostId(post ? post->qvId() : std::nullopt);
  loadRequestModel(model, false);
}

void QVPostAlbumRightViewController::removePostFromAlbum(const fnd::ObjectRef&) {
  auto model = albumUpdateRemoveRequestModel();
  model->setAlbumId(albumItem_ ? albumItem_->qvId() : std::nullopt);
  model->setPostId(postItem_ ? postItem_->qvId() : std::nullopt);
  loadRequestModel(model, false);
}

// Besides counting, this may show the alert. Text still being composed by an input method is not
// final, so it raises none yet.
size_t QVPostAlbumRightViewController::getToint(const std::string& text) {
  const bool composing = textField_ && textField_->hasMarkedText();
  if (albumname::byteLength(text) > albumname::kMaxBytes && !composing)
    UIAlertViewRUXI::postAlertWithMessage(albumname::kTooLongMessage);
  return albumname::keptUnits(text);
}

void QVPostAlbumRightViewController::limitTextFieldTextCount(const fnd::Notification&) {
  if (!textField_) return;
  const std::string text = textField_->text();
  const size_t keep = getToint(text);
  // Writing to the field during a composition would break it off, so the cut waits for a change
  // after it ends. A count of 0 also leaves the field alone.
  if (keep == 0 || textField_->hasMarkedText()) return;
  // With a limit of 40 bytes, 21 characters of two bytes each come to 42, so 20 are kept. Text
  // within the limit is not written back, so a change notice caused by this cut would not lead to
  // another.
  if (keep < fnd::utf16Length(text)) textField_->setText(fnd::utf16SubstringTo(text, keep));
}

void QVPostAlbumRightViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
  if (index != 1) return;
  auto field = alert.textFieldAtIndex(0);
  // Trimmed before the check, so a name of nothing but spaces counts as empty and no request is
  // sent. A missing field is treated the same way.
  const std::string name = NSStringTools::trim(field ? field->text() : std::string());
  if (name.empty()) {
    UIAlertViewRUXI::postAlertWithMessage("请输入专辑名称");
    return;
  }
  // What is sent never goes beyond the limit, even when a composition left the
  // field uncut.
  albumCreateRequestModel()->setTitle(albumname::cutForSending(name));
  loadRequestModel(albumCreateRequestModel(), false);
}

// ---- List ------------------------------------------------------------------------------------------------------

std::shared_ptr<WSQVBaseRequestModel> QVPostAlbumRightViewController::pagedRequestModel() { return requestModel(); }

void QVPostAlbumRightViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                   const fnd::Value& results) {
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  // Needed for the comparisons below: a model not yet made is null too, and a null caller would
  // match it.
  if (!caller) return;
  // A status code of 0, or no request at all, does not count as an answer, and the opener is then
  // not told.
  const auto answered = [&caller] { return caller->httpRequest() && caller->httpRequest()->responseStatusCode() != 0; };
  if (caller == requestModel_) {
    rowsFromReply();
  } else if (caller == addModel_) {
    if (answered()) tellOpener(true);
    fnd::NotificationCenter::defaultCenter().post(kAlbumChanged, nullptr);
    UIAlertViewRUXI::postAlertWithMessage(fnd::localizedString("添加成功"));
    loadRequestModel(requestModel(), false);
  } else if (caller == removeModel_) {
    if (answered()) tellOpener(false);
    // Lets the accessor build a fresh model for the next removal, with the post and album of that
    // time.
    removeModel_.reset();
  } else if (caller == createModel_) {
    auto created = createModel_->albumItem();
    // Creating an album does not put the post in it; that takes this second request, whose reply
    // goes through the addModel_ branch above.
    auto add = albumUpdateAddRequestModel();
    add->setAlbumId(created ? created->qvId() : std::nullopt);
    add->setPostId(postItem_ ? postItem_->qvId() : std::nullopt);
    loadRequestModel(add, false);
    UIAlertViewRUXI::postAlertWithMessage(fnd::localizedString(isDefaultAlbum_ ? "添加成功" : "创建并添加成功"));
    isDefaultAlbum_ = false;
  }
}

void QVPostAlbumRightViewController::tellOpener(bool added) {
  auto receiver = std::dynamic_pointer_cast<QVAlbumDeleting>(opener());
  // Null when the opener is gone, as it is held weakly, or when it does not adopt QVAlbumDeleting.
  if (!receiver) return;
  if (added)
    receiver->albumItemDidCreate();
  else
    receiver->albumitemdidRmovePostItem(postItem_);
}

void QVPostAlbumRightViewController::rowsFromReply() {
  auto model = requestModel_;
  auto rows = this->rows();
  // A first page starts the list over with the create row on top. A further page keeps the rows
  // already shown, so the create row is not added twice.
  if (!model->isLoadingMore()) {
    rows.clear();
    rows.addCellItem(std::make_shared<QVPostAlbumCreateCellItem>());
  } else {
    tableView()->trimDataSource(*rows.array());
  }
  const auto& albums = model->albumItems();
  // Tests the reply before the managed album is skipped: if that is the user's sole album, the
  // list shows the create row without the default one.
  if (albums.empty()) rows.addCellItem(std::make_shared<QVPostAlbumRightEmptyCellItem>());
  for (const auto& album : albums) {
    if (!album) continue;
    // Compared by id, since the reply's album objects need not be the opener's: with albums 1, 2
    // and 3 while managing 2, rows are made for 1 and 3.
    if (albumItem_ && album->qvId() == albumItem_->qvId()) continue;
    auto row = std::make_shared<QVPostAlbumRightCellItem>();
    // The album travels as the row's raw object; the tap handler and the cell read it back with
    // as<QVAlbumItem>().
    row->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(album)));
    rows.addCellItem(row);
  }
  // Ends the list with one closing row, either more or placeholder: two albums on a single page
  // give create, album, album, placeholder.
  if (model->hasMoreData()) {
    auto more = FWTableMoreCellItem::cellItem();
    more->setCellWidth(albumpanelrow::screenWidth() / 2);
    rows.addCellItem(more);
  } else if (!rows.isEmpty()) {
    rows.addCellItem(FWTablePlaceholderCellItem::defaultCellItem());
  }
  tableView()->reloadData();
  // Must follow the reload: an album cell's setItem asks for the local image alone, so the visible
  // rows still need their full load.
  loadImagesForOnscreenRows();
}
