// QVCharactersView: a row (or several rows) of short words shown as themed
// buttons measured from their titles, with thin vertical lines between them,
// reporting which word was tapped. The buttons and lines are made once
// (setMaxCount) and reused: every setValuesWithCharacters hides them all and
// shows what the new words need. Buttons and lines are kept in their own lists
// (no limit on the number of words).
#pragma once

#include <memory>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

class QVUICharacter;
class QVCharacterButton;
class QVCharactersView;
namespace ui {
class ImageView;
}

class QVCharactersViewDelegate {
 public:
  virtual ~QVCharactersViewDelegate() = default;
  virtual bool respondsToButtonDidPressed() const { return true; }
  virtual void charactersViewButtonDidPressedWithIndex(QVCharactersView& view, long index) {}
};

class QVCharactersView : public ui::View {
 public:
  using Row = std::vector<std::shared_ptr<QVUICharacter>>;

  QVCharactersView(const ui::Rect& frame, unsigned long charactersCount);

  unsigned long maxCount() const { return maxCount_; }
  // Makes the buttons (and lines, while showSeperationLine) up to the count.
  void setMaxCount(unsigned long count);
  // One row of words; the view's width becomes the row's.
  void setValuesWithCharacters(const Row& characters);
  // Several rows sharing the height; word indices run on across rows; the
  // width becomes the widest row's.
  void setValuesWithCharacterRows(const std::vector<Row>& rows);
  // Places one row's words at topOffset and answers its width.
  double adjustWithOnelineCharacters(const Row& characters);

  std::shared_ptr<QVCharacterButton> buttonWithIndex(long index) const;
  // The line before word `index` (from 1), painted grey first when asked.
  std::shared_ptr<ui::ImageView> lineImageViewWithIndex(long index);
  void setAllLineImageViewGray();
  const std::vector<std::shared_ptr<ui::ImageView>>& lineViewArray() const { return lineViewArray_; }
  void buttonPressed(QVCharacterButton& button);

  std::shared_ptr<QVCharactersViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QVCharactersViewDelegate>& d) { delegate_ = d; }
  bool alignmentCenter = false;
  bool alignmentLeft = false;
  bool firstItemAlignmentLeft = false;
  bool showSeperationLine = false;
  bool seperationLineColorIsGray = false;
  double lineHeight = 0;
  double oneLineHeight = 0;
  double topMargin = 0;
  double topOffset = 0;
  unsigned long tagOffset = 0;

  RUXI_CLASS(QVCharactersView, ui::View)

 private:
  void hideAll();
  void paintGray(ui::ImageView& line) const;
  unsigned long maxCount_ = 0;
  std::vector<std::shared_ptr<QVCharacterButton>> buttons_;
  std::vector<std::shared_ptr<ui::ImageView>> lineViewArray_;  // line i before word i, from word 1
  std::weak_ptr<QVCharactersViewDelegate> delegate_;
};
