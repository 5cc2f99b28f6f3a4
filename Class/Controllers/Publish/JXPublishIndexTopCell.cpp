/*
 * Builds the publish home's full-screen row once, in the constructor, by fixed arithmetic on the
 * screen's width and height. Binding an item later changes no layout: it shows or hides the search
 * and drafts buttons and may start loading the banner. A tap goes from the button to the cell that
 * holds it, from that cell to its table, and on through the table's cell-action call with a
 * selector string that tells the buttons' jobs apart. Views added later lie above earlier ones, so
 * the picture and the banner go in before the controls.
 */
#include "Class/Controllers/Publish/JXPublishIndexTopCell.h"

#include <cmath>

#include "Class/Controllers/Publish/JXPublishIndexTopCellItem.h"
#include "Class/RUXI-Common/Images/HJImageView.h"
#include "Class/RUXI-Common/Lists/QVTableView.h"
#include "Class/RUXI-Common/Lists/UITableViewCell+QVTableView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

namespace {

// The cell is not yet shared while it is made: an action finds it from the sender.
ui::ActionFn publishIndexCellAction(const char* selector) {
  // The lambda keeps the bare pointer and no copy of the text, so the selector must outlive the
  // button; the header's string constants do.
  return [selector](const fnd::ObjectRef& sender) {
    auto view = std::dynamic_pointer_cast<ui::View>(sender);
    // A tap is dropped without a report when the view's cell is of another class or the cell has
    // no table.
    if (auto cell = std::dynamic_pointer_cast<JXPublishIndexTopCell>(JXBaseCell::cellOfView(view.get()))) {
      auto table = UITableViewCellQVTableView::qvTableView(*cell);
      if (table) {
        table->cellActionWithCell(std::static_pointer_cast<ui::TableViewCell>(cell), sender, fnd::Value(), selector);
      }
    }
  };
}

}  // namespace

