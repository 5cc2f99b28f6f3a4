/*
 * Sets up a label with links in its constructor, the theme first and the link colours after it.
 * Each attribute set is read, changed in its foreground colour alone and written back, which keeps
 * the label's other link attributes.
 */
#include "Class/Controllers/RUXI-Common/QVAttributedLabel.h"

#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVAttributedLabel::QVAttributedLabel(const ui::Rect& frame) : ui::AttributedLabel(frame) {
  UILabelTheme::setThemeUIType(*this, "|Root|Feeds|PostFeedCaptionLabel");
  ui::TextAttributes link = linkAttributes();
  link.foregroundColor = UIColorRUXI::ruxiRedColor();
  setLinkAttributes(link);
  ui::TextAttributes active = activeLinkAttributes();
  active.foregroundColor = ui::Color::darkGrayColor();
  setActiveLinkAttributes(active);
  setVerticalAlignment(ui::AttributedLabelVerticalAlignment::Center);
}

void QVAttributedLabel::setHighlighted(bool) { ui::AttributedLabel::setHighlighted(false); }
