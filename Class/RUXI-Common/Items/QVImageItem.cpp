/*
 * Turns an image's URL pattern into a format with number slots and fills those slots to make URLs.
 * Parsing builds the format, notes whether it is blank and then plans it as a short list of text
 * runs. A fill copies the planned runs, or scans the format again when there is no plan; both ways
 * give the same text. The fit functions work out a size in pixels first and convert it to points,
 * because the fill takes points and scales them up itself.
 */
#include "Class/RUXI-Common/Items/QVImageItem.h"

#include <charconv>

#include <algorithm>
#include <cmath>

#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Strings.h"

namespace {

// Doubles each percent sign so that literal text cannot pass for a slot when the format is filled.
// For example, "50%lu" is stored as "50%%lu", which a fill turns back into "50%lu".
void appendLiteral(std::string& out, std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t percent = text.find('%', pos);
    if (percent == std::string_view::npos) {
      out.append(text.substr(pos));
      return;
    }
    out.append(text.substr(pos, percent - pos + 1));
    out += '%';
    pos = percent + 1;
  }
}

// Nothing but white space (or nothing at all).
bool isBlankText(const std::string& text) {
  for (char c : text) {
    // Any ASCII character besides the space and the tab is not white space.
    if (static_cast<unsigned char>(c) < 0x80 && c != ' ' && c != '\t') return false;
  }
  return fnd::trimWhitespace(text).empty();
}

// Whole-number side lengths for the fit rule, kept away from overflow.
int64_t clampSide(__int128 v) {
  if (v < 0) return 0;
  if (v > INT64_MAX) return INT64_MAX;
  return static_cast<int64_t>(v);
}

uint64_t pointsFromPixels(int64_t pixels, double scale) {
  double points = std::ceil(static_cast<double>(pixels) / scale);
  // Written as a negated comparison so that NaN gives 0 too. The limit below stays under 2^64,
  // since converting a double that does not fit the integer type is undefined. Rounding is
  // upwards: 101 pixels at scale 2 give 51 points.
  if (!(points > 0)) return 0;
  if (points >= 1.8e19) return UINT64_MAX;
  return static_cast<uint64_t>(points);
}

}  // namespace

std::shared_ptr<QVImageItem> QVImageItem::imageItemWithDict(const fnd::Value& dict) {
  if (!dict.isDict()) return nullptr;
  return createWithDict<QVImageItem>(dict);
}

void QVImageItem::initWithDict(const fnd::Value& dict) {
  QVRawItem::initWithDict(dict);
  if (!dict.isDict()) return;
  paramsInfo_ = dict;
  // The next three steps depend on each other: the blank flag and the plan are both derived from
  // the format, so they must be renewed whenever it changes.
  imagePatternFormat_ = generateImagePatternFormatWithInfo(dict);
  formatBlank_ = isBlankText(imagePatternFormat_);
  planFill();
}

void QVImageItem::readFormatOnly(const fnd::Value& dict) {
  // Clearing first means that a value without a pattern leaves an empty, blank format, and not the
  // one from the previous read. The stored dictionary is not touched.
  imagePatternFormat_.clear();
  if (const fnd::Dictionary* d = dict.dictPtr()) appendImagePatternFormat(*d, imagePatternFormat_);
  formatBlank_ = isBlankText(imagePatternFormat_);
  planFill();
}

