/*
 * Builds and runs the card on which the count of a gift is chosen: a showing resets the count to 1
 * and drops the card in, and a dismissal lets it fall before the panel leaves its superview.
 * Typing, the count picker and the end of editing each set giftCount_ and then refresh the tile's
 * price, so the two move together. The send, charge and close presses only go to the delegate,
 * which decides whether to dismiss. fallGeneration_ ties a delayed fall to the showing it began
 * in. The caller sets the gift and copies the tile's values before showing, and adds the panel to
 * a view itself.
 */
#include "Class/Controllers/Gifts/QVPresentGiftView.h"

#include <cmath>

#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Gifts/QVGiftItemLargeView.h"
#include "Class/Controllers/Gifts/QVPresentGiftViewDelegate.h"
#include "Class/Controllers/RUXI-Common/QVLineView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PickerSheet.h"
#include "Platform/UI/Touch.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

constexpr const char* kGiftPanelPositionKey = "position";
constexpr const char* kGiftPanelRotationKey = "imageView";
constexpr const char* kGiftPanelAlphaKey = "alpha";
constexpr const char* kGiftPanelPathKey = "path";
constexpr const char* kGiftPanelScaleKey = "scale";
// The fall, the turn, the flight, the shrink and the delayed removal share this length, so the
// panel is taken away as its animations end.
constexpr double kGiftPanelFallDuration = 0.4;
// The last x of the flight, one point short of the third point (190) that shapes the parabola in
// flightPathFromCenter().
constexpr double kGiftFlightEndX = 189;

// The integer value of a count's text as the platform reads it: leading blanks
// skipped, an optional sign, then the digits up to the first other character.
int64_t giftCountIntegerValue(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // Checked before the multiplication, so neither it nor the added digit can overflow; longer
    // numbers stick at the end of the range that matches their sign. Text without leading digits,
    // the empty text included, gives 0, and "12a" gives 12.
    if (value > (INT64_MAX - 9) / 10) return negative ? INT64_MIN : INT64_MAX;
    value = value * 10 + (text[i] - '0');
  }
  return negative ? -value : value;
}

// A negative number becomes 0 before the cast; cast directly, -1 would turn into the largest
// unsigned value.
uint64_t giftCountFromText(const std::string& text) {
  const int64_t v = giftCountIntegerValue(text);
  return v < 0 ? 0 : static_cast<uint64_t>(v);
}

}  // namespace

// Construction takes two steps because wire() needs shared_from_this(), which works only once a
// shared_ptr owns the panel, so not inside the constructor.
std::shared_ptr<QVPresentGiftView> QVPresentGiftView::initWithFrame(const ui::Rect& frame) {
  auto panel = std::make_shared<QVPresentGiftView>(frame);
  panel->wire();
  return panel;
}

