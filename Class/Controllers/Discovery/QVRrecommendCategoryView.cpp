/*
 * Draws a category tile as stacked subviews: picture, veil, title, then check button. A tap only
 * reaches the delegate, and setSelected alone changes the state, the veil and the button's image.
 * Both setSelected and layoutSubviews place the button, so it stays at the right edge after a
 * change of image or size.
 */
#include "Class/Controllers/Discovery/QVRrecommendCategoryView.h"

#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

QVRrecommendCategoryView::QVRrecommendCategoryView(const ui::Rect& frame) : ui::View(frame) { makeSubviews(); }

QVRrecommendCategoryView::~QVRrecommendCategoryView() = default;

void QVRrecommendCategoryView::makeSubviews() {
  const ui::Rect whole{0, 0, bounds().width(), bounds().height()};
  // The picture stays while a new address loads.
  imageView_ = std::make_shared<QVTImageView>(whole);
  imageView_->setNeedReset(false);
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  imageView_->setClipsToBounds(true);
  addSubview(imageView_);

  // Added after the picture and before the title and button, so it darkens only the picture.
  maskView_ = std::make_shared<ui::ImageView>(whole);
  maskView_->setBackgroundColor(ui::Color::blackColor());
  maskView_->setAlpha(kMaskAlpha);
  addSubview(maskView_);

  titlelabel_ = std::make_shared<ui::Label>(ui::Rect{kInset, kInset, whole.width() - 2 * kInset, kTitleHeight});
  titlelabel_->setTextColor(ui::Color::whiteColor());
  titlelabel_->setFont(ui::Font::boldSystemFont(17));
  titlelabel_->setBackgroundColor(ui::Color::clearColor());
  addSubview(titlelabel_);

  // Starts with an empty frame; setSelected sizes it from its image.
  selectButton_ = std::make_shared<ui::Button>(ui::Rect{});
  selectButton_->addTarget(
      nullptr, "selectButtonPressed:", [this](const fnd::ObjectRef& sender) { selectButtonPressed(sender); },
      ui::ControlEvent::TouchUpInside);
  addSubview(selectButton_);
  // Must come last, as it uses the veil, the title's frame and the button made above.
  setSelected(false);
}

void QVRrecommendCategoryView::layoutSubviews() {
  const ui::Rect whole{0, 0, bounds().width(), bounds().height()};
  imageView_->setFrame(whole);
  maskView_->setFrame(whole);
  titlelabel_->setFrame({kInset, kInset, whole.width() - 2 * kInset, kTitleHeight});
  ui::Rect button = selectButton_->frame();
  // Keeps the button's size and moves it: a 160 wide tile with a 24 wide button gives x = 160 - 8
  // - 24 = 128.
  button.origin = {whole.width() - kInset - button.width(), titlelabel_->frame().y()};
  selectButton_->setFrame(button);
}

void QVRrecommendCategoryView::updateWithTitle(const std::optional<std::string>& title) {
  titlelabel_->setText(title.value_or(""));
}

void QVRrecommendCategoryView::loadImageWithURLLocal(const std::optional<std::string>& url, bool local) {
  if (local) {
    imageView_->loadLocalImageWithImageUrl(url);
  } else {
    imageView_->loadImageWithImageUrl(url);
  }
}

void QVRrecommendCategoryView::setSelected(bool selected) {
  selected_ = selected;
  maskView_->setHidden(selected);
  auto image = ui::Image::imageNamed(selected ? kSelectedImage : kUnselectedImage);
  selectButton_->setImage(image, ui::ControlState::Normal);
  // A missing image gives a zero-sized button, which cannot be tapped.
  ui::Rect button{0, 0, image ? image->size().width : 0, image ? image->size().height : 0};
  button.origin = {bounds().width() - kInset - button.width(), titlelabel_->frame().y()};
  selectButton_->setFrame(button);
}

void QVRrecommendCategoryView::selectButtonPressed(const fnd::ObjectRef&) {
  // The delegate is held weakly; once it is gone, a tap does nothing.
  if (auto d = delegate()) d->qvRrecommendCategoryViewDidSelect(*this);
}
