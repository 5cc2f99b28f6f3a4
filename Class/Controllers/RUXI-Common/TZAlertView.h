// TZAlertView: the one reusable toast view: a dark rounded box with a white
// bold message, an image, or both, sized to its content.
#pragma once

#include <string>

#include "Platform/UI/Image.h"
#include "Platform/UI/View.h"
#include "Platform/Foundation/ClassRegistry.h"

class TZAlertView : public ui::View {
 public:
  TZAlertView();
  ~TZAlertView() override;

  const std::string& text() const { return text_; }
  const ui::ImageRef& image() const { return image_; }
  const ui::Rect& messageRect() const { return messageRect_; }

  void setMessageText(const std::string& text);
  void setImage(ui::ImageRef image);
  // Sizes the view to the text (bold 17 points within 200 x 200) and the image.
  void adjust();

  void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
  RUXI_CLASS(TZAlertView, ui::View)

 private:
  std::string text_;
  ui::ImageRef image_;
  ui::Rect messageRect_;
};