// The panel, the card and the tile all start at alpha 0 and stay unseen until
// showWithGiftItemAnimated() raises them.
QVPresentGiftView::QVPresentGiftView(const ui::Rect& frame) : ui::View(frame) {
  const bool tall = UIDeviceTools::is4InchesScreen();
  const double W = kCardWidth;
  const double H = tall ? 412 : 390;
  setBackgroundColor(ui::Color::clearColor());
  setAlpha(0);

  // Added before the card, so it lies beneath it and gets the taps that fall outside the card.
  dismissFrame_ = std::make_shared<ui::Button>(bounds());
  dismissFrame_->setBackgroundColor(ui::Color::gray(0, 0.8));
  dismissFrame_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
  addSubview(dismissFrame_);

  containerView_ = std::make_shared<ui::View>(ui::Rect{20, baseTop(), W, H});
  UIViewTools::setMiddleX(*containerView_, UIDeviceTools::screenWidth() / 2);
  containerView_->setBackgroundColor(ui::Color::whiteColor());
  containerView_->setAlpha(0);
  addSubview(containerView_);

  closeImageView_ = std::make_shared<ui::ImageView>(ui::Rect{W - 40, 0, 40, 40});
  closeImageView_->setImage(ui::Image::imageNamed("close_button.png"));
  closeImageView_->setContentMode(ui::ContentMode::Center);
  closeImageView_->setUserInteractionEnabled(true);

  giftItemView_ = std::make_shared<QVGiftItemLargeView>();
  giftItemView_->setGiftCountPrefix(std::string("共"));
  UIViewTools::setTop(*giftItemView_, tall ? 42 : 30);
  UIViewTools::setLeft(*giftItemView_, ui::roundSingle((W - QVGiftItemLargeView::kWidth) / 2));
  giftItemView_->setAlpha(0);
  // Kept because a successful dismissal moves the tile out of the card and gives it another frame;
  // the next showing puts it back from here.
  originGiftItemViewRect_ = giftItemView_->frame();

  giftDescriptionLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 135, 0});
  UILabelTheme::setThemeUIType(*giftDescriptionLabel_, "|Root|Gift|GiftDescriptionLabel");
  giftDescriptionLabel_->setNumberOfLines(2);
  // Room for two lines, measured from the label's font, so it has to come after the theme is
  // applied.
  UIViewTools::setHeight(*giftDescriptionLabel_, std::ceil(giftDescriptionLabel_->font()->lineHeight() * 2));
  UIViewTools::setTop(*giftDescriptionLabel_, giftItemView_->frame().maxY() + 10);
  UIViewTools::setLeft(*giftDescriptionLabel_, ui::roundSingle((W - 135) / 2));

  // The lower half is laid out upwards from the card's bottom edge, each row placed from the one
  // below it. With H = 390 the balance starts at 348, the buttons at 348 - 15 - 38 = 295 and the
  // count row at 295 - 30 - 42 = 223; with H = 412 each is 22 lower.
  myBalanceLabel_ = std::make_shared<ui::Label>(ui::Rect{0, H - 20 - 22, W, 22});
  myBalanceLabel_->setTextAlignment(ui::TextAlignment::Center);
  myBalanceLabel_->setFont(UIFontRUXI::ruxiFontMiddle());
  myBalanceLabel_->setTextColor(ui::Color::lightGrayColor());

  chargeButton_ = std::make_shared<ui::Button>(ui::Rect{30, myBalanceLabel_->frame().minY() - 15 - 38, 105, 38});
  UIButtonTheme::setThemeUIType(*chargeButton_, "|Root|Button|DefaultLightButton");
  chargeButton_->setTitle(fnd::localizedString("充值"), ui::ControlState::Normal);
  presentButton_ = std::make_shared<ui::Button>(
      ui::Rect{chargeButton_->frame().maxX() + 15, myBalanceLabel_->frame().minY() - 15 - 38, 105, 38});
  UIButtonTheme::setThemeUIType(*presentButton_, "|Root|Button|DefaultRedButton");
  presentButton_->setTitle(fnd::localizedString("送出礼物"), ui::ControlState::Normal);

  buyCountLabel_ = std::make_shared<ui::Label>(ui::Rect{30, chargeButton_->frame().minY() - 30 - 42, W - 30, 42});
  buyCountLabel_->setFont(UIFontRUXI::ruxiFontLarge());
  buyCountLabel_->setText(fnd::localizedString("礼物数: "));
  buyCountLabel_->setUserInteractionEnabled(true);

  // The field lies over the count label, starting 50 points further right to leave the label's
  // caption visible, and sits half a point lower.
  const ui::Rect countFrame = buyCountLabel_->frame();
  buyCountTextField_ = std::make_shared<ui::TextField>(ui::Rect{
      countFrame.minX() + 50, countFrame.maxY() + 0.5 - countFrame.height(), countFrame.width(), countFrame.height()});
  // Typing is open only from a tap on the keyboard icon until the keyboard has gone; otherwise a
  // count is picked through the label's sheet.
  buyCountTextField_->setEnabled(false);
  buyCountTextField_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  buyCountTextField_->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
  buyCountTextField_->setFont(UIFontRUXI::ruxiFontLarge());
  buyCountTextField_->setTextColor(UIColorTheme::textFiledTextColor());
  buyCountTextField_->setAutocorrectionType(ui::TextAutocorrectionType::No);
  buyCountTextField_->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
  buyCountTextField_->setKeyboardType(ui::KeyboardType::NumberPad);
  buyCountTextField_->setReturnKeyType(ui::ReturnKeyType::Done);
  buyCountTextField_->setText("1");

  buyKeyboardImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 55, 40});
  buyKeyboardImageView_->setImage(ui::Image::imageNamed("keyboard_icon.png"));
  buyKeyboardImageView_->setContentMode(ui::ContentMode::Center);
  buyKeyboardImageView_->setUserInteractionEnabled(true);
  buyKeyboardImageView_->setCenter({W - 30, countFrame.midY()});

  // Frame as computed: not snapped to whole points.
  auto separator = std::make_shared<ui::ImageView>(
      ui::Rect{buyKeyboardImageView_->frame().minX() - 2, buyKeyboardImageView_->frame().minY() + 10, 1, 20});
  UIImageViewTheme::setThemeUIType(*separator, "|Root|TableView|SeperatorLightVImageView");
  auto topLine = std::make_shared<QVLineView>(ui::Rect{30, countFrame.minY(), countFrame.width(), 1});
  auto bottomLine = std::make_shared<QVLineView>(ui::Rect{30, countFrame.maxY(), countFrame.width(), 1});

  for (const ui::ViewRef& v : std::vector<ui::ViewRef>{
           closeImageView_, giftDescriptionLabel_, myBalanceLabel_, buyCountLabel_, buyCountTextField_,
           buyKeyboardImageView_, topLine, bottomLine, separator, giftItemView_, chargeButton_, presentButton_})
    containerView_->addSubview(v);
}