// Cuts the format into runs, held as offsets into it. For "a%%b%lu.jpg" the runs are "a%", "b"
// followed by a slot, and ".jpg". On an early return planned_ stays false, and imageUrlInto()
// scans the format instead of using the partial list.
void QVImageItem::planFill() {
  planned_ = false;
  runCount_ = 0;
  const std::string& f = imagePatternFormat_;
  // Run keeps its offsets in 32 bits, so a longer format is left unplanned.
  if (f.size() > UINT32_MAX) return;
  // The run being gathered: [from, end) of the format.
  size_t from = 0;
  size_t end = 0;
  auto close = [&](bool slotAfter, size_t next) {
    if (runCount_ == kPlannedRuns) return false;
    runs_[runCount_++] = Run{static_cast<uint32_t>(from), static_cast<uint32_t>(end - from), slotAfter};
    from = end = next;
    return true;
  };
  size_t i = 0;
  while (i < f.size()) {
    size_t percent = f.find('%', i);
    if (percent == std::string::npos) {
      end = f.size();
      break;
    }
    if (percent + 1 < f.size() && f[percent + 1] == '%') {
      end = percent + 1;  // the first sign is kept, the second skipped
      if (!close(false, percent + 2)) return;
      // Steps past both signs; otherwise the second one could be taken as the start of a "%lu".
      i = percent + 2;
    } else if (f.compare(percent, 3, "%lu") == 0) {
      end = percent;
      if (!close(true, percent + 3)) return;
      i = percent + 3;
    } else {
      end = percent + 1;  // a lone sign is kept
      i = percent + 1;
    }
  }
  // Closes the text after the last slot or doubled sign. A format that ends with a slot has
  // nothing left here and needs no further run.
  if (end > from && !close(false, end)) return;
  planned_ = true;
}

fnd::Dictionary QVImageItem::rawDictionary() const {
  const fnd::Dictionary* d = paramsInfo_.dictPtr();
  return d ? *d : fnd::Dictionary();
}

std::string QVImageItem::generateImagePatternFormatWithInfo(const fnd::Value& info) {
  std::string out;
  if (const fnd::Dictionary* dict = info.dictPtr()) appendImagePatternFormat(*dict, out);
  return out;
}

// Appends to the text and does not clear it. With an "id" of "7", the pattern "p/{w}x{h}/{id}.jpg"
// becomes "p/%lux%lu/7.jpg".
void QVImageItem::appendImagePatternFormat(const fnd::Dictionary& dict, std::string& out) {
  // The values are read in place (a JSON null reads as no value, like a missing key).
  const fnd::Value* patternValue = dict.find("urlPattern");
  const std::string* pattern = patternValue ? patternValue->stringPtr() : nullptr;
  if (!pattern) return;
  out.reserve(out.size() + pattern->size() + 16);
  std::string_view p(*pattern);
  size_t pos = 0;
  while (pos < p.size()) {
    size_t open = p.find('{', pos);
    if (open == std::string_view::npos) {
      appendLiteral(out, p.substr(pos));
      break;
    }
    appendLiteral(out, p.substr(pos, open - pos));
    size_t close = p.find('}', open + 1);
    if (close == std::string_view::npos) break;  // an unclosed "{" ends the pattern
    std::string_view name = p.substr(open + 1, close - open - 1);
    if (name == "w" || name == "h") {
      out += "%lu";
    } else {
      const fnd::Value* v = dict.find(name);
      // Only a string, or an array whose first element is a string, supplies text; for a number or
      // a missing name the placeholder simply disappears. The inserted text is escaped like the
      // rest, and braces inside it are not expanded again.
      if (v && v->isString()) {
        appendLiteral(out, v->string());
      } else if (v && v->isArray() && v->count() > 0 && (*v)[0].isString()) {
        appendLiteral(out, (*v)[0].string());
      }
    }
    pos = close + 1;
  }
}

double QVImageItem::screenScale() {
  double scale = fnd::Device::currentScale();
  // The callers divide by this value, so it must never be zero.
  return scale > 0 ? scale : 1;
}

std::optional<std::string> QVImageItem::imageUrlWithWidthHeight(uint64_t width, uint64_t height) const {
  if (formatBlank_) return std::nullopt;
  return imageUrlWithWidthHeightScale(width, height, screenScale());
}

std::optional<std::string> QVImageItem::imageUrlWithWidthHeightScale(uint64_t width, uint64_t height,
                                                                     double scale) const {
  std::string out;
  if (!imageUrlInto(out, width, height, scale)) return std::nullopt;
  return out;
}

