// Text layout shared by both backends: paragraphs, line breaking (ICU line
// break opportunities; CJK breaks between characters), wrapping, truncation and
// line heights. A backend only answers the advance of every UTF-16 unit of a
// paragraph.
#include "Platform/UI/TextMeasurer.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>

#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/TextBackends.h"

namespace ui {

// Defined here, out of line, so the abstract class has one home for its virtual destructor.
TextMeasurer::~TextMeasurer() = default;

namespace {

// Atomic so that current() can be called from several threads. A switch affects later current()
// calls only; a measurer reference already handed out keeps its own backend.
std::atomic<TextMeasurer::Backend> gBackend{TextMeasurer::Backend::Fixed};

// Units that may hang past the wrap width at a line's end. The no-break space counts too; the
// ideographic space U+3000 does not, so it takes up width.
bool isSpaceUnit(char16_t c) { return c == u' ' || c == u'\t' || c == 0x00A0; }
bool isNewline(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }

// Font for text whose attributes name none. Created on first use.
const FontRef& measurerDefaultFont() {
  static FontRef f = Font::systemFont(12);
  return f;
}

// Line-break opportunities of a UTF-16 paragraph (indices where a line may start).
std::vector<size_t> breakOpportunities(const std::u16string& text, size_t start, size_t end) {
  std::vector<size_t> out;
  // An ICU iterator keeps the text it is walking, so threads cannot share one. Each thread creates
  // its own and reuses it, which saves building it again for each paragraph. After a failed
  // creation it stays null and the next call tries again.
  thread_local std::unique_ptr<icu::BreakIterator> iter;
  if (!iter) {
    UErrorCode status = U_ZERO_ERROR;
    iter.reset(icu::BreakIterator::createLineInstance(icu::Locale("zh"), status));
    if (U_FAILURE(status)) iter.reset();
  }
  if (!iter) {
    for (size_t i = start + 1; i <= end; ++i) out.push_back(i);
    return out;
  }
  // This constructor aliases the buffer instead of copying it; false says no terminator follows
  // the given length. The alias ends with this call, so each call must run setText before it moves
  // the iterator.
  icu::UnicodeString us(false, reinterpret_cast<const UChar*>(text.data() + start), static_cast<int32_t>(end - start));
  iter->setText(us);
  // Positions are relative to the paragraph, hence the added start: with start 10, a break at 3 is
  // stored as 13. next() skips position 0, so start itself is not listed, while the paragraph's
  // end is.
  for (int32_t p = iter->next(); p != icu::BreakIterator::DONE; p = iter->next())
    out.push_back(start + static_cast<size_t>(p));
  return out;
}

struct Paragraph {
  size_t start;
  size_t end;  // exclusive, before the newline
};

// Splits at newlines and leaves the newline units out of the ranges. "a\r\nb" gives {0,1} and
// {3,4}. A trailing newline adds an empty paragraph: "a\n" gives {0,1} and {2,2}. The result has
// at least one entry, even for empty text.
std::vector<Paragraph> paragraphsOf(const std::u16string& u) {
  std::vector<Paragraph> out;
  size_t s = 0;
  for (size_t i = 0; i < u.size(); ++i) {
    if (isNewline(u[i])) {
      out.push_back({s, i});
      if (u[i] == u'\r' && i + 1 < u.size() && u[i + 1] == u'\n') ++i;
      s = i + 1;
    }
  }
  out.push_back({s, u.size()});
  return out;
}

// Measures one text for one call. Advances are stored per UTF-16 unit under the same index as u_,
// so ranges, breaks and widths all share one set of indices. It keeps references to the source and
// the text, and both must outlive it.
class Engine {
 public:
  Engine(AdvanceSource& source, const AttributedString& text) : source_(source), text_(text) {
    u_ = fnd::toUtf16(text.string());
    adv_.assign(u_.size(), 0);
  }