// Runs once per panel, however often it is called: a second pass would attach each action twice
// and send each press twice. Showing calls it too, which covers a panel that was not made through
// initWithFrame(). The panel must already be owned by a shared_ptr.
void QVPresentGiftView::wire() {
  if (wired_) return;
  wired_ = true;
  auto self = std::static_pointer_cast<QVPresentGiftView>(shared_from_this());
  UIViewVyTouch::addTapActionTarget(*dismissFrame_, fnd::guard(this, &QVPresentGiftView::dismissButtonPressed), self,
                                    "dismissButtonPressed:");
  UIViewVyTouch::addTapActionTarget(*closeImageView_, fnd::guard(this, &QVPresentGiftView::closeButtonPressed), self,
                                    "closeButtonPressed:");
  UIViewVyTouch::addTapActionTarget(*buyCountLabel_, fnd::guard(this, &QVPresentGiftView::buyCountLabelPressed), self,
                                    "buyCountLabelPressed:");
  UIViewVyTouch::addTapActionTarget(*buyKeyboardImageView_,
                                    fnd::guard(this, &QVPresentGiftView::keyboardImageViewTapped), self,
                                    "keyboardImageViewTapped:");
  chargeButton_->addTarget(nullptr, "chargeButtonPressed:", fnd::guard(this, &QVPresentGiftView::chargeButtonPressed),
                           ui::ControlEvent::TouchUpInside);
  presentButton_->addTarget(nullptr,
                            "presentButtonPressed:", fnd::guard(this, &QVPresentGiftView::presentButtonPressed),
                            ui::ControlEvent::TouchUpInside);
  buyCountTextField_->setDelegate(self);
  buyCountTextField_->addTarget(nullptr,
                                "textFieldDidChange:", fnd::guard(this, &QVPresentGiftView::textFieldDidChange),
                                ui::ControlEvent::EditingChanged);
  auto tap =
      std::make_shared<ui::TapGestureRecognizer>(self, &QVPresentGiftView::containerViewTapped, "containerViewTapped:");
  // The delegate is what lets gestureRecognizerShouldReceiveTouch() keep this tap away from the
  // buttons on the card.
  tap->setDelegate(self);
  containerView_->addGestureRecognizer(tap);
}

// The card's resting top, used by the layout, by each showing and by both keyboard moves, so the
// card returns to the same place.
double QVPresentGiftView::baseTop() const { return UIDeviceTools::is4InchesScreen() ? 70 : 50; }

