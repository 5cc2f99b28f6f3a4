// The metadata of a picture file (svc::ImageMetadata, libexif for EXIF): the
// properties of any bytes are nil or hold a pixel size; an orientation the
// properties name within 1...8 is the one the EXIF reader answers (1 for none
// or one out of range); GPS degrees are finite and not negative; the properties
// are written as a property list (binary) and read back the same, as the photo
// library keeps them.
#include <cmath>
#include <string>

#include "Platform/Foundation/PropertyList.h"
#include "Platform/Services/ImageMetadata.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 17) return 0;
  const fnd::Bytes bytes = fuzzsupport::bytes(data, size);
  const int orientation = svc::ImageMetadata::exifOrientation(bytes);
  FUZZ_CHECK(orientation >= 1 && orientation <= 8, "an orientation of 1...8");
  auto properties = svc::ImageMetadata::propertiesOfData(bytes);
  if (!properties) return 0;
  const fnd::Value& width = properties->get(svc::kImagePropertyPixelWidth);
  const fnd::Value& height = properties->get(svc::kImagePropertyPixelHeight);
  FUZZ_CHECK(width.isNumber() && height.isNumber() && width.int64Value() >= 0 && height.int64Value() >= 0,
             "a pixel size");
  const fnd::Value& named = properties->get(svc::kImagePropertyOrientation);
  if (!named.isNil()) {
    FUZZ_CHECK(named.isNumber(), "an orientation is a number");
    const int64_t value = named.int64Value();
    FUZZ_CHECK(value >= 1 && value <= 8 ? value == orientation : orientation == 1,
               "named " + std::to_string(value) + ", read " + std::to_string(orientation));
  }
  const fnd::Value& gps = properties->get(svc::kImagePropertyGPSDictionary);
  if (!gps.isNil()) {
    for (const char* key : {svc::kImagePropertyGPSLatitude, svc::kImagePropertyGPSLongitude}) {
      const double degrees = gps[key].doubleValue();
      FUZZ_CHECK(std::isfinite(degrees) && degrees >= 0, std::string(key) + " is finite, not negative");
    }
  }
  const fnd::Value tree(*properties);
  auto written = fnd::writePropertyList(tree, true);
  FUZZ_CHECK(written.has_value(), "the properties are written as a property list");
  std::string where;
  FUZZ_CHECK(fuzzsupport::sameValue(fnd::readPropertyList(*written), tree, &where), "read back the same: " + where);
  return 0;
}