  // The advance of the whole text on one line, spaces included; a line break
  // counts as a space.
  double totalWidth(const Font& font) {
    double w = 0;
    auto paras = paragraphsOf(u_);
    for (auto& p : paras) {
      source_.paragraphAdvances(text_, u_, p.start, p.end, adv_);
      for (size_t i = p.start; i < p.end; ++i) w += adv_[i];
    }
    // Three paragraphs have two breaks between them, so two spaces are added.
    if (paras.size() > 1) w += static_cast<double>(paras.size() - 1) * source_.spaceWidth(font);
    return w;
  }

  TextLayout run(double width, int maxLines, LineBreakMode mode) {
    TextLayout out;
    if (u_.empty()) return out;
    // With infinite width nothing overflows, so each paragraph stays on one line unless later text
    // forces an ellipsis.
    if (width <= 0) width = std::numeric_limits<double>::infinity();
    auto paras = paragraphsOf(u_);
    for (auto& p : paras) source_.paragraphAdvances(text_, u_, p.start, p.end, adv_);
    // prefix_[i] is the sum of the advances before unit i, so the width of any range is one
    // subtraction. The extra entry holds the total. widthOf, nextBreak and truncate all need this
    // filled first.
    prefix_.assign(u_.size() + 1, 0);
    for (size_t i = 0; i < u_.size(); ++i) prefix_[i + 1] = prefix_[i] + adv_[i];

    bool truncating = mode == LineBreakMode::TruncateTail || mode == LineBreakMode::TruncateHead ||
                      mode == LineBreakMode::TruncateMiddle;
    for (size_t pi = 0; pi < paras.size(); ++pi) {
      const auto& p = paras[pi];
      bool lastParagraph = pi + 1 == paras.size();
      size_t lineStart = p.start;
      bool first = true;
      // The first flag lets an empty paragraph through once, so a blank line still takes up a
      // line.
      while (first || lineStart < p.end) {
        first = false;
        // True when this line is the last one maxLines permits. With maxLines 0 it stays false and
        // nothing is truncated.
        bool lastAllowed = maxLines > 0 && static_cast<int>(out.lines.size()) == maxLines - 1;
        TextLine line;
        if (lastAllowed && truncating) {
          // The rest of the paragraph on one line; "…" when it does not fit or text follows.
          size_t e = p.end;
          // Later paragraphs count as hidden text even if this one fits: "ab\ncd" with one line
          // and tail truncation shows "ab…".
          bool more = !lastParagraph;
          line = makeLine(lineStart, e);
          if (line.width > width || more) truncate(line, lineStart, e, width, mode);
          out.lines.push_back(line);
          lineStart = p.end;
          break;
        }
        // Clip with a single line takes the whole paragraph whatever its width. With any other
        // line count it wraps at words.
        size_t e = (mode == LineBreakMode::Clip && maxLines == 1) ? p.end : nextBreak(lineStart, p.end, width, mode);
        line = makeLine(lineStart, e);
        out.lines.push_back(line);
        lineStart = e;
        if (maxLines > 0 && static_cast<int>(out.lines.size()) >= maxLines) break;
      }
      // The break above leaves only the inner loop; this one stops the remaining paragraphs.
      if (maxLines > 0 && static_cast<int>(out.lines.size()) >= maxLines) break;
    }
    finishHeights(out, paras);
    return out;
  }

 private:
  double widthOf(size_t s, size_t e) const {
    while (e > s && isSpaceUnit(u_[e - 1])) --e;  // trailing spaces hang
    return prefix_[e] - prefix_[s];
  }

  // False only at a low surrogate, so cuts made at boundaries never split a pair.
  bool isCodePointBoundary(size_t i) const { return i == 0 || i >= u_.size() || !(u_[i] >= 0xDC00 && u_[i] <= 0xDFFF); }