// Changes only what is sent and what the price is counted from. The tile keeps its old picture,
// name and price until copyValuesFromGiftItemView(), and the description is read at the next
// showing. A null gift clears the id as well.
void QVPresentGiftView::setGiftItem(const std::shared_ptr<QVGiftItem>& giftItem) {
  giftItem_ = giftItem;
  giftId_ = giftItem ? giftItem->giftId() : std::nullopt;
}

// Showing sets the count back to 1 but does not touch the tile's price, so the price for one piece
// has to come from here before each showing.
void QVPresentGiftView::copyValuesFromGiftItemView(const QVGiftItemLargeView& view) {
  giftItemView_->giftImageView()->setImage(view.giftImageView()->image());
  giftItemView_->setGiftName(view.giftName());
  giftItemView_->setGiftPrice(view.giftPrice());
}

// With a price of 30, a count of 3 shows 90. A count of 0 shows the request for a count when
// askWhenZero is set, and 0 otherwise; a free gift, or no gift at all, shows 0 in either case.
void QVPresentGiftView::showPriceForCount(uint64_t count, bool askWhenZero) {
  const uint64_t price = giftItem_ ? giftItem_->price() : 0;
  if (askWhenZero && price != 0 && count == 0) {
    giftItemView_->setGiftPrice(QVGiftItemLargeView::kPriceAskCount);
  } else {
    giftItemView_->setGiftPrice(static_cast<int64_t>(price * count));
  }
}

// ---- Showing ------------------------------------------------------------------------------

std::vector<float> QVPresentGiftView::dropInValuesWithCenterY(double y) {
  // A damped swing that starts 320 points above y, since the cosine and the power are both 1 at i
  // = 0. It passes y near i = 32, is about 10 points below it at i = 63, and is a third of a point
  // above it at i = 99. The exact y is appended so that the drop ends at the card's real centre.
  std::vector<float> values;
  values.reserve(101);
  for (int i = 0; i < 100; ++i)
    values.push_back(static_cast<float>(y + (-320.0) * std::pow(2.71, -0.055 * i) * std::cos(0.05 * i)));
  values.push_back(static_cast<float>(y));
  return values;
}

void QVPresentGiftView::showWithGiftItemAnimated(bool) {
  wire();
  // Outdates a fall that is still waiting for its end; without this, its delayed call would remove
  // the panel that has just been shown again.
  ++fallGeneration_;
  // A dismissal drops the keyboard observers before the keyboard hides, so keyboardWillHide() may
  // not have closed the field; it is closed here.
  buyCountTextField_->setEnabled(false);
  UIViewTools::setTop(*containerView_, baseTop());
  auto& center = fnd::NotificationCenter::defaultCenter();
  keyboardObservers_.clear();
  keyboardObservers_.push_back(
      center.observe(ui::kKeyboardWillShowNotification, this, &QVPresentGiftView::keyboardWillShow));
  keyboardObservers_.push_back(
      center.observe(ui::kKeyboardWillHideNotification, this, &QVPresentGiftView::keyboardWillHide));
  // The balance is read once per showing, and a change while the panel is up appears at the next
  // one.
  myBalanceLabel_->setText(
      fnd::format(fnd::localizedString("我的Ru币: %@"),
                  NSStringRUXI::stringWithRXBalanceCount(WSQVAccountItem::getInstance()->balance())));
  // The flight and the shrink are added with removedOnCompletion off, so they are cleared here
  // before the tile goes back to its place.
  giftItemView_->layer().removeAllAnimations();
  giftItemView_->setTransform(ui::AffineTransform::identity());
  // The saved frame is in the card's coordinates, and the tile may still belong to the panel after
  // a flight, so it is added to the card again.
  giftItemView_->setFrame(originGiftItemViewRect_);
  containerView_->addSubview(giftItemView_);
  giftCount_ = 1;
  buyCountTextField_->setText("1");
  giftDescriptionLabel_->setText(giftItem_ ? giftItem_->detail().value_or("") : "");
  containerView_->setAlpha(1);
  giftItemView_->setAlpha(1);

  const double y = containerView_->center().y;
  ui::LayerAnimation drop;
  drop.keyPath = "position.y";
  drop.duration = 0.6;
  drop.calculationMode = "easeInEaseOut";
  for (float v : dropInValuesWithCenterY(y)) drop.values.push_back(v);
  // The fall uses the same key, so drop and fall stand for one slot on the card's layer, as do the
  // swing and the turn.
  containerView_->layer().addAnimation(kGiftPanelPositionKey, std::move(drop));
  ui::LayerAnimation swing;
  swing.keyPath = "transform.rotation.z";
  swing.fromValue = 0.02;
  swing.toValue = 0;
  swing.duration = 0.4;
  containerView_->layer().addAnimation(kGiftPanelRotationKey, std::move(swing));
  ui::LayerAnimation fade;
  fade.keyPath = "opacity";
  fade.fromValue = 0;
  fade.toValue = 1;
  fade.duration = 0.2;
  fade.removedOnCompletion = false;
  dismissFrame_->layer().addAnimation(kGiftPanelAlphaKey, std::move(fade));
  setAlpha(1);
}

