// UIImage(size): display sizes of photos in feeds, post pages and discovery
// tiles, fitting, cutting, composing, squaring, upright copies and thumbnails of
// image files with a pixel limit.
//
// Sizes are in points; "rounded" is the single-precision rounding of
// RoundedSizeMake/RoundedRectMake (halves away from zero). Results are new
// images; the receiver is never changed. Threading: any thread.
#pragma once

#include <string>
#include <vector>

#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Platform/UI/Geometry.h"
#include "Platform/UI/Image.h"

namespace svc {
class PhotoAsset;
}

namespace UIImagesize {

// Shared with UIImage(Drawing), whose definitions are the ones in force.
using UIImageDrawing::imageFromViewSize;
using UIImageDrawing::mergeImagesRectsContextSize;
using UIImageDrawing::reSize;
using UIImageDrawing::scaleToSizeForce;
using UIImageDrawing::subImageAtRect;

// Width min(w, m); height h scaled by m / w (rounded) when w > m, else h; the
// timeline caps it at round(m), the discovery tile at round(m / 0.33), the
// detail and full sizes not at all.
ui::Size imageWrapperSizeForFeedTimelineWithOriginWidthHeightMaxWidth(double w, double h, double m);
ui::Size imageWrapperSizeForFeedDetailWithOriginWidthHeightMaxWidth(double w, double h, double m);
ui::Size imageWrapperSizeForDiscoveryWithOriginWidthHeightMaxWidth(double w, double h, double m);
ui::Size imageWrapperFullSizeWithOriginWidthHeightMaxWidth(double w, double h, double m);
// Fitted into the box with its aspect kept, never enlarged, not rounded.
ui::Size imagesSizeWithOrignWidthHeightFitInSize(int width, int height, ui::Size box);

// reSize to RoundedSizeMake(width, width x height / image width).
ui::ImageRef scaleToWidth(const ui::ImageRef& image, double width);
// Named application images merged in their rectangles; on a 2x screen the
// "@2x" files are tried first and every rectangle and the canvas are doubled. A
// missing name leaves its rectangle empty.
ui::ImageRef mergeImageWithNamesRectsContextSize(const std::vector<std::string>& names,
                                                 const std::vector<ui::Rect>& rects, ui::Size contextSize);
// The other image drawn over the receiver, both in the receiver's frame.
ui::ImageRef imageMergedWithAnotherImage(const ui::ImageRef& image, const ui::ImageRef& other);
// The image centred on "pub_post_image_bg.jpg" (or the named image) to make it
// square; a square image or an empty name gives the receiver.
ui::ImageRef squared(const ui::ImageRef& image);
ui::ImageRef squaredWithBackgroundImageName(const ui::ImageRef& image, const std::string& name);
// An upright copy whose longer side is at most 640 pixels (the receiver when up).
ui::ImageRef imageRotatedWithOrientation(const ui::ImageRef& image);
// Turned clockwise by the degrees on a canvas holding the turned bounds, scale 1.
ui::ImageRef imageRotatedByDegrees(const ui::ImageRef& image, double degrees);
// A thumbnail of the image file: upright from its EXIF orientation, longer side
// at most maxSize pixels, scale 1; nil when the file cannot be read.
ui::ImageRef resizeImageToMaxSize(const std::string& path, double maxSize);
// The same thumbnail tagged with the orientation, at scale 1.
ui::ImageRef resizeImageToMaxSizeOrientation(const std::string& path, double maxSize,
                                             ui::Image::Orientation orientation);
// The asset's square thumbnail (150 x 150 pixels, the middle of the upright photo).
ui::ImageRef thumbnailFromAsset(const svc::PhotoAsset& asset);
// The default representation's full-screen image: upright, within the screen's pixels.
ui::ImageRef fullscreenImageFromAsset(const svc::PhotoAsset& asset);
// The whole picture at scale 1 with the representation's orientation (up when
// the value is 8 or more).
ui::ImageRef fullResulutionImageFromAsset(const svc::PhotoAsset& asset);
// EXIF orientation 1...8 as the image orientation; anything else is up.
ui::Image::Orientation exif2orientation(int exifOrientation);
// Drawn at the alpha over transparency in a screen-scale context of its size.
ui::ImageRef imageByApplyingAlpha(const ui::ImageRef& image, double alpha);
// Caps of half the width and half the height, truncated to whole points.
ui::ImageRef stretchableImageFromCenter(const ui::ImageRef& image);
// Clipped to a rounded rectangle of its bounds with that corner radius, scale 1.
ui::ImageRef imageWithRoundedCornersSizeUsingImage(float radius, const ui::ImageRef& image);
// The size of the JPEG encoding at quality 1.0 in kilobytes (bytes / 1024).
float dataSizeOfK(const ui::Image& image);

}  // namespace UIImagesize
