/*
 * Draws the keyboard panel and turns taps into typing. Traits and bounds are worked into keys_, a
 * list of frames with label, text and action, which both drawing and hit testing read, so a key is
 * tapped where it is seen. The list is rebuilt when traits are set and when a layout pass finds a
 * new size. A touch that ends on a key acts on whichever responder is first at that moment; the
 * view keeps no reference to the input.
 */
#include "Platform/UI/KeyboardView.h"

#include <cmath>

#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/Responder.h"
#include "Platform/UI/Touch.h"

namespace ui {

namespace {

// The phone's keyboard: a light grey panel, white letter keys with a darker
// edge below them, darker grey function keys, a blue return key when it
// names an action.
ColorRef panelColor() { return Color::rgb(210 / 255.0, 213 / 255.0, 219 / 255.0); }
ColorRef functionKeyColor() { return Color::rgb(172 / 255.0, 179 / 255.0, 188 / 255.0); }
ColorRef keyEdgeColor() { return Color::rgb(136 / 255.0, 138 / 255.0, 142 / 255.0); }
ColorRef actionKeyColor() { return Color::rgb(0, 122 / 255.0, 1); }
constexpr double kKeyRadius = 5;
constexpr double kSideMargin = 3;
// Also the outer margin of the digit pad, which does not use kSideMargin or kTopMargin.
constexpr double kKeyGap = 6;
constexpr double kTopMargin = 10;
constexpr double kRowGap = 12;
constexpr double kRows = 4;

// Chooses between the two layouts, and in drawRect the larger digits. Keyboard types not named
// here get the letters.
bool isPad(KeyboardType type) {
  return type == KeyboardType::NumberPad || type == KeyboardType::PhonePad || type == KeyboardType::DecimalPad;
}

// The shift key's arrow, an outline pointing up, centred in r.
Path shiftArrow(const Rect& r) {
  // The arrow is 18 wide and 17 high: the head reaches 9 to either side of the middle, the stem 4.
  const double cx = r.midX(), cy = r.midY();
  Path p;
  p.moveTo({cx, cy - 9});
  p.lineTo({cx + 9, cy + 1});
  p.lineTo({cx + 4, cy + 1});
  p.lineTo({cx + 4, cy + 8});
  p.lineTo({cx - 4, cy + 8});
  p.lineTo({cx - 4, cy + 1});
  p.lineTo({cx - 9, cy + 1});
  p.closePath();
  return p;
}

// The delete key's sign: a tag pointing left with a cross in it, centred in r.
void drawDeleteSign(GraphicsContext& context, const Rect& r, const Color& color) {
  const double cx = r.midX() + 2, cy = r.midY();
  Path tag;
  tag.moveTo({cx - 13, cy});
  tag.lineTo({cx - 6, cy - 8});
  tag.lineTo({cx + 11, cy - 8});
  tag.lineTo({cx + 11, cy + 8});
  tag.lineTo({cx - 6, cy + 8});
  tag.closePath();
  context.strokePath(tag, 1.5, color);
  // The cross is centred on cx + 3, about the middle of the tag's square part (cx - 6 to cx + 11),
  // since the point takes up the left end.
  context.strokeLine({cx - 1, cy - 4}, {cx + 7, cy + 4}, 1.5, color);
  context.strokeLine({cx + 7, cy - 4}, {cx - 1, cy + 4}, 1.5, color);
}

}  // namespace

KeyboardView::KeyboardView(const Rect& frame) : View(frame) {
  setBackgroundColor(panelColor());
  setOpaque(true);
  // Fills keys_ for the default traits at once, so keys() and keyAt work before any layout pass.
  layoutKeys();
}

std::string KeyboardView::returnKeyTitle(ReturnKeyType type) {
  switch (type) {
    case ReturnKeyType::Go: return "前往";
    case ReturnKeyType::Google: return "Google";
    case ReturnKeyType::Join: return "加入";
    case ReturnKeyType::Next: return "下一项";
    case ReturnKeyType::Route: return "路线";
    case ReturnKeyType::Search: return "搜索";
    case ReturnKeyType::Send: return "发送";
    case ReturnKeyType::Yahoo: return "Yahoo";
    case ReturnKeyType::Done: return "完成";
    case ReturnKeyType::Default: break;
  }
  // Reached for Default and for any value the switch does not name, so the key has a label in each
  // case.
  return "换行";
}

void KeyboardView::setTraits(const TextInputTraits& traits) {
  traits_ = traits;
  // Laid out here directly because layoutSubviews reacts to a new size alone, and new traits
  // usually come with the same size.
  layoutKeys();
  setNeedsDisplay();
}

void KeyboardView::layoutSubviews() {
  View::layoutSubviews();
  // Sliding the panel moves its origin but not its size, so the keys are kept during the slide.
  if (bounds().size.width != laidOutSize_.width || bounds().size.height != laidOutSize_.height) {
    layoutKeys();
    setNeedsDisplay();
  }
}

void KeyboardView::layoutKeys() {
  // Pointers returned by keyAt point into this vector and must not be used after a new layout.
  keys_.clear();
  laidOutSize_ = bounds().size;
  if (isPad(traits_.keyboardType)) {
    layoutPad();
  } else {
    layoutLetters();
  }
}

// The key width comes from the ten-letter top row and serves all letter keys. In a panel of 320 by
// 216, keyW is (320 - 6 - 54) / 10 = 26 and keyH is (216 - 20 - 36) / 4 = 40, with rows at y 10,
// 62, 114 and 166.
void KeyboardView::layoutLetters() {
  const double w = bounds().width();
  const double keyW = (w - 2 * kSideMargin - 9 * kKeyGap) / 10;
  const double keyH = (bounds().height() - 2 * kTopMargin - (kRows - 1) * kRowGap) / kRows;
  auto rowY = [&](int row) { return kTopMargin + row * (keyH + kRowGap); };
  auto letterRow = [&](const std::string& letters, int row) {
    const auto n = static_cast<double>(letters.size());
    // Centres the row: at width 320 ten letters start at x 3, nine at 19. Each char becomes one
    // key, so letters must hold single-byte characters.
    double x = (w - (n * keyW + (n - 1) * kKeyGap)) / 2;
    for (char c : letters) {
      keys_.push_back({{x, rowY(row), keyW, keyH}, std::string(1, c), std::string(1, c), KeyAction::Type, false});
      x += keyW + kKeyGap;
    }
  };
  letterRow("qwertyuiop", 0);
  letterRow("asdfghjkl", 1);
  // Shift and delete beside the last letters, a wider gap between.
  const double thirdLeft = (w - (7 * keyW + 6 * kKeyGap)) / 2;
  // At width 320 thirdLeft is 51 and sideW is 51 - 3 - 12 = 36: shift ends at 39, leaving a gap of
  // 12 before the z, and delete mirrors it on the right.
  const double sideW = thirdLeft - kSideMargin - 2 * kKeyGap;
  keys_.push_back({{kSideMargin, rowY(2), sideW, keyH}, "shift", "", KeyAction::None, true});
  letterRow("zxcvbnm", 2);
  keys_.push_back({{w - kSideMargin - sideW, rowY(2), sideW, keyH}, "delete", "", KeyAction::Delete, true});
  // The bottom row: punctuation either side of the space bar, then return.
  const double punctuationW = std::round(keyW * 1.3);
  const double returnW = std::round(keyW * 2.6);
  double x = kSideMargin;
  keys_.push_back({{x, rowY(3), punctuationW, keyH}, "，", "，", KeyAction::Type, false});
  x += punctuationW + kKeyGap;
  // The space bar takes what the rounded keys leave, so the row still ends at the side margin. At
  // width 320 punctuation is 34 and return 68, which leaves 160 from x 43.
  const double spaceW = w - kSideMargin - returnW - kKeyGap - punctuationW - kKeyGap - x;
  keys_.push_back({{x, rowY(3), spaceW, keyH}, "空格", " ", KeyAction::Type, false});
  x += spaceW + kKeyGap;
  keys_.push_back({{x, rowY(3), punctuationW, keyH}, "。", "。", KeyAction::Type, false});
  x += punctuationW + kKeyGap;
  // The last field is true for the default type alone; drawRect paints a return key without it
  // blue.
  keys_.push_back({{x, rowY(3), returnW, keyH},
                   returnKeyTitle(traits_.returnKeyType),
                   "\n",
                   KeyAction::Return,
                   traits_.returnKeyType == ReturnKeyType::Default});
}

void KeyboardView::layoutPad() {
  const double w = bounds().width();
  // The first pair of gaps is the two side margins, the second the gaps between the three columns.
  const double keyW = (w - 2 * kKeyGap - 2 * kKeyGap) / 3;
  const double keyH = (bounds().height() - 2 * kKeyGap - (kRows - 1) * kKeyGap) / kRows;
  auto at = [&](int row, int column) {
    return Rect{kKeyGap + column * (keyW + kKeyGap), kKeyGap + row * (keyH + kKeyGap), keyW, keyH};
  };
  for (int digit = 1; digit <= 9; ++digit) {
    const std::string d(1, static_cast<char>('0' + digit));
    // Digit 6, for instance, lands in row 5 / 3 = 1, column 5 % 3 = 2.
    keys_.push_back({at((digit - 1) / 3, (digit - 1) % 3), d, d, KeyAction::Type, false});
  }
  // A number pad has no key at the bottom left, so a tap there finds nothing.
  if (traits_.keyboardType == KeyboardType::DecimalPad) {
    keys_.push_back({at(3, 0), ".", ".", KeyAction::Type, true});
  } else if (traits_.keyboardType == KeyboardType::PhonePad) {
    keys_.push_back({at(3, 0), "+", "+", KeyAction::Type, true});
  }
  keys_.push_back({at(3, 1), "0", "0", KeyAction::Type, false});
  keys_.push_back({at(3, 2), "delete", "", KeyAction::Delete, true});
}

const KeyboardView::Key* KeyboardView::keyAt(Point p) const {
  for (const Key& key : keys_)
    if (key.frame.contains(p)) return &key;
  return nullptr;
}

void KeyboardView::drawRect(GraphicsContext& context, const Rect&) {
  context.fillRect(bounds(), *panelColor());
  const bool pad = isPad(traits_.keyboardType);
  const ColorRef edge = keyEdgeColor();
  for (const Key& key : keys_) {
    const bool action = key.action == KeyAction::Return && !key.function;
    const ColorRef face = action ? actionKeyColor() : key.function ? functionKeyColor() : Color::whiteColor();
    // Drawn first and one point lower, so that the face covers all but a thin edge at the bottom.
    context.fillRoundedRect(key.frame.offsetBy(0, 1), kKeyRadius, *edge);
    context.fillRoundedRect(key.frame, kKeyRadius, *face);
    const ColorRef ink = action ? Color::whiteColor() : Color::blackColor();
    // Shift and delete are told by their labels, which are drawn as signs and not as words.
    if (key.label == "shift") {
      context.strokePath(shiftArrow(key.frame), 1.5, *ink);
      continue;
    }
    if (key.label == "delete") {
      drawDeleteSign(context, key.frame, *ink);
      continue;
    }
    // size() counts bytes, so the Chinese labels, punctuation included, are no single letters and
    // get the 15-point font.
    const bool letter = key.action == KeyAction::Type && key.label.size() == 1 && !pad;
    FontRef font = Font::systemFont(pad ? 26 : letter ? 22 : 15);
    const double lineH = font->lineHeight();
    context.drawString(key.label, *font, *ink, {key.frame.x(), key.frame.midY() - lineH / 2, key.frame.width(), lineH},
                       TextAlignment::Center, LineBreakMode::Clip);
  }
}

// Nothing is typed until the touch ends: sliding to another key before lifting types that one, and
// a cancelled touch types nothing.
void KeyboardView::touchesBegan(const std::vector<std::shared_ptr<Touch>>&, Event*) {}

void KeyboardView::touchesMoved(const std::vector<std::shared_ptr<Touch>>&, Event*) {}

void KeyboardView::touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches, Event*) {
  if (touches.empty()) return;
  const Key* key = keyAt(touches.front()->locationInView(this));
  Responder* input = Responder::currentFirstResponder();
  if (!key || !input) return;
  switch (key->action) {
    case KeyAction::Type:
    // Return goes the same way as a letter, with a line break as its text.
    case KeyAction::Return: input->insertText(key->text); break;
    case KeyAction::Delete: input->deleteBackward(); break;
    case KeyAction::None: break;
  }
}

void KeyboardView::touchesCancelled(const std::vector<std::shared_ptr<Touch>>&, Event*) {}

}  // namespace ui