  // Returns where the line starting at s ends, which is also where the next one starts. For s <
  // end the result is always greater than s; the loop in run() relies on this to finish.
  size_t nextBreak(size_t s, size_t end, double width, LineBreakMode mode) {
    if (widthOf(s, end) <= width) return end;
    if (mode != LineBreakMode::CharWrap) {
      // Opportunities of the paragraph, found once and reused for each line.
      if (breaksEnd_ != end || breaks_.empty() || breaksStart_ > s) {
        breaks_ = breakOpportunities(u_, s, end);
        breaksStart_ = s;
        breaksEnd_ = end;
      }
      size_t best = 0;
      // With breaks 3, 7, 12 and s = 3 the search begins at 7. Widths leave out trailing spaces,
      // so a word fits even if the space after it would not. The first break that overflows ends
      // the search.
      for (auto it = std::upper_bound(breaks_.begin(), breaks_.end(), s); it != breaks_.end(); ++it) {
        size_t b = *it;
        if (widthOf(s, b) <= width)
          best = b;
        else
          break;
      }
      // No break fits when the first word alone is wider than the line; it is then cut between
      // characters below.
      if (best > s) return best;
    }
    // Character wrap: as many code points as fit, at least one.
    size_t best = s;
    for (size_t i = s + 1; i <= end; ++i) {
      if (!isCodePointBoundary(i)) continue;
      if (widthOf(s, i) <= width)
        best = i;
      else
        break;
    }
    // Even a character wider than the line is placed, or the caller would loop forever. A
    // surrogate pair is taken whole.
    if (best == s) {
      best = s + 1;
      while (best < end && !isCodePointBoundary(best)) ++best;
    }
    return best;
  }

  // Fills range, width and text; finishHeights sets top, height and baseline later. The text keeps
  // its trailing spaces although the width leaves them out.
  TextLine makeLine(size_t s, size_t e) const {
    TextLine line;
    line.range = {s, e - s};
    line.width = widthOf(s, e);
    line.displayText = fnd::fromUtf16(std::u16string_view(u_).substr(s, e - s));
    return line;
  }

  // Changes only the flag, the shown text and the width. The range still covers the hidden text,
  // so fonts in the hidden part still count towards the line height.
  void truncate(TextLine& line, size_t s, size_t e, double width, LineBreakMode mode) {
    line.truncated = true;
    const FontRef& font = fontAt(e > s ? e - 1 : s);
    double ell = source_.ellipsisWidth(*font);
    auto take = [&](size_t a, size_t b) { return fnd::fromUtf16(std::u16string_view(u_).substr(a, b - a)); };
    // Grows the kept tail backwards from e. If not even one character fits beside the ellipsis,
    // best stays at e and only the ellipsis is shown.
    if (mode == LineBreakMode::TruncateHead) {
      size_t best = e;
      for (size_t i = e; i-- > s;) {
        if (!isCodePointBoundary(i)) continue;
        if (prefix_[e] - prefix_[i] + ell <= width)
          best = i;
        else
          break;
      }
      line.displayText = "\u2026" + take(best, e);
      line.width = ell + prefix_[e] - prefix_[best];
      return;
    }
    if (mode == LineBreakMode::TruncateMiddle) {
      // The head gets at most half the room, and the tail gets all that the head left. With width
      // 100, ellipsis 10 and long text of 10 per character, half is 45: the head takes 4
      // characters (40) and the tail 5 (50).
      double half = (width - ell) / 2;
      size_t a = s;
      for (size_t i = s + 1; i <= e; ++i)
        if (isCodePointBoundary(i) && prefix_[i] - prefix_[s] <= half) a = i;
      size_t b = e;
      for (size_t i = e; i-- > a;)
        if (isCodePointBoundary(i) && prefix_[e] - prefix_[i] <= width - ell - (prefix_[a] - prefix_[s])) b = i;
      line.displayText = take(s, a) + "\u2026" + take(b, e);
      line.width = prefix_[a] - prefix_[s] + ell + prefix_[e] - prefix_[b];
      return;
    }
    size_t best = s;
    for (size_t i = s + 1; i <= e; ++i) {
      if (!isCodePointBoundary(i)) continue;
      if (widthOf(s, i) + ell <= width)
        best = i;
      else
        break;
    }
    // The fit test ignores trailing spaces, so best may lie after some. They are dropped to put
    // the ellipsis right after the last visible character.
    size_t cut = best;
    while (cut > s && isSpaceUnit(u_[cut - 1])) --cut;
    line.displayText = take(s, cut) + "\u2026";
    line.width = prefix_[cut] - prefix_[s] + ell;
  }

