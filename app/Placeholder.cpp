/*
 * Shows a list of public posts under a fixed header and refills it from a single request object.
 * Loading the view builds the header and then starts the request; pulling down starts the same
 * request again. The answer comes back through the delegate call, which turns each usable feed
 * entry into a row item carrying its post. The table then draws each row with a cell that reads
 * the post back out of that item. Text is set when the cell gets its item, while the thumbnail's
 * second load waits for the list's separate image call.
 */
#include "app/Placeholder.h"

#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWListTableView.h"
#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Class/RUXI-Common/Lists/QVSubtitleCell.h"
#include "Class/RUXI-Common/Lists/QVSubtitleCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/View.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIBarButtonItem+QVTheme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace app {

namespace {

// Tall enough for the lowest header view: the button starts at 136 and is 44 high, so it ends at
// 180 and leaves 10 points below it.
constexpr double kHeaderHeight = 190;
constexpr uint64_t kThumbnailSide = 70;

// Gives nullptr for a null item and also for a raw object of another class, so callers need only
// one check.
std::shared_ptr<QVPostItem> placeholderPostOf(const std::shared_ptr<FWTableCellItem>& item) {
  if (!item) return nullptr;
  return std::dynamic_pointer_cast<QVPostItem>(item->rawObject().object());
}

// A timeline row: the post's photo thumbnail (loaded through the network image
// view once scrolling settles), its caption and its author's name.
class PlaceholderPostCell : public QVSubtitleCell, public QVCellImageShowing {
 public:
  using QVSubtitleCell::QVSubtitleCell;
  RUXI_CLASS(PlaceholderPostCell, QVSubtitleCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override {
    // Each label is written even when there is no post, so a cell given a new item keeps no text
    // from its previous one.
    QVSubtitleCell::setItem(item);
    auto post = placeholderPostOf(item);
    defaultTitleLabel()->setText(post ? post->caption().value_or("") : "");
    auto author = post ? post->author() : nullptr;
    defaultSubtitleLabel1()->setText(author ? author->name().value_or("") : "");
    defaultSubtitleLabel2()->setText("");
    photoImageView()->loadLocalImageWithImageUrl(thumbnailUrl(post));
  }

  // Takes the post from the cell's current item and ignores the table and index path, so it
  // follows whichever item was set last.
  void showAvatarOnTableIndexPath(FWTableView&, const ui::IndexPath&) override {
    photoImageView()->loadImageWithImageUrl(thumbnailUrl(placeholderPostOf(cellItem())));
  }

 private:
  // A missing post and a post without an image both give nullopt, which the image view receives in
  // place of an address.
  static std::optional<std::string> thumbnailUrl(const std::shared_ptr<QVPostItem>& post) {
    if (!post || !post->imageItem()) return std::nullopt;
    return post->imageItem()->imageUrlWithSide(kThumbnailSide);
  }
};

class PlaceholderPostCellItem : public QVSubtitleCellItem {
 public:
  // Ties the item to the cell class that draws it; the controller creates only items.
  PlaceholderPostCellItem() { setCellClass<PlaceholderPostCell>(); }
  RUXI_CLASS(PlaceholderPostCellItem, QVSubtitleCellItem)
};

// The stand-in start screen: the public timeline's first page as rows of the
// list framework, read on appearing and on every pull-down refresh, under the
// themed header (title, a sample channel tag and play count, the brand-red
// button) and the navigation bar with its now-playing item.
class PlaceholderController : public QVListTableViewController {
 public:
  PlaceholderController() { setSupportMusicWave(true); }
  std::string className() const override { return "StartViewController"; }

  void viewDidLoad() override {
    QVListTableViewController::viewDidLoad();
    setTitle("Ruxi");
    playing_ = UIBarButtonItemQVTheme::nowPlayingButtonItemWithTargetAction({});
    setRightBarButtonItem(playing_, false);
    tableView()->setTableHeaderView(makeHeader(view()->bounds().width()));
    reload();
  }

