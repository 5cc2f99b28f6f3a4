/*
 * Draws a label whose text can carry links, and tells the delegate when one is tapped. New text
 * drops the old links and, if detection is on, is scanned for web addresses; callers can add
 * further links by range. Links are stored apart from the text and laid over it by displayedText,
 * which feeds both drawing and hit testing, so touches are measured against the text that is
 * shown. A touch makes a link active when it begins, and selects it only when it ends on the same
 * link.
 */
#include "Platform/UI/AttributedLabel.h"

#include <algorithm>
#include <regex>

#include "Platform/Foundation/Strings.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/TextMeasurer.h"
#include "Platform/UI/Touch.h"

namespace ui {

AttributedLabelDelegate::~AttributedLabelDelegate() = default;

AttributedLabel::AttributedLabel() : AttributedLabel(Rect{}) {}

AttributedLabel::AttributedLabel(const Rect& frame) : Label(frame) {
  setUserInteractionEnabled(true);
  linkAttributes_.foregroundColor = Color::rgb(0, 0.48, 1);
  linkAttributes_.underlineStyle = 1;
}

AttributedLabel::~AttributedLabel() = default;

void AttributedLabel::setText(const std::string& text) {
  // Links hold ranges into the old text, so they go before the new text arrives; links added by
  // hand must be added again afterwards.
  links_.clear();
  activeLink_.reset();
  Label::setText(text);
  detect();
}

void AttributedLabel::setTextAfterInheritingLabelAttributesAndConfiguringWithBlock(
    const std::string& text, const std::function<AttributedString(AttributedString)>& configure) {
  links_.clear();
  activeLink_.reset();
  // The label's own font, colour, alignment and line break mode become the base, so configure
  // needs to change only what differs.
  TextAttributes base;
  base.font = font();
  base.foregroundColor = textColor();
  ParagraphStyle ps;
  ps.alignment = textAlignment();
  ps.lineBreakMode = lineBreakMode();
  base.paragraphStyle = ps;
  AttributedString s(text, base);
  if (configure) s = configure(std::move(s));
  setAttributedText(std::move(s));
  detect();
}

void AttributedLabel::addLinkToURLWithRange(const std::string& url, TextRange range) {
  // The range is clamped against the current text, so the text must be set before its links; a
  // range left empty adds nothing.
  range = clampedRange(range, this->text());
  if (range.length == 0) return;
  links_.push_back({url, range});
  setNeedsDisplay();
}

void AttributedLabel::setDetectsLinks(bool d) {
  // Turning detection off keeps the links already found; turning it on scans the current text at
  // once.
  detectsLinks_ = d;
  detect();
}

void AttributedLabel::detect() {
  if (!detectsLinks_) return;
  static const std::regex urlPattern(R"((https?://|www\.)[A-Za-z0-9\-._~:/?#\[\]@!$&'()*+,;=%]+)", std::regex::icase);
  const std::string& t = text();
  for (auto it = std::sregex_iterator(t.begin(), t.end(), urlPattern); it != std::sregex_iterator(); ++it) {
    std::string found = it->str();
    // Closing punctuation of the sentence is not part of the link.
    while (!found.empty() && std::string(".,;:!?)'").find(found.back()) != std::string::npos) found.pop_back();
    // The regex counts bytes while ranges count UTF-16 units, so the text before the match is
    // measured again: after "é " (3 bytes) a link starts at 2.
    size_t start = fnd::utf16Length(std::string_view(t).substr(0, static_cast<size_t>(it->position())));
    TextRange r{start, fnd::utf16Length(found)};
    // A link already there wins, so one added by hand keeps its address and a repeated scan adds
    // no duplicates. Ranges are half open: 0 to 5 and 5 to 9 do not overlap.
    bool overlaps = std::any_of(links_.begin(), links_.end(), [&r](const Link& l) {
      return l.range.location < r.end() && r.location < l.range.end();
    });
    if (overlaps) continue;
    // Only the link's address gains a scheme; the shown text and the range stay as found.
    std::string url = found.rfind("www.", 0) == 0 || found.rfind("WWW.", 0) == 0 ? "http://" + found : found;
    links_.push_back({url, r});
  }
  setNeedsDisplay();
}

void AttributedLabel::setLinkAttributes(const TextAttributes& a) {
  linkAttributes_ = a;
  setNeedsDisplay();
}

void AttributedLabel::setActiveLinkAttributes(const TextAttributes& a) {
  activeLinkAttributes_ = a;
  setNeedsDisplay();
}

void AttributedLabel::setVerticalAlignment(AttributedLabelVerticalAlignment a) {
  verticalAlignment_ = a;
  setNeedsDisplay();
}

// Works on a copy, so the stored text never takes on link styling. The active link's attributes
// are added last, over the ordinary link ones.
AttributedString AttributedLabel::displayedText() const {
  AttributedString s = effectiveText();
  for (const Link& l : links_) {
    s.addAttributes(linkAttributes_, l.range);
    TextAttributes url;
    url.link = l.url;
    s.addAttributes(url, l.range);
    if (activeLink_ && *activeLink_ == l) s.addAttributes(activeLinkAttributes_, l.range);
  }
  return s;
}

TextLayout AttributedLabel::fittedLayout(double* top) const {
  TextLayout l = TextMeasurer::current().layout(displayedText(), bounds().width(), numberOfLines(), lineBreakMode());
  double h = 0;
  size_t n = 0;
  for (auto& line : l.lines) {
    // The first line stays even when it is too tall. With 20-point lines in a height of 50, the
    // third would reach 60 and is dropped, leaving h at 40; the 0.01 absorbs rounding.
    if (n > 0 && h + line.height > bounds().height() + 0.01) break;
    h += line.height;
    ++n;
  }
  l.lines.resize(n);
  l.size.height = h;
  // For a height of 50 from y 0 and h of 40, the text starts at 5 when centred, 0 at the top and
  // 10 at the bottom.
  double y = bounds().y() + (bounds().height() - h) / 2;
  if (verticalAlignment_ == AttributedLabelVerticalAlignment::Top) y = bounds().y();
  if (verticalAlignment_ == AttributedLabelVerticalAlignment::Bottom) y = bounds().maxY() - h;
  if (top) *top = y;
  return l;
}

Rect AttributedLabel::textRectForBounds(const Rect& b, int lines) const {
  Rect r = Label::textRectForBounds(b, lines);
  if (verticalAlignment_ == AttributedLabelVerticalAlignment::Top) r.origin.y = b.y();
  if (verticalAlignment_ == AttributedLabelVerticalAlignment::Bottom) r.origin.y = b.maxY() - r.height();
  return r;
}

// Answers a UTF-16 index into the text, or nothing when the point is above, below or beside the
// lines that fit.
std::optional<size_t> AttributedLabel::characterIndexAtPoint(Point p) const {
  if (text().empty()) return std::nullopt;
  double y = 0;
  TextLayout l = fittedLayout(&y);
  const Rect b = bounds();
  AttributedString s = displayedText();
  for (const TextLine& line : l.lines) {
    double lineTop = y + line.top;
    if (p.y < lineTop || p.y >= lineTop + line.height) continue;
    // Where the alignment puts the line.
    double x = b.x();
    // With attributed text set, the paragraph style of the first run, if it has one, decides for
    // every line in place of the label's alignment.
    TextAlignment a = textAlignment();
    if (attributedText() && !s.runs().empty() && s.runs().front().attributes.paragraphStyle)
      a = s.runs().front().attributes.paragraphStyle->alignment;
    if (a == TextAlignment::Center) x += (b.width() - line.width) / 2;
    if (a == TextAlignment::Right) x += b.width() - line.width;
    if (p.x < x) return std::nullopt;
    // Walk the line's characters (composed ones as one) by their advances.
    std::string lineText = s.textOfRange(line.range);
    size_t index = line.range.location;
    for (char32_t cp : fnd::codePoints(lineText)) {
      std::string ch;
      fnd::appendCodePoint(ch, cp);
      const TextAttributes& at = s.attributesAt(index);
      const Font& f = at.font ? *at.font : *font();
      // Each character is measured alone, in its own run's font or else the label's.
      double w = TextMeasurer::current().lineWidth(ch, f);
      if (p.x < x + w) return index;
      x += w;
      // A code point above 0xFFFF takes two UTF-16 units, so after an emoji at index 0 the next
      // character is at 2.
      index += cp > 0xFFFF ? 2 : 1;
    }
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<AttributedLabel::Link> AttributedLabel::linkAtPoint(Point p) const {
  auto index = characterIndexAtPoint(p);
  if (!index) return std::nullopt;
  // The first match wins, so where ranges added by hand overlap, the link added earlier answers.
  for (const Link& l : links_)
    if (*index >= l.range.location && *index < l.range.end()) return l;
  return std::nullopt;
}

void AttributedLabel::touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) {
  if (touches.empty()) return;
  activeLink_ = linkAtPoint(touches.front()->locationInView(this));
  if (!activeLink_) {
    Label::touchesBegan(touches, event);  // on to the next responder
    return;
  }
  setNeedsDisplay();
}

void AttributedLabel::touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) {
  // With no active link the event goes on to Label, as touchesBegan does when no link is hit.
  if (!activeLink_) {
    Label::touchesEnded(touches, event);
    return;
  }
  // Copied because the active link is cleared before the delegate runs, and the delegate may set
  // new text, which empties links_.
  Link link = *activeLink_;
  activeLink_.reset();
  setNeedsDisplay();
  if (touches.empty()) return;
  auto under = linkAtPoint(touches.front()->locationInView(this));
  if (!under || !(*under == link)) return;
  // Keeps the label alive through the call in case the delegate releases its last other owner.
  auto self = shared_from_this();
  if (auto d = delegate()) d->attributedLabelDidSelectLinkWithURL(*this, link.url);
}

void AttributedLabel::touchesCancelled(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) {
  if (!activeLink_) {
    Label::touchesCancelled(touches, event);
    return;
  }
  activeLink_.reset();
  setNeedsDisplay();
}

void AttributedLabel::drawRect(GraphicsContext& context, const Rect&) {
  if (text().empty()) return;
  const void* measurer = &TextMeasurer::current();
  // The layout, the styled text and its top are kept together and rebuilt together when one of
  // these keys differs.
  if (!drawn_.valid || drawn_.generation != displayGeneration() || drawn_.measurer != measurer ||
      drawn_.bounds != bounds()) {
    drawn_.layout = fittedLayout(&drawn_.top);
    drawn_.text = displayedText();
    // Belongs to the text and layout just replaced, so it must be dropped with them.
    drawn_.shaped.clear();
    drawn_.valid = true;
    drawn_.generation = displayGeneration();
    drawn_.measurer = measurer;
    drawn_.bounds = bounds();
  }
  context.drawText(drawn_.text, drawn_.layout, {bounds().x(), drawn_.top, bounds().width(), drawn_.layout.size.height},
                   textAlignment(), &drawn_.shaped);
}

}  // namespace ui
