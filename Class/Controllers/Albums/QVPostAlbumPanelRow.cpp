/*
 * Shared measures and view builders for album artwork, all derived from the screen width so that
 * cover, frame and create tile keep matching sizes.
 */
#include "Class/Controllers/Albums/QVPostAlbumPanelRow.h"

#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

namespace albumpanelrow {

double screenWidth() { return UIDeviceTools::screenWidth(); }

// Side of the square cover: at a screen width of 320, (160 - 30) * 0.9 = 117.
double contentSide() { return (screenWidth() / 2 - 30) * 0.9; }

ui::Rect contentFrame(double origin) { return {origin, origin, contentSide(), contentSide()}; }

// As high as the cover but wider, 130 by 117 at a width of 320, so from the same origin the frame
// image reaches 13 points past the cover's right edge.
ui::Rect coverFrame(double origin) {
  const double w = screenWidth() / 2 - 30;
  return {origin, origin, w, w * 0.9};
}

std::shared_ptr<ui::ImageView> makeCoverFrame(double origin) {
  auto frame = std::make_shared<ui::ImageView>(coverFrame(origin));
  frame->setImage(ui::Image::imageNamed("album_cover"));
  frame->setUserInteractionEnabled(false);
  return frame;
}

std::shared_ptr<ui::View> makeCreateFace(const ui::Rect& frame) {
  auto face = std::make_shared<ui::View>(frame);
  face->setBackgroundColor(ui::Color::gray(0.969, 1));
  auto plus = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 20, 20});
  plus->setImage(ui::Image::imageNamed("album_creat_plus"));
  // Placed by the face's size, not its origin, since subviews use the face's own coordinates. At a
  // height of 117 the plus spans 38.5 to 58.5 and the label below starts at 63.5.
  plus->setCenter({frame.width() / 2, frame.height() / 2 - 10});
  face->addSubview(plus);
  auto label = std::make_shared<ui::Label>(ui::Rect{0, plus->frame().maxY() + 5, frame.width(), 20});
  label->setFont(ui::Font::systemFont(16));
  label->setTextColor(ui::Color::gray(0.796, 1));
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setBackgroundColor(ui::Color::clearColor());
  label->setText("创建个人专辑");
  face->addSubview(label);
  return face;
}

}  // namespace albumpanelrow
