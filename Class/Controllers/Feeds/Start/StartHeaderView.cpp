/*
 * Stacks five views with fixed texts into one column whose measures come from the theme. Each type
 * string serves twice: it gives a view its look in the constructor and its size and margins in
 * layoutColumn(). The constructor runs the column once to learn the header's height, and later
 * layout passes place the views again in the current width.
 */
#include "Class/Controllers/Feeds/Start/StartHeaderView.h"

#include <array>
#include <string_view>
#include <utility>

#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

constexpr std::string_view kStartTitleType = "|Root|Start|Header|TitleLabel";
constexpr std::string_view kStartSubtitleType = "|Root|Start|Header|SubtitleLabel";
constexpr std::string_view kStartTagType = "|Root|Start|Header|TagButton";
constexpr std::string_view kStartPlayCountType = "|Root|Start|Header|PlayCountLabel";
constexpr std::string_view kStartButtonType = "|Root|Start|Header|StartButton";

}  // namespace

StartHeaderView::StartHeaderView(double width) : ui::View(ui::Rect{0, 0, width, 0}) {
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{});
  UILabelTheme::setThemeUIType(*titleLabel_, kStartTitleType);
  titleLabel_->setText("用声音分享你的故事");
  addSubview(titleLabel_);

  subtitleLabel_ = std::make_shared<ui::Label>(ui::Rect{});
  UILabelTheme::setThemeUIType(*subtitleLabel_, kStartSubtitleType);
  subtitleLabel_->setText("下拉刷新最新的声音");
  addSubview(subtitleLabel_);

  tagButton_ = std::make_shared<ui::Button>(ui::Rect{});
  UIButtonTheme::setThemeUIType(*tagButton_, kStartTagType);
  tagButton_->setTitle(NSStringRUXI::stringWithTag("旅行"), ui::ControlState::Normal);
  addSubview(tagButton_);

  playCountLabel_ = std::make_shared<ui::Label>(ui::Rect{});
  UILabelTheme::setThemeUIType(*playCountLabel_, kStartPlayCountType);
  playCountLabel_->setText(NSStringRUXI::stringWithRXPlayCount(12345).value_or(""));
  addSubview(playCountLabel_);

  startButton_ = std::make_shared<ui::Button>(ui::Rect{});
  UIButtonTheme::setThemeUIType(*startButton_, kStartButtonType);
  startButton_->setTitle("开始", ui::ControlState::Normal);
  addSubview(startButton_);

  // Comes last because layoutColumn() uses all five views. The base was built with the full width
  // and height 0, so the column can already be measured.
  setFrame({0, 0, width, layoutColumn()});
}

void StartHeaderView::layoutSubviews() {
  ui::View::layoutSubviews();
  // The height is dropped here: a layout pass moves the views but leaves the header's own frame
  // alone.
  layoutColumn();
}

double StartHeaderView::layoutColumn() {
  auto theme = FWThemeCenter::getInstance();
  const double width = bounds().width();
  // The order of the entries is the order on screen, top to bottom. The plain pointers last only
  // for this call; the members own the views.
  const std::array<std::pair<ui::View*, std::string_view>, 5> column{{{titleLabel_.get(), kStartTitleType},
                                                                      {subtitleLabel_.get(), kStartSubtitleType},
                                                                      {tagButton_.get(), kStartTagType},
                                                                      {playCountLabel_.get(), kStartPlayCountType},
                                                                      {startButton_.get(), kStartButtonType}}};
  double y = 0;
  for (const auto& [view, type] : column) {
    ui::Size size = theme->sizeOfThemeType(type);
    ui::EdgeInsets margins = theme->marginsOfThemeType(type);
    y += margins.top;
    // With a header 320 wide and side margins of 15, a width of 0 gives x 15 and w 290. A width of
    // 200 gives x 60, and the side margins are not used.
    double w = size.width > 0 ? size.width : width - margins.left - margins.right;
    double x = size.width > 0 ? (width - size.width) / 2 : margins.left;
    view->setFrame({x, y, w, size.height});
    // Margins add up and do not overlap: a bottom of 10 followed by a top of 5 leaves a gap of 15.
    y += size.height + margins.bottom;
  }
  return y;
}