// ---- Dismissing ---------------------------------------------------------------------------

std::optional<std::array<float, 3>> QVPresentGiftView::calcParabolaWithXsYs(const std::array<double, 3>& xs,
                                                                            const std::array<double, 3>& ys) {
  const double x1 = xs[0], x2 = xs[1], x3 = xs[2];
  const double y1 = ys[0], y2 = ys[1], y3 = ys[2];
  // This product is zero exactly when two of the x values are equal; no parabola passes through
  // such points, and the division below would fail. For (160, 200), (170, 60) and (190, 100) it is
  // -6000, which gives a = 0.533, b = -190 and c = 16946.67.
  const double denom = (x1 - x2) * (x1 - x3) * (x2 - x3);
  if (denom == 0) return std::nullopt;
  const double a = (x3 * (y2 - y1) + x2 * (y1 - y3) + x1 * (y3 - y2)) / denom;
  const double b = (x3 * x3 * (y1 - y2) + x2 * x2 * (y3 - y1) + x1 * x1 * (y2 - y3)) / denom;
  const double c = (x2 * x3 * (x2 - x3) * y1 + x3 * x1 * (x3 - x1) * y2 + x1 * x2 * (x1 - x2) * y3) / denom;
  return std::array<float, 3>{static_cast<float>(a), static_cast<float>(b), static_cast<float>(c)};
}

std::vector<ui::Point> QVPresentGiftView::flightPathFromCenter(ui::Point center) {
  // Whole coordinates make the loop below step through whole x values.
  const double cx = std::trunc(center.x);
  const double cy = std::trunc(center.y);
  std::vector<ui::Point> path{center};
  // The curve is fixed by the start and by the points (170, 60) and (190, 100). From (160, 200) it
  // climbs to about y = 25 near x = 178 and comes down to about 88 at x = 189, giving 31 points
  // with the start. A start at x = 170 or 190 has no curve, and one beyond 189 never enters the
  // loop; the path then holds the start alone.
  auto abc = calcParabolaWithXsYs({cx, 170, 190}, {cy, 60, 100});
  if (!abc) return path;
  const auto [a, b, c] = *abc;
  for (double x = cx; x <= kGiftFlightEndX; x += 1) {
    const float fx = static_cast<float>(x);
    const float y = a * fx * fx + b * fx + c;
    path.push_back({std::round(x), ui::roundSingle(y)});
  }
  return path;
}

