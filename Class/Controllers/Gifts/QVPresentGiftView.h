// QVPresentGiftView: the panel in which the user picks how many of one gift to
// send: a dimmed background over the whole window and a white card with the
// gift tile, its description, the count (picked from a list or typed, at most
// four digits), the coin balance, "充值" and "送出礼物". It drops in with a
// damped swing and leaves by falling off the screen; a succeeded dismissal
// also flies the tile along a parabola towards the top right while it shrinks.
// The panel sends nothing itself: its delegate decides and dismisses it.
//
// The blocks of a dismissal run once, when the panel has gone, and are then
// forgotten; a removal without blocks (the owner leaving for the background)
// runs none. When the three x values of the flight's parabola are not distinct
// (the tile's centre at x 170 or 190) the tile only shrinks in place.
//
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/View.h"

class QVGiftItem;
class QVGiftItemLargeView;
class QVPresentGiftViewDelegate;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class QVPresentGiftView : public ui::View, public ui::TextFieldDelegate, public ui::GestureRecognizerDelegate {
 public:
  static constexpr double kCardWidth = 275;
  static constexpr int kMaxCountDigits = 4;
  using Block = std::function<void()>;

  // The panel over the given bounds (the window's), invisible and in no window.
  static std::shared_ptr<QVPresentGiftView> initWithFrame(const ui::Rect& frame);
  explicit QVPresentGiftView(const ui::Rect& frame);
  RUXI_CLASS(QVPresentGiftView, ui::View)

  const std::shared_ptr<QVGiftItem>& giftItem() const { return giftItem_; }
  // Stores the gift and its id.
  void setGiftItem(const std::shared_ptr<QVGiftItem>& giftItem);
  const std::optional<std::string>& giftId() const { return giftId_; }
  uint64_t giftCount() const { return giftCount_; }
  std::shared_ptr<QVPresentGiftViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVPresentGiftViewDelegate>& d) { delegate_ = d; }

  // Copies the picture, name and price of a tile of the list into the panel's tile.
  void copyValuesFromGiftItemView(const QVGiftItemLargeView& view);
  // Shows the panel (the owner has added it to the window): count 1, the
  // balance, the description, the drop-in.
  void showWithGiftItemAnimated(bool animated);
  // Closes the panel: the card falls (0.4 s) and, when succeeded, the tile
  // flies; then the panel goes and the success block runs if there is one,
  // else the failure block. Not animated: it goes at once.
  void dismissSucceedSuccessBlockFailureBlockAnimated(bool succeed, Block successBlock, Block failureBlock,
                                                      bool animated);
  // Removes the panel at once and runs the stored block of the dismissal under
  // way (once); with runBlocks NO it forgets them unrun.
  void dimiss(bool runBlocks = true);

  // ---- Taps -----------------------------------------------------------------------------
  void presentButtonPressed(const fnd::ObjectRef& sender);
  void chargeButtonPressed(const fnd::ObjectRef& sender);
  void closeButtonPressed(const fnd::ObjectRef& sender);
  void dismissButtonPressed(const fnd::ObjectRef& sender);
  void buyCountLabelPressed(const fnd::ObjectRef& sender);
  void keyboardImageViewTapped(const fnd::ObjectRef& sender);
  void containerViewTapped(const fnd::ObjectRef& sender);
  void textFieldDidChange(const fnd::ObjectRef& sender);

  // ---- Text field and tap recogniser delegates ------------------------------------------
  bool textFieldShouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                              const std::string& replacement) override;
  void textFieldDidEndEditing(ui::TextField& field) override;
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& g, ui::Touch& touch) override;

  // ---- Keyboard -------------------------------------------------------------------------
  void keyboardWillShow(const fnd::Notification& n);
  void keyboardWillHide(const fnd::Notification& n);

  // ---- Numbers of the animations --------------------------------------------------------
  // The 101 single-precision values of the drop-in around centre y.
  static std::vector<float> dropInValuesWithCenterY(double y);
  // The coefficients a, b, c of y = a x^2 + b x + c through three points (nil
  // when two x values are equal).
  static std::optional<std::array<float, 3>> calcParabolaWithXsYs(const std::array<double, 3>& xs,
                                                                  const std::array<double, 3>& ys);
  // The flight's points from the tile's centre (cx, cy), both truncated: the
  // start, then (x, a x^2 + b x + c) snapped to whole points for every whole x
  // from cx up to 189; the start alone when the parabola does not exist.
  static std::vector<ui::Point> flightPathFromCenter(ui::Point center);
  // The picker's rows.
  static const std::vector<std::string>& countPickerRows();

  // ---- Views ----------------------------------------------------------------------------
  const std::shared_ptr<ui::Button>& dismissFrame() const { return dismissFrame_; }
  const std::shared_ptr<ui::View>& containerView() const { return containerView_; }
  const std::shared_ptr<ui::ImageView>& closeImageView() const { return closeImageView_; }
  const std::shared_ptr<QVGiftItemLargeView>& giftItemView() const { return giftItemView_; }
  const std::shared_ptr<ui::Label>& giftDescriptionLabel() const { return giftDescriptionLabel_; }
  const std::shared_ptr<ui::Label>& buyCountLabel() const { return buyCountLabel_; }
  const std::shared_ptr<ui::TextField>& buyCountTextField() const { return buyCountTextField_; }
  const std::shared_ptr<ui::ImageView>& buyKeyboardImageView() const { return buyKeyboardImageView_; }
  const std::shared_ptr<ui::Label>& myBalanceLabel() const { return myBalanceLabel_; }
  const std::shared_ptr<ui::Button>& chargeButton() const { return chargeButton_; }
  const std::shared_ptr<ui::Button>& presentButton() const { return presentButton_; }
  const ui::Rect& originGiftItemViewRect() const { return originGiftItemViewRect_; }
  // The points of the last flight (none when the tile only shrank).
  const std::vector<ui::Point>& flightPath() const { return flightPath_; }

 private:
  void wire();
  double baseTop() const;
  // The tile's price text for a count: -1 for a priced gift and count 0, else price x count.
  void showPriceForCount(uint64_t count, bool askWhenZero);
  void fallDidStop(bool finished);
  std::shared_ptr<QVGiftItem> giftItem_;
  std::optional<std::string> giftId_;
  uint64_t giftCount_ = 1;
  std::weak_ptr<QVPresentGiftViewDelegate> delegate_;
  std::shared_ptr<ui::Button> dismissFrame_;
  std::shared_ptr<ui::View> containerView_;
  std::shared_ptr<ui::ImageView> closeImageView_;
  std::shared_ptr<QVGiftItemLargeView> giftItemView_;
  std::shared_ptr<ui::Label> giftDescriptionLabel_;
  std::shared_ptr<ui::Label> buyCountLabel_;
  std::shared_ptr<ui::TextField> buyCountTextField_;
  std::shared_ptr<ui::ImageView> buyKeyboardImageView_;
  std::shared_ptr<ui::Label> myBalanceLabel_;
  std::shared_ptr<ui::Button> chargeButton_;
  std::shared_ptr<ui::Button> presentButton_;
  ui::Rect originGiftItemViewRect_;
  Block succeedBlock_;
  Block failureBlock_;
  std::vector<fnd::NotificationCenter::Token> keyboardObservers_;
  std::vector<ui::Point> flightPath_;
  uint64_t fallGeneration_ = 0;
  bool wired_ = false;
};
