/*
 * Runs the check-in screen: a request model made on first use fetches the score, and its reply
 * fills one reusable row. The channel can arrive through a named selector or a direct call, before
 * or after that model exists, and both paths end in the model's tag. The first appearance starts
 * the load; the reply comes back through the delegate call, which puts the row in the table and
 * reloads it.
 */
#include "Class/Controllers/Channels/QVTrackMineViewController.h"

#include <algorithm>
#include <mutex>

#include "Class/Controllers/RUXI-Common/QVScreenTable.h"
#include "Class/Controllers/Channels/QVTagTrackItem.h"
#include "Class/Controllers/Channels/QVTrackMineCellItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/QVTrackRequestModels.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIBarButtonItem+QVTheme.h"

namespace {

// Screens that open this one by name hand it the channel.
void registerTrackMineSelectors() {
  // Each new screen runs this from its constructor; the flag keeps the registration to one per
  // process.
  static std::once_flag once;
  std::call_once(once, [] {
    NSObjectTools::registerSelector(std::string(QVTrackMineViewController::staticClassName()),
                                    "setTagItem:", [](fnd::Object& receiver, const fnd::Array& args) {
                                      // A receiver of another class is left alone, and a call
                                      // without arguments clears the channel.
                                      if (auto* screen = dynamic_cast<QVTrackMineViewController*>(&receiver))
                                        screen->setTagItem(args.empty() ? nullptr : args.front().objectAs<QVTagItem>());
                                      return fnd::Value();
                                    });
  });
}

}  // namespace

QVTrackMineViewController::QVTrackMineViewController() {
  registerTrackMineSelectors();
  setTitle(fnd::localizedString(kTitle));
}

void QVTrackMineViewController::setTagItem(const std::shared_ptr<QVTagItem>& tagItem) {
  tagItem_ = tagItem;
  // The model takes the channel when it is made, so only a channel set after that has to be passed
  // on here; a null channel clears the tag.
  if (trackScoreRequestModel_) trackScoreRequestModel_->setTag(tagItem_ ? tagItem_->tag() : std::nullopt);
}

const std::shared_ptr<QVTrackScoreRequestModel>& QVTrackMineViewController::trackScoreRequestModel() {
  if (!trackScoreRequestModel_) {
    trackScoreRequestModel_ = std::make_shared<QVTrackScoreRequestModel>();
    trackScoreRequestModel_->setTag(tagItem_ ? tagItem_->tag() : std::nullopt);
    // The lock gives null until a shared_ptr owns the screen, so the first call must not come from
    // the constructor: the model is kept, and its delegate is set only here.
    trackScoreRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  }
  return trackScoreRequestModel_;
}

const std::shared_ptr<QVTrackMineCellItem>& QVTrackMineViewController::trackMineCellItem() {
  if (!trackMineCellItem_) trackMineCellItem_ = std::make_shared<QVTrackMineCellItem>();
  return trackMineCellItem_;
}

std::string QVTrackMineViewController::rulesURLString() {
  // The path constant has no leading slash, so the format supplies the one after the host.
  return fnd::format("http://%@/%@", NSStringRUXI::webHost(), std::string(kRulesPath));
}

void QVTrackMineViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  tableView()->setDragDownRefresh(false);
  setRightBarButtonItem(
      UIBarButtonItemQVTheme::initWithDoneTitleTargetAction(
          fnd::localizedString(kRulesTitle),
          {nullptr, "rightBarButtonPressed:", fnd::guard(this, &QVTrackMineViewController::rightBarButtonPressed)}),
      false);
}

void QVTrackMineViewController::viewWillAppear(bool animated) {
  // Read before the base call, so that the answer does not depend on what the base does to the
  // flag.
  const bool first = isFirstDisplay();
  QVListTableViewController::viewWillAppear(animated);
  if (!first) return;
  auto model = trackScoreRequestModel();
  // Set before the load, so the request already carries the mark when it starts.
  model->setMainRequestForCurrentVC(true);
  loadRequestModel(model, false);
}

void QVTrackMineViewController::cancelAppRequests() {
  // A score still loading is asked again when the page shows again.
  if (trackScoreRequestModel_ && trackScoreRequestModel_->inProgress()) saveRequestModel(trackScoreRequestModel_);
  // Comes after the check above, since a cancelled request may no longer count as in progress.
  QVListTableViewController::cancelAppRequests();
}

void QVTrackMineViewController::rightBarButtonPressed(const fnd::ObjectRef&) {
  qvscreens::pushWebPage(navigationController(), rulesURLString(), true);
}

void QVTrackMineViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                              const fnd::Value& results) {
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  // Compared with the field, not the getter, which would make a model just to compare it. The null
  // test comes first because a null caller would equal a model not yet made, and that model is
  // dereferenced below.
  if (!caller || caller != trackScoreRequestModel_) return;
  // The same row object serves each reply, which lets the removal below find the earlier entry.
  auto row = trackMineCellItem();
  row->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(trackScoreRequestModel_->trackItem())));
  auto rows = this->rows();
  // One row, also when the page is loaded again.
  rows.removeCellItem(row);
  rows.addCellItem(row);
  tableView()->reloadData();
}