void QVPresentGiftView::dismissSucceedSuccessBlockFailureBlockAnimated(bool succeed, Block successBlock,
                                                                       Block failureBlock, bool animated) {
  // The blocks are stored before the branch because dimiss() takes them from the members. Without
  // animation they run before this call returns.
  failureBlock_ = std::move(failureBlock);
  succeedBlock_ = std::move(successBlock);
  if (!animated) {
    dimiss();
    return;
  }
  // Keeps further taps from starting a second dismissal during the fall; fallDidStop() and
  // dimiss() both turn touches on again.
  setUserInteractionEnabled(false);
  const double y = containerView_->center().y;
  ui::LayerAnimation fall;
  fall.keyPath = "position.y";
  fall.fromValue = y;
  fall.toValue = y + UIDeviceTools::screenHeight();
  fall.duration = kGiftPanelFallDuration;
  fall.removedOnCompletion = false;
  containerView_->layer().addAnimation(kGiftPanelPositionKey, std::move(fall));
  // The fall's end, as its animation delegate would hear it; a later showing
  // or removal makes this one unfinished.
  const uint64_t generation = ++fallGeneration_;
  fnd::RunLoop::main().performAfterDelay(this, kGiftPanelFallDuration,
                                         fnd::guard(this, [generation](QVPresentGiftView& self) {
                                           // If the fall took number 5 and a new showing raised
                                           // the counter to 6, 5 == 6 is false, so only the
                                           // touches come back and the panel stays.
                                           self.fallDidStop(generation == self.fallGeneration_);
                                         }));
  ui::LayerAnimation turn;
  turn.keyPath = "transform.rotation.z";
  turn.fromValue = 0;
  turn.toValue = 0.04;
  turn.duration = kGiftPanelFallDuration;
  containerView_->layer().addAnimation(kGiftPanelRotationKey, std::move(turn));
  ui::LayerAnimation fade;
  fade.keyPath = "opacity";
  fade.fromValue = 1;
  fade.toValue = 0;
  fade.duration = 0.2;
  fade.removedOnCompletion = false;
  dismissFrame_->layer().addAnimation(kGiftPanelAlphaKey, std::move(fade));
  // Cleared before the early return, so a dismissal without success leaves no path from an earlier
  // flight.
  flightPath_.clear();
  if (!succeed) return;

  // The flight: the tile leaves the card for the panel, then rises along the
  // parabola to the top right while it shrinks.
  giftItemView_->removeFromSuperview();
  // The frame is now in the panel's coordinates, centred with its top at 140. Left in the card,
  // the tile would fall along with it.
  giftItemView_->setFrame({(bounds().width() - giftItemView_->frame().width()) / 2, 140, giftItemView_->frame().width(),
                           giftItemView_->frame().height()});
  addSubview(giftItemView_);
  flightPath_ = flightPathFromCenter(giftItemView_->center());
  // A path with only its start means there was no curve to follow, for instance on a panel 390
  // wide, where the centre is 195. The tile then just shrinks in place.
  if (flightPath_.size() > 1) {
    ui::LayerAnimation flight;
    flight.keyPath = "position";
    flight.calculationMode = "linear";
    flight.duration = kGiftPanelFallDuration;
    flight.removedOnCompletion = false;
    giftItemView_->layer().addAnimation(kGiftPanelPathKey, std::move(flight));
  } else {
    flightPath_.clear();
  }
  ui::LayerAnimation shrink;
  shrink.keyPath = "transform.scale";
  shrink.fromValue = 1;
  shrink.toValue = 0.1;
  shrink.duration = kGiftPanelFallDuration;
  shrink.removedOnCompletion = false;
  giftItemView_->layer().addAnimation(kGiftPanelScaleKey, std::move(shrink));
}

// Touches are restored even for an outdated fall, but only the current one takes the panel away.
void QVPresentGiftView::fallDidStop(bool finished) {
  setUserInteractionEnabled(true);
  if (finished) dimiss();
}