bool QVImageItem::imageUrlInto(std::string& out, uint64_t width, uint64_t height, double scale) const {
  if (formatBlank_) return false;
  // The factor is 1 or 2, not the scale itself: at scale 3, a side of 100 points still asks for
  // 200 pixels.
  uint64_t factor = scale > 1 ? 2 : 1;
  const uint64_t slots[2] = {width * factor, height * factor};
  out.clear();
  if (planned_) {
    const std::string& f = imagePatternFormat_;
    // Leaves room for two numbers of 20 digits, the longest a uint64_t can have.
    out.reserve(f.size() + 2 * 20);
    size_t slot = 0;
    for (size_t r = 0; r < runCount_; ++r) {
      const Run& run = runs_[r];
      out.append(f, run.from, run.length);
      if (run.slotAfter) {
        char digits[24];
        auto written = std::to_chars(digits, digits + sizeof digits, slot < 2 ? slots[slot] : 0);
        // to_chars() writes no terminating null, so the end pointer it returns marks the length.
        out.append(digits, written.ptr);
        ++slot;
      }
    }
    return true;
  }
  out.reserve(imagePatternFormat_.size() + 8);
  size_t slot = 0;
  const std::string& f = imagePatternFormat_;
  // Runs of plain text are copied whole; "%%" is a percent sign, "%lu" the next
  // side (0 past the second), any other "%" is kept as it is.
  size_t i = 0;
  while (i < f.size()) {
    size_t percent = f.find('%', i);
    if (percent == std::string::npos) {
      out.append(f, i, std::string::npos);
      break;
    }
    out.append(f, i, percent - i);
    if (percent + 1 < f.size() && f[percent + 1] == '%') {
      out += '%';
      i = percent + 2;
    } else if (f.compare(percent, 3, "%lu") == 0) {
      char digits[24];
      auto written = std::to_chars(digits, digits + sizeof digits, slot < 2 ? slots[slot] : 0);
      out.append(digits, written.ptr);
      ++slot;
      i = percent + 3;
    } else {
      out += '%';
      i = percent + 1;
    }
  }
  return true;
}

std::optional<std::string> QVImageItem::imageUrlWithWidthHeightMaxSide(int64_t width, int64_t height,
                                                                       int64_t maxSide) const {
  // Negative inputs count as 0, and a zero width or height leaves both sides 0. The 128-bit type
  // is needed because the product of a side and the maximum can exceed 64 bits.
  __int128 w = std::max<int64_t>(width, 0), h = std::max<int64_t>(height, 0), m = std::max<int64_t>(maxSide, 0);
  int64_t fw = 0, fh = 0;
  if (w != 0 && h != 0) {
    if (w > h) {
      fw = clampSide(std::min(m, w));
      fh = clampSide(std::min(h * m / w, h));
      // Raises the short side to half the long one, rounded up. An image of 1000 x 300 with a
      // maximum of 500 first becomes 500 x 150, then 500 x 250. At scale 2 that is 250 x 125
      // points, which the fill doubles back to 500 x 250 pixels.
      if (fw > 2 * static_cast<__int128>(fh)) fh = clampSide((static_cast<__int128>(fw) + 1) / 2);
    } else {
      fh = clampSide(std::min(m, h));
      fw = clampSide(std::min(w * m / h, w));
      if (fh > 2 * static_cast<__int128>(fw)) fw = clampSide((static_cast<__int128>(fh) + 1) / 2);
    }
  }
  double scale = screenScale();
  return imageUrlWithWidthHeightScale(pointsFromPixels(fw, scale), pointsFromPixels(fh, scale), scale);
}

QVImageSize QVImageItem::imageSizeWithWidthHeightMaxSide(double width, double height, double maxSide) {
  QVImageSize size;
  // Avoids a division by zero below and returns a size of 0 x 0.
  if (width == 0 || height == 0) return size;
  if (width > height) {
    size.width = std::min(maxSide, width);
    size.height = std::min(height * maxSide / width, height);
    if (size.width > 2 * size.height) size.height = std::ceil(size.width / 2);
  } else {
    size.height = std::min(maxSide, height);
    size.width = std::min(width * maxSide / height, width);
    if (size.height > 2 * size.width) size.width = std::ceil(size.height / 2);
  }
  double scale = screenScale();
  size.width = std::ceil(size.width / scale);
  size.height = std::ceil(size.height / scale);
  return size;
}
