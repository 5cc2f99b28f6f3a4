// QVImageItem: an image the service describes by a URL pattern in which "{w}"
// and "{h}" stand for the wanted width and height in pixels and any other
// "{name}" for the image dictionary's own value under that name.
//
// The pattern is turned into a format once, at parse; every URL asked for
// afterwards is one fill of its two number slots. Sizes are asked in points and
// doubled on screens with a scale above 1.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVRawItem.h"
#include "Platform/Foundation/ClassRegistry.h"

struct QVImageSize {
  double width = 0;
  double height = 0;
};

class QVImageItem : public QVRawItem {
 public:
  RUXI_CLASS(QVImageItem, QVRawItem)

  // A new image item for a dictionary, nil for anything else.
  static std::shared_ptr<QVImageItem> imageItemWithDict(const fnd::Value& dict);

  void initWithDict(const fnd::Value& dict) override;
  // The image dictionary as received.
  fnd::Dictionary rawDictionary() const override;

  // The pattern as a format: literal text with "%%" for a percent sign and
  // "%lu" for each size slot; an empty text when there is no pattern.
  static std::string generateImagePatternFormatWithInfo(const fnd::Value& info);
  // Reads only the format of the dictionary's pattern (no id, nothing else
  // kept; the format's buffer reused), for a caller that only wants the
  // URLs of a reply's image through imageUrlInto().
  void readFormatOnly(const fnd::Value& dict);

  // The URL for a size in points (pixels = points x 2 when the screen's scale is
  // above 1); nil when the format is empty or blank.
  std::optional<std::string> imageUrlWithWidthHeight(uint64_t width, uint64_t height) const;
  // The same with a screen scale given by the caller (one read per parse).
  std::optional<std::string> imageUrlWithWidthHeightScale(uint64_t width, uint64_t height, double scale) const;
  // The same URL written over `out` (its buffer reused); false, `out` left
  // as it was, when there is none.
  bool imageUrlInto(std::string& out, uint64_t width, uint64_t height, double scale) const;
  std::optional<std::string> imageUrlWithSide(uint64_t side) const { return imageUrlWithWidthHeight(side, side); }
  std::optional<std::string> imageUrlForPM() const { return imageUrlWithSide(130); }
  std::optional<std::string> imageUrlForFullScreen() const { return imageUrlWithSide(320); }
  // The URL of an image of width x height pixels fitted within maxSide pixels
  // (the fit rule), in points.
  std::optional<std::string> imageUrlWithWidthHeightMaxSide(int64_t width, int64_t height, int64_t maxSide) const;
  // The fitted size in points: the aspect kept within the largest side, but the
  // short side never below half the long side.
  static QVImageSize imageSizeWithWidthHeightMaxSide(double width, double height, double maxSide);

  const fnd::Value& paramsInfo() const { return paramsInfo_; }
  const std::string& imagePatternFormat() const { return imagePatternFormat_; }

  // The main screen's scale (1 when it reports none).
  static double screenScale();

 private:
  // The format read once into the runs of its text that a fill copies (each
  // run a part of the format, a "%%" ending one after its first sign) and
  // whether a size slot follows each run; a format with more runs is read on
  // every fill.
  void planFill();
  static void appendImagePatternFormat(const fnd::Dictionary& dict, std::string& out);
  static constexpr size_t kPlannedRuns = 6;
  struct Run {
    uint32_t from = 0;
    uint32_t length = 0;
    bool slotAfter = false;
  };

  fnd::Value paramsInfo_;
  std::string imagePatternFormat_;
  bool formatBlank_ = true;
  bool planned_ = false;
  uint8_t runCount_ = 0;
  std::array<Run, kPlannedRuns> runs_{};
};
