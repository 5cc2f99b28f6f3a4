#include "Platform/Services/ImageMetadata.h"

#include <libexif/exif-data.h>

#include <cstring>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Strings.h"

namespace svc {

namespace {

uint32_t metaBig16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | p[1]; }
uint32_t metaBig32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint32_t metaLittle16(const uint8_t* p) { return uint32_t{p[0]} | (uint32_t{p[1]} << 8); }

// Pixel size from the file's header; false when the format is unknown or the
// header is cut short.
bool metaPixelSize(const fnd::Bytes& b, uint32_t* w, uint32_t* h) {
  const size_t n = b.size();
  if (n >= 24 && b[0] == 0x89 && b[1] == 'P' && b[2] == 'N' && b[3] == 'G') {
    *w = metaBig32(&b[16]);
    *h = metaBig32(&b[20]);
    return true;
  }
  if (n >= 10 && b[0] == 'G' && b[1] == 'I' && b[2] == 'F') {
    *w = metaLittle16(&b[6]);
    *h = metaLittle16(&b[8]);
    return true;
  }
  if (n >= 30 && std::memcmp(&b[0], "RIFF", 4) == 0 && std::memcmp(&b[8], "WEBP", 4) == 0) {
    if (std::memcmp(&b[12], "VP8X", 4) == 0) {
      *w = 1 + (uint32_t{b[24]} | (uint32_t{b[25]} << 8) | (uint32_t{b[26]} << 16));
      *h = 1 + (uint32_t{b[27]} | (uint32_t{b[28]} << 8) | (uint32_t{b[29]} << 16));
      return true;
    }
    if (std::memcmp(&b[12], "VP8L", 4) == 0 && b[20] == 0x2F) {
      uint32_t bits = uint32_t{b[21]} | (uint32_t{b[22]} << 8) | (uint32_t{b[23]} << 16) | (uint32_t{b[24]} << 24);
      *w = (bits & 0x3FFF) + 1;
      *h = ((bits >> 14) & 0x3FFF) + 1;
      return true;
    }
    if (std::memcmp(&b[12], "VP8 ", 4) == 0) {
      *w = metaLittle16(&b[26]) & 0x3FFF;
      *h = metaLittle16(&b[28]) & 0x3FFF;
      return true;
    }
    return false;
  }
  if (n >= 4 && b[0] == 0xFF && b[1] == 0xD8) {
    // Segments as the decoder walks them: bytes other than 0xFF between
    // segments are skipped (a damaged file the decoder shows with a warning),
    // fill bytes (0xFF 0xFF) and stuffed zeros (0xFF 0x00) are no marker, and
    // the first frame header gives the size. A picture that shows has a size.
    size_t at = 2;
    for (;;) {
      while (at < n && b[at] != 0xFF) ++at;
      while (at < n && b[at] == 0xFF) ++at;
      if (at >= n) return false;
      const uint8_t marker = b[at];
      const size_t segment = at + 1;  // the length's first byte
      if (marker == 0x00 || marker == 0x01 || marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7)) {
        at = segment;
        continue;
      }
      if (marker == 0xD9 || marker == 0xDA) return false;  // no frame before the image data
      const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (frame) {
        if (segment + 7 > n) return false;
        *h = metaBig16(&b[segment + 3]);
        *w = metaBig16(&b[segment + 5]);
        return true;
      }
      if (segment + 2 > n) return false;
      const uint32_t length = metaBig16(&b[segment]);
      if (length < 2) {
        // The decoder reads an application or comment segment whose length
        // is below its own two bytes as empty and goes on after them; any
        // other segment so damaged stops it.
        if ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE) {
          at = segment + 2;
          continue;
        }
        return false;
      }
      at = segment + length;
    }
  }
  return false;
}

// The XMP packet of a JPEG (its APP1 segment named by the XMP namespace), as
// valid UTF-8: a damaged byte becomes U+FFFD here, where the text is read, so
// the properties stay writable as a property list.
std::optional<std::string> metaXMP(const fnd::Bytes& b) {
  static const char kName[] = "http://ns.adobe.com/xap/1.0/";
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  size_t at = 2;
  while (at + 4 <= b.size() && b[at] == 0xFF) {
    uint8_t marker = b[at + 1];
    if (marker == 0xDA || marker == 0xD9) break;
    uint32_t length = metaBig16(&b[at + 2]);
    if (length < 2 || at + 2 + length > b.size()) break;
    const size_t nameLength = sizeof kName;  // with its terminating zero
    if (marker == 0xE1 && length - 2 > nameLength && std::memcmp(&b[at + 4], kName, nameLength) == 0) {
      const char* start = reinterpret_cast<const char*>(&b[at + 4 + nameLength]);
      // NUL is no character of text (no property list holds it): U+FFFD too.
      std::string text = fnd::validUtf8(std::string_view(start, length - 2 - nameLength));
      for (size_t at = 0; (at = text.find('\0', at)) != std::string::npos;) text.replace(at, 1, "\xEF\xBF\xBD");
      return text;
    }
    at += 2 + length;
  }
  return std::nullopt;
}

