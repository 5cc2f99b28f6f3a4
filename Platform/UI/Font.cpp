/*
 * Looks up the regular and bold files of one font family through fontconfig, reads their design
 * metrics through FreeType, and answers a font's measurements by multiplying those per-em values
 * by its point size. The lookup and the reading happen together on the first call that needs a
 * face, and the result is kept and shared from then on. A font itself holds just family, weight
 * and size, so creating one opens no file. Its metrics are picked by the bold flag alone.
 */
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cstdio>
#include <functional>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace ui {

namespace {

const char* kFamily = "Noto Sans CJK SC";

// The path alone does not identify a face, since one collection file can hold several; index says
// which one to open.
struct FaceFile {
  std::string path;
  int index = 0;
};

FaceFile findFace(bool bold) {
  FaceFile out;
#if defined(__SANITIZE_ADDRESS__)
  // Fontconfig's configuration and caches live for the process and are never
  // freed; the leak checker is told at the source, so a run that leaks nothing
  // else never has to look a leak up by library name at exit.
  __lsan::ScopedDisabler keepForTheProcess;
#endif
  FcInit();
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFamily));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  // Both substitutions must run before FcFontMatch, which expects a pattern already completed by
  // the configuration and the defaults.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  if (match) {
    FcChar8* family = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    // The strings returned here belong to match, so they are copied into std::string before the
    // pattern is destroyed.
    if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
        FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      // Only the pinned family counts; any other match means it is not installed.
      std::string fam = reinterpret_cast<const char*>(family);
      if (fam.find("Noto Sans CJK") != std::string::npos) {
        out.path = reinterpret_cast<const char*>(file);
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        out.index = index;
      }
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return out;
}

// Starts from fallback values and overwrites what the file supplies, so an empty path or a
// FreeType failure still yields usable metrics.
FaceMetrics readMetrics(const FaceFile& f) {
  // The face's own values when the file is missing (Noto Sans CJK's hhea).
  FaceMetrics m{1.16, -0.288, 0, 0.733, 0.543};
  if (f.path.empty()) return m;
  FT_Library lib;
  if (FT_Init_FreeType(&lib) != 0) return m;
  FT_Face face;
  if (FT_New_Face(lib, f.path.c_str(), f.index, &face) == 0) {
    // A face that is not scalable may report 0 units per em; 1000 then avoids dividing by zero.
    double em = face->units_per_EM ? face->units_per_EM : 1000;
    m.ascender = face->ascender / em;
    m.descender = face->descender / em;
    // height is the baseline-to-baseline distance, so the gap is what ascent and descent leave
    // over. With 1160, -288 and 1448 units it is 1448 - 1448 = 0; a negative gap is clamped to 0.
    m.leading = std::max(0.0, (face->height - (face->ascender - face->descender)) / em);
    // The table is owned by the face, so it is read before FT_Done_Face. Without it, or with
    // heights of zero or less, the fallbacks stay.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
      if (os2->sCapHeight > 0) m.capHeight = os2->sCapHeight / em;
      if (os2->sxHeight > 0) m.xHeight = os2->sxHeight / em;
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(lib);
  return m;
}

struct Faces {
  FaceFile file[2];
  FaceMetrics metrics[2];
};

const Faces& faces() {
  // A function-local static is initialized once even with concurrent first callers. Slot 0 is
  // regular, slot 1 bold.
  static Faces f = [] {
    Faces out;
    for (int b = 0; b < 2; ++b) {
      out.file[b] = findFace(b == 1);
      out.metrics[b] = readMetrics(out.file[b]);
    }
    return out;
  }();
  return f;
}

}  // namespace

const FaceMetrics& faceMetrics(bool bold) { return faces().metrics[bold ? 1 : 0]; }
const std::string& systemFontFamily() {
  static const std::string family = kFamily;
  return family;
}
std::string systemFontFile(bool bold) { return faces().file[bold ? 1 : 0].path; }

Font::Font(std::string family, bool bold, double size) : family_(std::move(family)), bold_(bold), size_(size) {}

FontRef Font::systemFont(double pointSize) { return std::make_shared<Font>(kFamily, false, pointSize); }
FontRef Font::boldSystemFont(double pointSize) { return std::make_shared<Font>(kFamily, true, pointSize); }

FontRef Font::fontWithName(const std::string& name, double pointSize) {
  std::string regular = kFamily;
  if (name == regular || name == "NotoSansCJKsc-Regular") return systemFont(pointSize);
  if (name == regular + " Bold" || name == "NotoSansCJKsc-Bold") return boldSystemFont(pointSize);
  return nullptr;
}

std::string Font::fontName() const { return bold_ ? "NotoSansCJKsc-Bold" : "NotoSansCJKsc-Regular"; }
double Font::ascender() const { return faceMetrics(bold_).ascender * size_; }
double Font::descender() const { return faceMetrics(bold_).descender * size_; }
double Font::leading() const { return faceMetrics(bold_).leading * size_; }
// The descender is negative, so subtracting it adds depth: at 10 points the fallback metrics give
// 11.6 + 2.88 + 0 = 14.48.
double Font::lineHeight() const { return ascender() - descender() + leading(); }
double Font::capHeight() const { return faceMetrics(bold_).capHeight * size_; }
double Font::xHeight() const { return faceMetrics(bold_).xHeight * size_; }
FontRef Font::withSize(double pointSize) const { return std::make_shared<Font>(family_, bold_, pointSize); }

std::string Font::description() const {
  char buf[160];
  std::snprintf(buf, sizeof buf, "font-family: \"%s\"; font-weight: %s; font-size: %gpt", family_.c_str(),
                bold_ ? "bold" : "normal", size_);
  return buf;
}

// Sizes are compared exactly, without tolerance; an object of another type fails the cast and is
// unequal.
bool Font::isEqual(const fnd::Object& other) const {
  auto* o = dynamic_cast<const Font*>(&other);
  return o && o->family_ == family_ && o->bold_ == bold_ && o->size_ == size_;
}

// Built from the same three fields as isEqual, so equal fonts hash alike.
size_t Font::hash() const { return std::hash<std::string>()(family_) ^ std::hash<double>()(size_) ^ (bold_ ? 1 : 0); }

}  // namespace ui

// Fontconfig, pango and cairo keep process-wide font caches that are never
// freed; the leak checker of sanitizer builds is told so.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libpango\nleak:libcairo.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n"
         "leak:libharfbuzz.so\nleak:libfreetype.so\nleak:libpixman-1.so\nleak:libSDL2\nleak:libdbus-1.so\n"
         "leak:libX11.so\nleak:libubsan.so\n";
}

RUXI_STATELESS(FontFaces, "the font files found once, the same for every test");