JXPublishIndexTopCell::JXPublishIndexTopCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : JXBaseCell(style, std::move(reuseIdentifier)) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const double w = UIDeviceTools::screenWidth();
  const double h = UIDeviceTools::screenHeight();
  const bool large = UIDeviceFWAdditions::largerThan3InchesScreen();

  topImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, w, w});
  topImageView_->setImage(ui::Image::imageNamed("publish_index_top_background"));
  topImageView_->setUserInteractionEnabled(true);
  contentView()->addSubview(topImageView_);
  bannerView_ = std::make_shared<HJImageView>(ui::Rect{0, 0, w, w});
  bannerView_->setHidden(true);
  contentView()->addSubview(bannerView_);

  closeButton_ = std::make_shared<ui::Button>(ui::Rect{15, 25, 44, 44}, ui::ButtonType::Custom);
  closeButton_->setImage(ui::Image::imageNamed("publish_index_top_close"), ui::ControlState::Normal);
  closeButton_->addTarget(nullptr, "closeButtonClick:", publishIndexCellAction(kJXPublishIndexCloseButtonPressed),
                          ui::ControlEvent::TouchUpInside);
  contentView()->addSubview(closeButton_);

  logoView_ = std::make_shared<ui::ImageView>(ui::Rect{});
  logoView_->setImage(ui::Image::imageNamed("publish_index_ruxi"));
  logoView_->sizeToFit();
  logoView_->setCenter({w / 2, w / 2 - 20});
  contentView()->addSubview(logoView_);

  // The top edge comes from the logo's frame, so the logo must be sized and centred first. On a
  // screen 320 wide, a logo 60 high is centred at y 140 and ends at 170, which puts this button at
  // y 200.
  searchButton_ =
      std::make_shared<ui::Button>(ui::Rect{30, logoView_->frame().maxY() + 30, w - 60, 44}, ui::ButtonType::Custom);
  if (auto background = ui::Image::imageNamed("publish_index_search")) {
    searchButton_->setBackgroundImage(background->stretchable(20, static_cast<int>(background->size().height / 2)),
                                      ui::ControlState::Normal);
  }
  searchButton_->setTitle("搜索音乐、歌手名", ui::ControlState::Normal);
  searchButton_->titleLabel()->setFont(ui::Font::systemFont(13));
  searchButton_->setTitleColor(UIColorRUXI::ruxiLightGrayColor(), ui::ControlState::Normal);
  searchButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
  searchButton_->setTitleEdgeInsets({0, 20, 0, 0});
  searchButton_->addTarget(nullptr, "searchButtonClick:", publishIndexCellAction(kJXPublishIndexSearchButtonPressed),
                           ui::ControlEvent::TouchUpInside);
  contentView()->addSubview(searchButton_);

  bottomContainer_ = std::make_shared<ui::View>(ui::Rect{0, w + (large ? 45 : 20), w, 85});
  contentView()->addSubview(bottomContainer_);
  static constexpr const char* kTitles[] = {"录音", "本地音乐", "推荐音乐"};
  static constexpr const char* kImages[] = {"publish_index_radio", "publish_index_local", "publish_index_commend"};
  for (int i = 0; i < 3; ++i) {
    // 239 is two margins of 40 plus three buttons of 53, so the rest of the width is split into
    // two equal gaps. With w = 320 the gap is 40.5 and x is 40, 133.5 and 227; the last button
    // ends at 280, again 40 from the edge.
    const double x = 40 + i * (53 + (w - 239) / 2);
    auto button = std::make_shared<ui::Button>(ui::Rect{x, 0, 53, 85}, ui::ButtonType::Custom);
    // Gives 100, 101 and 102 in the order of kTitles, so the titles, the pictures and the tag
    // constants must keep the same order.
    button->setTag(kRecordTag + i);
    button->setTitle(kTitles[i], ui::ControlState::Normal);
    button->setImage(ui::Image::imageNamed(kImages[i]), ui::ControlState::Normal);
    button->setImageEdgeInsets({0, 0, 27, 0});
    // The picture gives up the lower 27 of the 85 points and the title starts at 58, just below
    // it; the negative left inset pulls the title back under the picture.
    button->setTitleEdgeInsets({58, -52, 0, 0});
    button->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
    button->titleLabel()->setFont(ui::Font::systemFont(13));
    button->setTitleColor(ui::Color::blackColor(), ui::ControlState::Normal);
    button->addTarget(nullptr, "bottomButtonClick:", publishIndexCellAction(kJXPublishIndexBottomButtonPressed),
                      ui::ControlEvent::TouchUpInside);
    bottomContainer_->addSubview(button);
    bottomButtons_.push_back(button);
  }

  draftButton_ = std::make_shared<ui::Button>(ui::Rect{}, ui::ButtonType::Custom);
  draftButton_->setTitle("草稿箱", ui::ControlState::Normal);
  draftButton_->setTitleColor(ui::Color::grayColor(), ui::ControlState::Normal);
  draftButton_->titleLabel()->setFont(ui::Font::systemFont(15));
  draftButton_->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
  draftButton_->sizeToFit();
  const ui::Size fitted = draftButton_->bounds().size;
  const double inset = large ? 20 : 10;
  // The fitted size must be read before this, as the button is placed from its lower right corner.
  draftButton_->setFrame({w - inset - fitted.width, h - inset - fitted.height, fitted.width, fitted.height});
  draftButton_->addTarget(nullptr, "draftButtonClick:", publishIndexCellAction(kJXPublishIndexDraftBoxButtonPressed),
                          ui::ControlEvent::TouchUpInside);
  contentView()->addSubview(draftButton_);
}

// An item of another class gets the base binding only and leaves the buttons as they were.
void JXPublishIndexTopCell::setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) {
  JXBaseCell::setValuesWithCellItem(item);
  auto top = std::dynamic_pointer_cast<JXPublishIndexTopCellItem>(item);
  if (!top) return;
  const auto& forbidden = top->xm_forbidden();
  if (!forbidden) {
    // Shown explicitly, because an earlier binding may have hidden the button.
    searchButton_->setHidden(false);
  } else if (forbidden->empty()) {
    searchButton_->setHidden(false);
  } else {
    searchButton_->setHidden(true);
    bannerView_->loadImageWithUrlLocalImage(*forbidden, false);
  }
  draftButton_->setHidden(top->editingDraft());
}