  const FontRef& fontAt(size_t i) const {
    const auto& a = text_.attributesAt(i);
    return a.font ? a.font : measurerDefaultFont();
  }

  const ParagraphStyle* styleAt(size_t i) const {
    const auto& a = text_.attributesAt(i);
    return a.paragraphStyle ? &*a.paragraphStyle : nullptr;
  }

  // Stacks the lines from the top once all are known, since spacing depends on whether a line
  // follows and where it starts.
  void finishHeights(TextLayout& out, const std::vector<Paragraph>& paras) {
    double y = 0;
    double maxW = 0;
    for (size_t li = 0; li < out.lines.size(); ++li) {
      auto& line = out.lines[li];
      double lh = 0, asc = 0;
      size_t s = line.range.location, e = line.range.end();
      // An empty line reads the attributes of the unit at (or before) its start.
      size_t at = s < u_.size() ? s : (s > 0 ? s - 1 : 0);
      if (e == s) {
        lh = fontAt(at)->lineHeight();
        asc = fontAt(at)->ascender();
      }
      // Steps by attribute run, not by unit. The max with i + 1 guarantees progress. Height and
      // ascender are maximised separately, so they may come from different fonts.
      for (size_t i = s; i < e;) {
        TextRange r;
        const auto& a = text_.attributesAt(i, &r);
        const FontRef& f = a.font ? a.font : measurerDefaultFont();
        lh = std::max(lh, f->lineHeight());
        asc = std::max(asc, f->ascender());
        i = r.length ? std::max(i + 1, r.end()) : i + 1;
      }
      const ParagraphStyle* ps = styleAt(at);
      if (ps) {
        // The order matters: the maximum is applied last and wins over the minimum. A height of 14
        // with multiple 1.5 becomes 21, a minimum of 24 raises it to 24, and a maximum of 22 cuts
        // it to 22.
        if (ps->lineHeightMultiple > 0) lh *= ps->lineHeightMultiple;
        if (ps->minimumLineHeight > 0) lh = std::max(lh, ps->minimumLineHeight);
        if (ps->maximumLineHeight > 0) lh = std::min(lh, ps->maximumLineHeight);
      }
      line.top = y;
      line.height = lh;
      line.baseline = asc;
      maxW = std::max(maxW, line.width);
      y += lh;
      bool last = li + 1 == out.lines.size();
      // Spacing moves the next line's top and is not part of this line's height. In "ab\ncd" the
      // first line ends at 2 and the next starts at 3, so paragraph spacing applies; a wrapped
      // line's successor starts exactly at its end, so it gets none.
      if (!last && ps) {
        y += ps->lineSpacing;
        // Paragraph spacing after a line that ends its paragraph.
        for (auto& p : paras)
          if (p.end == e && p.end != out.lines[li + 1].range.location) y += ps->paragraphSpacing;
      }
    }
    out.size = {maxW, y};
  }

  AdvanceSource& source_;
  const AttributedString& text_;
  std::u16string u_;
  std::vector<double> adv_;
  std::vector<double> prefix_;
  std::vector<size_t> breaks_;
  size_t breaksStart_ = 0;
  size_t breaksEnd_ = 0;
};

// Each call builds its own Engine, so the advance source is the only state that calls share.
class MeasurerImpl : public TextMeasurer {
 public:
  explicit MeasurerImpl(std::unique_ptr<AdvanceSource> source) : source_(std::move(source)) {}