double metaDegrees(ExifEntry* e, ExifByteOrder order) {
  if (!e || e->format != EXIF_FORMAT_RATIONAL || e->components < 1) return 0;
  double parts[3] = {0, 0, 0};
  for (unsigned i = 0; i < 3 && i < e->components; ++i) {
    ExifRational r = exif_get_rational(e->data + 8 * i, order);
    parts[i] = r.denominator ? static_cast<double>(r.numerator) / r.denominator : 0;
  }
  return parts[0] + parts[1] / 60 + parts[2] / 3600;
}

// An ASCII entry's text up to its first NUL; bytes past ASCII become U+FFFD
// unless they form valid UTF-8 (as cameras write it).
std::string metaAscii(ExifEntry* e) {
  if (!e || e->format != EXIF_FORMAT_ASCII || !e->data) return "";
  return fnd::validUtf8(std::string_view(reinterpret_cast<const char*>(e->data),
                                         strnlen(reinterpret_cast<const char*>(e->data), e->size)));
}

}  // namespace

int ImageMetadata::exifOrientation(const fnd::Bytes& bytes) {
  if (bytes.empty()) return 1;
  ExifData* data = exif_data_new_from_data(bytes.data(), static_cast<unsigned>(bytes.size()));
  if (!data) return 1;
  int orientation = 1;
  if (ExifEntry* e = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION)) {
    if (e->format == EXIF_FORMAT_SHORT && e->components >= 1) {
      int value = exif_get_short(e->data, exif_data_get_byte_order(data));
      if (value >= 1 && value <= 8) orientation = value;
    }
  }
  exif_data_unref(data);
  return orientation;
}

std::optional<fnd::Dictionary> ImageMetadata::propertiesOfData(const fnd::Bytes& bytes) {
  uint32_t w = 0, h = 0;
  if (!metaPixelSize(bytes, &w, &h)) return std::nullopt;
  fnd::Dictionary props;
  props.set(kImagePropertyPixelWidth, fnd::Value(static_cast<long>(w)));
  props.set(kImagePropertyPixelHeight, fnd::Value(static_cast<long>(h)));
  if (ExifData* data = exif_data_new_from_data(bytes.data(), static_cast<unsigned>(bytes.size()))) {
    ExifByteOrder order = exif_data_get_byte_order(data);
    if (ExifEntry* e = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION)) {
      if (e->format == EXIF_FORMAT_SHORT && e->components >= 1)
        props.set(kImagePropertyOrientation, fnd::Value(static_cast<long>(exif_get_short(e->data, order))));
    }
    ExifContent* gps = data->ifd[EXIF_IFD_GPS];
    ExifEntry* latitude = gps ? exif_content_get_entry(gps, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE)) : nullptr;
    ExifEntry* longitude = gps ? exif_content_get_entry(gps, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE)) : nullptr;
    if (latitude || longitude) {
      fnd::Dictionary g;
      g.set(kImagePropertyGPSLatitude, fnd::Value(metaDegrees(latitude, order)));
      g.set(kImagePropertyGPSLongitude, fnd::Value(metaDegrees(longitude, order)));
      g.set(kImagePropertyGPSLatitudeRef,
            fnd::Value(metaAscii(exif_content_get_entry(gps, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF)))));
      g.set(kImagePropertyGPSLongitudeRef,
            fnd::Value(metaAscii(exif_content_get_entry(gps, static_cast<ExifTag>(EXIF_TAG_GPS_LONGITUDE_REF)))));
      props.set(kImagePropertyGPSDictionary, fnd::Value(std::move(g)));
    }
    exif_data_unref(data);
  }
  if (auto xmp = metaXMP(bytes)) props.set(kImagePropertyAdjustmentXMP, fnd::Value(*xmp));
  return props;
}

std::optional<fnd::Dictionary> ImageMetadata::propertiesOfFile(const std::string& path) {
  auto bytes = fnd::FileManager::readFile(path);
  return bytes ? propertiesOfData(*bytes) : std::nullopt;
}

}  // namespace svc