// Does nothing for a panel without a superview, so a repeated call cannot run the blocks twice.
// With runBlocks false the panel still goes, and the stored blocks are dropped without being run.
void QVPresentGiftView::dimiss(bool runBlocks) {
  if (!superview()) return;
  // Holds the panel for the rest of the method, as leaving the superview may release the last
  // other reference to it.
  auto self = shared_from_this();
  ++fallGeneration_;
  // Released before the field gives up the keyboard, so the hiding keyboard does not animate a
  // card that is being removed.
  keyboardObservers_.clear();
  if (buyCountTextField_->isEditing()) buyCountTextField_->resignFirstResponder();
  giftItemView_->setAlpha(0);
  giftItemView_->layer().removeAllAnimations();
  giftItemView_->removeFromSuperview();
  containerView_->setAlpha(0);
  setUserInteractionEnabled(true);
  removeFromSuperview();
  // Taken out and cleared before either runs, so a block may show or dismiss the panel again
  // without its new blocks being overwritten afterwards.
  Block success = std::move(succeedBlock_);
  Block failure = std::move(failureBlock_);
  succeedBlock_ = nullptr;
  failureBlock_ = nullptr;
  if (!runBlocks) return;
  // At most one block runs: the success block whenever it is set, otherwise the failure block. The
  // succeed flag of the dismissal decides only the flight, so a caller that wants the failure
  // block must leave the success block empty.
  if (success) {
    success();
  } else if (failure) {
    failure();
  }
}

// ---- Taps ---------------------------------------------------------------------------------

void QVPresentGiftView::presentButtonPressed(const fnd::ObjectRef&) {
  // A count of zero never reaches the delegate; the tile asks for a count instead. Otherwise the
  // total is worked out here, 3 pieces at 30 giving 90, and the panel stays up until it is told to
  // go.
  if (giftCountIntegerValue(buyCountTextField_->text()) == 0) {
    giftItemView_->setGiftPrice(QVGiftItemLargeView::kPriceAskCount);
    return;
  }
  const uint64_t price = giftItem_ ? giftItem_->price() : 0;
  if (auto d = delegate())
    d->presentGiftViewPresentButtonPressedWithGiftItemGiftCountTotalPrice(giftItem_, giftCount_, giftCount_ * price);
}

void QVPresentGiftView::chargeButtonPressed(const fnd::ObjectRef&) {
  if (auto d = delegate()) d->presentGiftViewChargeButtonPressed();
}

void QVPresentGiftView::closeButtonPressed(const fnd::ObjectRef&) {
  if (auto d = delegate()) d->presentGiftViewCloseButtonPressed();
}

void QVPresentGiftView::dismissButtonPressed(const fnd::ObjectRef&) {
  // With the keyboard up, the first tap outside the card only ends typing; the next one dismisses
  // the panel.
  if (buyCountTextField_->isEditing()) {
    buyCountTextField_->resignFirstResponder();
    return;
  }
  dismissSucceedSuccessBlockFailureBlockAnimated(
      false, [] {}, [] {}, true);
}

// A chosen row comes back as its text and goes through giftCountFromText(), so each row must be a
// plain number.
const std::vector<std::string>& QVPresentGiftView::countPickerRows() {
  static const std::vector<std::string> rows = {"1",  "2",  "3",  "4",  "5",  "6",   "7",  "8",  "9",
                                                "10", "11", "12", "13", "14", "15",  "16", "17", "18",
                                                "19", "20", "25", "40", "58", "100", "200"};
  return rows;
}

void QVPresentGiftView::buyCountLabelPressed(const fnd::ObjectRef&) {
  auto sheet = std::make_shared<ui::PickerSheet>(
      fnd::localizedString("礼物数"), countPickerRows(), 0,
      fnd::guard(this,
                 [](QVPresentGiftView& self, long, const std::string& value) {
                   // Count, field and price are set together here, as textFieldDidChange() does
                   // only for typing.
                   self.giftCount_ = giftCountFromText(value);
                   self.buyCountTextField_->setText(fnd::format("%lu", static_cast<unsigned long>(self.giftCount_)));
                   self.showPriceForCount(self.giftCount_, false);
                 }),
      [] {});
  // The sheet goes over the whole window; the panel itself is the fallback while it is in none.
  if (window())
    sheet->showInView(*window());
  else
    sheet->showInView(*this);
}

void QVPresentGiftView::keyboardImageViewTapped(const fnd::ObjectRef&) {
  if (buyCountTextField_->isEditing()) {
    buyCountTextField_->resignFirstResponder();
    return;
  }
  // Must come first, since a disabled text field cannot take the keyboard.
  buyCountTextField_->setEnabled(true);
  buyCountTextField_->becomeFirstResponder();
}

