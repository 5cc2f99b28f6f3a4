/*
 * Feeds the songs of one request model into the music table and keeps a single row ticked. Each
 * answer goes through cellItemsDidAddWithRequestModelCellItems, which turns songs into rows and
 * closes the list once the model has no next page. A tap requests playback, then moves the tick;
 * the chosen row and its audio id are held through the base class, so rows built later can find
 * the choice again by id.
 */
#include "Class/Controllers/Publish/JXRecommendMusicListViewController.h"

#include "Class/Controllers/Publish/JXOneMusicCellItem.h"
#include "Class/Controllers/Publish/QVPublishItems.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Lists/QVEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/QVHJDataSource.h"
#include "Class/RUXI-Common/Lists/QVTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/JXPublishRequestModels.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/RunLoop.h"

JXRecommendMusicListViewController::JXRecommendMusicListViewController() {
  // A base constructor cannot reach this override, as virtual calls made there stop at the base
  // class, so both constructors run it themselves.
  JXRecommendMusicListViewController::initSettings();
}

JXRecommendMusicListViewController::JXRecommendMusicListViewController(std::shared_ptr<QVPostSession> session)
    : JXBaseMusicListViewController(std::move(session)) {
  JXRecommendMusicListViewController::initSettings();
}

const std::shared_ptr<JXMusicSelectedRequestModel>& JXRecommendMusicListViewController::musicRequestModel() {
  if (!musicRequestModel_) musicRequestModel_ = std::make_shared<JXMusicSelectedRequestModel>();
  return musicRequestModel_;
}

void JXRecommendMusicListViewController::initSettings() {
  JXBaseMusicListViewController::initSettings();
  setTableSpinnerHidden(true);
  // The getter builds the model on first use, so this works from a constructor and hands over the
  // same object on a later run.
  setRequestModel(musicRequestModel());
}

void JXRecommendMusicListViewController::viewDidLoad() {
  JXBaseMusicListViewController::viewDidLoad();
  if (tableView()) tableView()->setHasRefreshControl(true);
}

void JXRecommendMusicListViewController::updateNavigationBar(bool animated) {
  JXBaseMusicListViewController::updateNavigationBar(animated);
  setNaviTitle("推荐音乐");
}

void JXRecommendMusicListViewController::cellItemsDidAddWithRequestModelCellItems(const ModelRef& model,
                                                                                  const std::vector<ItemRef>& items) {
  JXBaseMusicListViewController::cellItemsDidAddWithRequestModelCellItems(model, items);
  auto source = dataSource();
  if (auto music = std::dynamic_pointer_cast<JXMusicSelectedRequestModel>(model); music && music->musicItems()) {
    std::vector<ItemRef> rows;
    for (const auto& item : *music->musicItems()) {
      auto row = JXOneMusicCellItem::cellItemWithSong(item);
      const auto& audio = item->audioItem();
      // An absent id is ruled out first: with no song chosen, two absent ids would compare equal
      // and tick a row nobody picked.
      if (audio && audio->qvId() && currentAudioId() == audio->qvId()) {
        row->setTicked(true);
        setCurrentCellItem(row);
      }
      rows.push_back(row);
    }
    source->extendCellItems(rows);
  }
  if (model && !model->hasNext()) {
    auto last = theEmptyCellItemWithCorrectCellHeight();
    // Asked before the closing row goes in: with songs listed, that row becomes the 65-point
    // footer, while an empty list keeps the height computed for the empty row.
    if (!source->isEmpty()) {
      last->setCellHeight(kFooterHeight);
      last->setTip(std::string(kJXRecommendMusicFooterTip));
    }
    source->addCellItem(last);
  }
}

ui::Point JXRecommendMusicListViewController::initialContentOffsetWithRequestModel(const ModelRef&) {
  // Puts the first row just under the inset; a top inset of 64 gives an offset of -64.
  return {0, -defaultTableContentInset().top};
}

ui::EdgeInsets JXRecommendMusicListViewController::inititalContentInsetWithRequestModel(const ModelRef&) {
  return defaultTableContentInset();
}

void JXRecommendMusicListViewController::cellDidSelectWithTableViewCellItemCellDidSelectRowAtIndexPath(
    ui::TableView& table, const ItemRef& item, const std::shared_ptr<ui::TableViewCell>& cell,
    const ui::IndexPath& path) {
  auto row = std::dynamic_pointer_cast<JXOneMusicCellItem>(item);
  auto music = row ? row->rawObject().objectAs<QVMusicItem>() : nullptr;
  if (!music) return;
  JXBaseMusicListViewController::cellDidSelectWithTableViewCellItemCellDidSelectRowAtIndexPath(table, item, cell, path);
  musicTickCellPlayWithInfo(fnd::Value::dict({{"FWTableCellItem", fnd::Value(fnd::ObjectRef(row))}}));
  // The old tick goes before the new one is set, so tapping the ticked row again leaves it ticked.
  if (currentCellItem()) currentCellItem()->setTicked(false);
  setCurrentCellItem(row);
  // A song without audio clears the id, so no row built later is ticked by it.
  setCurrentAudioId(music->audioItem() ? music->audioItem()->qvId() : std::nullopt);
  row->setTicked(true);
  if (tableView()) tableView()->reloadData();
}

void JXRecommendMusicListViewController::musicTickCellPlayWithInfo(const fnd::Value& info) {
  JXBaseMusicListViewController::musicTickCellPlayWithInfo(info);
  auto row = info["FWTableCellItem"].objectAs<JXOneMusicCellItem>();
  auto music = row ? row->rawObject().objectAs<QVMusicItem>() : nullptr;
  if (music) {
    // The lambda holds the song itself, so the song survives if the list is rebuilt within the
    // 0.01 s. On a tap, the tick and the current id are already set when the play call runs.
    fnd::RunLoop::main().performAfterDelay(this, 0.01,
                                           fnd::guard(this, [music](JXRecommendMusicListViewController& self) {
                                             self.player()->playWithMusicItem(*music);
                                           }));
  }
  if (tableView()) tableView()->reloadData();
}
