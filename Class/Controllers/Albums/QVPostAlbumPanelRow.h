// The geometry the side panel's three rows share (and the album tiles of the
// lists): W the screen width, s = (W/2 - 30) x 0.9 the side of a row's square
// content at (15, 15), and over it the frame image "album_cover", (W/2 - 30)
// wide and s high.
#pragma once

#include <memory>

#include "Platform/UI/Geometry.h"

namespace ui {
class ImageView;
class View;
}  // namespace ui

namespace albumpanelrow {

double screenWidth();
double contentSide();
ui::Rect contentFrame(double origin);
ui::Rect coverFrame(double origin);
// The frame image view at coverFrame(origin).
std::shared_ptr<ui::ImageView> makeCoverFrame(double origin);
// The create face: the plus sign 10 points above the middle and "创建个人专辑"
// under it, on white 0.969.
std::shared_ptr<ui::View> makeCreateFace(const ui::Rect& frame);

}  // namespace albumpanelrow
