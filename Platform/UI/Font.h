// Font: the system font (and its bold face) at a size in points. The system font
// is the pinned CJK face "Noto Sans CJK SC" (regular and bold); its metrics are
// read once from the font file and scaled linearly with the size, so line
// heights are the same for every text backend and every run.
//
// Immutable; made through the factories, equal by face and size.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/Object.h"

namespace ui {

class Font;
using FontRef = std::shared_ptr<Font>;

class Font : public fnd::Object {
 public:
  static FontRef systemFont(double pointSize);
  static FontRef boldSystemFont(double pointSize);
  // A face by family name ("Noto Sans CJK SC", "Noto Sans CJK SC Bold"); nil when
  // the name is not the system family.
  static FontRef fontWithName(const std::string& name, double pointSize);

  const std::string& familyName() const { return family_; }
  // "NotoSansCJKsc-Regular" / "NotoSansCJKsc-Bold".
  std::string fontName() const;
  bool isBold() const { return bold_; }
  double pointSize() const { return size_; }
  // Distance from the baseline to the top of the tallest glyphs (positive).
  double ascender() const;
  // Distance from the baseline to the bottom of the deepest glyphs (negative).
  double descender() const;
  // The line gap the face asks for between lines.
  double leading() const;
  // ascender - descender + leading: the height of one laid-out line.
  double lineHeight() const;
  double capHeight() const;
  double xHeight() const;

  FontRef withSize(double pointSize) const;

  std::string className() const override { return "UIFont"; }
  std::string description() const override;
  bool isEqual(const fnd::Object& other) const override;
  size_t hash() const override;

  // Use the factories; public for make_shared.
  Font(std::string family, bool bold, double size);

 private:
  std::string family_;
  bool bold_;
  double size_;
};

// The face's design metrics per point of size (from the font file).
struct FaceMetrics {
  double ascender = 0;   // > 0
  double descender = 0;  // < 0
  double leading = 0;
  double capHeight = 0;
  double xHeight = 0;
};
const FaceMetrics& faceMetrics(bool bold);
// The family name of the system font.
const std::string& systemFontFamily();
// Path of the font file of the face ("" when fontconfig cannot find it).
std::string systemFontFile(bool bold);

}  // namespace ui
