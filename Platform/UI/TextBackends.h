// The two text backends' shared interface (internal to the UI stand-in): a
// backend answers the advance of every UTF-16 unit of a paragraph; the layout
// engine in TextMeasurer.cpp does the rest. Also the pango helpers the drawing
// code shares.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/UI/AttributedString.h"

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoContext PangoContext;
typedef struct _cairo cairo_t;

namespace ui {

class AdvanceSource {
 public:
  virtual ~AdvanceSource() = default;
  // Fills adv[start..end) for the paragraph (no newlines inside).
  virtual void paragraphAdvances(const AttributedString& text, const std::u16string& u, size_t start, size_t end,
                                 std::vector<double>& adv) = 0;
  virtual double ellipsisWidth(const Font& font) = 0;
  virtual double spaceWidth(const Font& font) = 0;
};

std::unique_ptr<AdvanceSource> makeFixedAdvanceSource();
std::unique_ptr<AdvanceSource> makePangoAdvanceSource();

namespace pangotext {
// Pango is not thread-safe: every use holds this lock.
std::mutex& lock();
// A layout of the UTF-8 text with the runs' fonts (and, when drawing, colours)
// mapped to pango attributes; nullptr-safe cairo (nullptr: measuring context).
PangoLayout* makeLayout(cairo_t* cr, const AttributedString& text, bool withColors);
}  // namespace pangotext

}  // namespace ui