  // Reuses the request made at loading, so the check against model_ still recognises the answer.
  void itemsWillReloadWithTableView(FWTableView&) override { reload(); }

  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override {
    // Answers to other requests skip the rebuild and go straight to the base class, which gets
    // this one too, after the rows are in place.
    if (caller == model_) {
      // Emptied first, so a refresh replaces the rows instead of adding the same posts again.
      dataSource()->clear();
      for (const auto& feed : model_->feedItems()) {
        auto entry = std::dynamic_pointer_cast<QVPostFeedItem>(feed);
        // Entries of another kind, or without a post, get no row.
        if (!entry || !entry->postItem()) continue;
        auto row = std::make_shared<PlaceholderPostCellItem>();
        // The row carries the post itself, which placeholderPostOf casts back when the cell is
        // filled.
        row->setRawObject(fnd::Value(fnd::ObjectRef(entry->postItem())));
        dataSource()->push_back(fnd::Value(fnd::ObjectRef(row)));
      }
      tableView()->reloadData();
      // Comes after reloadData so that the rows on screen are already the new ones when their
      // images are asked for.
      delayLoadImagesForOnscreenRows();
    }
    QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  }
  using QVListTableViewController::webServiceCallerDidGetResults;

 private:
  void reload() {
    if (!model_) {
      model_ = std::make_shared<WSQVHotFeedsRequestModel>();
      // The public timeline is read as a guest: no sign-in is asked for.
      model_->setNeedLogin(false);
      // shared_from_this needs a shared_ptr that already owns the controller, so reload cannot be
      // called from the constructor.
      model_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
      requestPool().push_back(model_);
    }
    model_->load();
  }

  // Views are stacked at fixed heights and only x and width depend on w: at 320 the labels are 280
  // wide, the tag starts at 112 and the button at 60.
  std::shared_ptr<ui::View> makeHeader(double w) {
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, w, kHeaderHeight});
    auto title = std::make_shared<ui::Label>(ui::Rect{20, 16, w - 40, 30});
    UILabelTheme::setThemeUIType(*title, "|Root|UnionPicture|BlackTitleLabel");
    title->setText("用声音分享你的故事");
    header->addSubview(title);

    subtitle_ = std::make_shared<ui::Label>(ui::Rect{20, 50, w - 40, 22});
    UILabelTheme::setThemeUIType(*subtitle_, "|Root|CommonView|LightGreyTitleLabel");
    subtitle_->setText("下拉刷新最新的声音");
    header->addSubview(subtitle_);

    auto tag = std::make_shared<ui::Button>(ui::Rect{(w - 96) / 2, 80, 96, 26});
    UIButtonTheme::setThemeUIType(*tag, "|Root|Tag|TagButton");
    tag->setTitle(NSStringRUXI::stringWithTag("旅行"), ui::ControlState::Normal);
    header->addSubview(tag);

    auto count = std::make_shared<ui::Label>(ui::Rect{20, 110, w - 40, 18});
    UILabelTheme::setThemeUIType(*count, "|Root|Feeds|PlayCountLabel");
    count->setTextAlignment(ui::TextAlignment::Center);
    count->setText(NSStringRUXI::stringWithRXPlayCount(12345).value_or(""));
    header->addSubview(count);

    button_ = std::make_shared<ui::Button>(ui::Rect{(w - 200) / 2, 136, 200, 44});
    UIButtonTheme::setThemeUIType(*button_, "|Root|Button|DefaultRedButton");
    button_->setTitle("开始", ui::ControlState::Normal);
    // Held weakly, so the button's handler does not keep the label alive.
    std::weak_ptr<ui::Label> sub = subtitle_;
    int* taps = &taps_;
    button_->addTarget(
        nullptr, "start",
        [sub, taps](const fnd::ObjectRef&) {
          // The count goes up before it is shown, so the first tap reads 1; with the label gone,
          // nothing is counted.
          if (auto s = sub.lock()) s->setText("已轻点 " + std::to_string(++*taps) + " 次");
        },
        ui::ControlEvent::TouchUpInside);
    header->addSubview(button_);
    return header;
  }

  // Null until the first reload, then kept for the controller's life.
  std::shared_ptr<WSQVHotFeedsRequestModel> model_;
  std::shared_ptr<ui::BarButtonItem> playing_;
  std::shared_ptr<ui::Label> subtitle_;
  std::shared_ptr<ui::Button> button_;
  int taps_ = 0;
};

}  // namespace

std::shared_ptr<ui::ViewController> makePlaceholderController() { return std::make_shared<PlaceholderController>(); }

}  // namespace app
