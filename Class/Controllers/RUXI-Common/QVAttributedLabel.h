// QVAttributedLabel: the caption label of posts, channels and messages: an
// attributed label with links in the brand red (dark grey while pressed),
// themed as the feed caption, text centred vertically; it never shows a
// highlighted state (inside a selected row it keeps its colours).
#pragma once

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/AttributedLabel.h"

class QVAttributedLabel : public ui::AttributedLabel {
 public:
  explicit QVAttributedLabel(const ui::Rect& frame = {});
  void setHighlighted(bool h) override;
  RUXI_CLASS(QVAttributedLabel, ui::AttributedLabel)
};