void QVPresentGiftView::containerViewTapped(const fnd::ObjectRef&) {
  if (buyCountTextField_->isEditing()) buyCountTextField_->resignFirstResponder();
}

// Climbs from the touched view through its superviews, because a touch may land on a view inside a
// button. The dimmed background is a button too, but it is the card's sibling and so not on the
// way up.
bool QVPresentGiftView::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, ui::Touch& touch) {
  // A tap on a button is the button's.
  for (ui::ViewRef v = touch.view(); v; v = v->superview())
    if (std::dynamic_pointer_cast<ui::Button>(v)) return false;
  return true;
}

// ---- Typing -------------------------------------------------------------------------------

bool QVPresentGiftView::textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                                               const std::string& replacement) {
  // Lengths are in UTF-16 units to match the range. Replacing one character of "12" with "34"
  // gives 2 - 1 + 2 = 3. The min() keeps a range longer than the text from wrapping the unsigned
  // subtraction.
  const size_t length = fnd::utf16Length(field.text());
  const size_t after = length - std::min(range.length, length) + fnd::utf16Length(replacement);
  if (after > static_cast<size_t>(kMaxCountDigits)) return false;
  // A count cannot begin with something that reads as 0: "0" or a letter put into the empty field
  // becomes "1". The edit is refused, so count and price are set here by hand.
  if (giftCountIntegerValue(replacement) == 0 && field.text().empty()) {
    field.setText("1");
    giftCount_ = 1;
    showPriceForCount(1, false);
    return false;
  }
  return true;
}

// Emptying the field makes the count 0 for the moment, and the tile asks for a count instead of
// showing a price of 0.
void QVPresentGiftView::textFieldDidChange(const fnd::ObjectRef&) {
  giftCount_ = giftCountFromText(buyCountTextField_->text());
  showPriceForCount(giftCount_, true);
}

void QVPresentGiftView::textFieldDidEndEditing(ui::TextField& field) {
  // Only an empty field falls back to 1. A "0" left by deleting the 1 of "10" stays, and
  // presentButtonPressed() stops it.
  if (field.text().empty()) field.setText("1");
  giftCount_ = giftCountFromText(field.text());
  showPriceForCount(giftCount_, false);
}

// ---- Keyboard -----------------------------------------------------------------------------

void QVPresentGiftView::keyboardWillShow(const fnd::Notification& n) {
  // Keyboard notifications reach the whole app, so one that arrives while the panel is off screen
  // is ignored.
  if (!window() || !superview()) return;
  const double duration = n.userInfo[ui::kKeyboardAnimationDurationUserInfoKey].doubleValue();
  const double k = ui::Keyboard::frameFromUserInfo(n.userInfo, ui::kKeyboardFrameBeginUserInfoKey).height();
  const double b = containerView_->frame().maxY();
  // The gap under the card counts towards the keyboard's height, and 5 points are left between the
  // two; the sum takes the card to be at baseTop(). On a screen 568 high, with the card from 70 to
  // 482 and a keyboard of 216, the top becomes 70 - 216 + 86 - 5 = -65. The card then ends at 347,
  // just above the keyboard's edge at 352.
  const double top = baseTop() - k + (UIDeviceTools::screenHeight() - b) - 5;
  auto card = containerView_;
  ui::View::animate(duration, [card, top] { UIViewTools::setTop(*card, top); });
}

void QVPresentGiftView::keyboardWillHide(const fnd::Notification& n) {
  if (!window() || !superview()) return;
  const double duration = n.userInfo[ui::kKeyboardAnimationDurationUserInfoKey].doubleValue();
  auto card = containerView_;
  const double top = baseTop();
  // The field is closed only once the card is back in place, so the next typing has to start from
  // the keyboard icon again.
  ui::View::animate(
      duration, [card, top] { UIViewTools::setTop(*card, top); },
      fnd::guard(this, [](QVPresentGiftView& self, bool) { self.buyCountTextField_->setEnabled(false); }));
}
