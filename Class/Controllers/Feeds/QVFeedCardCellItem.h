// QVFeedCardCellItem: the row of a server-given card among the followed
// timeline's posts (its raw object a QVFeedCardItem): a square picture as wide
// as the screen, the card's text and a centred button label. Setting a card
// measures the text (the caption style, the screen width less 30) and the
// button label (its text + 20); the row is then screen width + 15 + text + 15
// + 55 high, 320 before a card is set. The whole row is the target: selecting
// it opens the card's go-to target (the timeline does that).
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVFeedCardCellItem : public QVDefaultCellItem {
 public:
  static constexpr double kDefaultHeight = 320;
  static constexpr double kTextMargin = 15;
  static constexpr double kBottomHeight = 55;
  static constexpr double kButtonPadding = 20;

  QVFeedCardCellItem();
  RUXI_CLASS(QVFeedCardCellItem, QVDefaultCellItem)

  // A QVFeedCardItem computes the sizes; any other object is only kept.
  void setRawObject(const fnd::Value& object) override;

  double textHeight() const { return textHeight_; }
  double buttonWidth() const { return buttonWidth_; }

 private:
  double textHeight_ = 0;
  double buttonWidth_ = 0;
};