  Size boundingSize(const std::string& text, const Font& font, Size constraint) override {
    if (text.empty()) return {0, 0};
    TextAttributes attrs;
    // The attributes need a FontRef but the caller passes a plain reference; asking for the same
    // size yields one.
    attrs.font = font.withSize(font.pointSize());
    AttributedString s(text, attrs);
    TextLayout l = layout(s, constraint.width, 0, LineBreakMode::WordWrap);
    return fitHeight(l, constraint.height);
  }

  double lineWidth(const std::string& text, const Font& font) override {
    if (text.empty()) return 0;
    TextAttributes attrs;
    attrs.font = font.withSize(font.pointSize());
    AttributedString s(text, attrs);
    Engine e(*source_, s);
    return e.totalWidth(font);
  }

  TextLayout layout(const AttributedString& text, double width, int maxLines, LineBreakMode mode) override {
    Engine e(*source_, text);
    return e.run(width, maxLines, mode);
  }

  // Drops lines that end below maxHeight, and their widths with them. Three lines of 14 in a
  // height of 30 give 28. The first line counts even if it is too tall, and the small tolerance
  // absorbs rounding in the summed heights.
  static Size fitHeight(const TextLayout& l, double maxHeight) {
    if (l.lines.empty()) return {0, 0};
    double y = 0, w = 0;
    for (size_t i = 0; i < l.lines.size(); ++i) {
      double next = l.lines[i].top + l.lines[i].height;
      if (i > 0 && next > maxHeight + 1e-9) break;
      y = next;
      w = std::max(w, l.lines[i].width);
    }
    return {w, y};
  }

 private:
  std::unique_ptr<AdvanceSource> source_;
};

// Each measurer is built on first use, so a process that stays on one backend never creates the
// other.
TextMeasurer& fixedMeasurer() {
  static MeasurerImpl m(makeFixedAdvanceSource());
  return m;
}
TextMeasurer& pangoMeasurer() {
  static MeasurerImpl m(makePangoAdvanceSource());
  return m;
}

}  // namespace

// At size 12 a space is 3, a digit 7.2, a Latin letter 6 and a CJK character 12. Combining marks
// and format characters add nothing, so a letter with a combining accent is as wide as the letter.
double fixedAdvance(char32_t cp, double size) {
  if (cp == ' ' || cp == '\t' || cp == 0x00A0) return 0.25 * size;
  if (cp >= '0' && cp <= '9') return 0.6 * size;
  // Must come after the space test, because tab is also below 0x20 and would otherwise get no
  // width.
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0)) return 0;
  int8_t type = static_cast<int8_t>(u_charType(static_cast<UChar32>(cp)));
  if (type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_FORMAT_CHAR) return 0;
  if (cp >= 0xFE00 && cp <= 0xFE0F) return 0;  // variation selectors
  int eaw = u_getIntPropertyValue(static_cast<UChar32>(cp), UCHAR_EAST_ASIAN_WIDTH);
  if (eaw == U_EA_WIDE || eaw == U_EA_FULLWIDTH) return 1.0 * size;
  return 0.5 * size;
}

TextMeasurer& TextMeasurer::current() { return gBackend.load() == Backend::Pango ? pangoMeasurer() : fixedMeasurer(); }

TextMeasurer::Backend TextMeasurer::currentBackend() { return gBackend.load(); }
void TextMeasurer::useBackend(Backend backend) { gBackend.store(backend); }

Size TextMeasurer::suggestedFrameSize(const AttributedString& text, Size constraint) {
  TextLayout l = layout(text, constraint.width, 0, LineBreakMode::WordWrap);
  return MeasurerImpl::fitHeight(l, constraint.height);
}

}  // namespace ui

RUXI_STATELESS(TextMeasurers, "the two measurers, made once; which one is current is chosen by each program");
