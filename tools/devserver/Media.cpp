// Pictures (JPEG and WebP in, JPEG out, scaled to the asked size) and file replies
// with their validators.
#include <httplib.h>
#include <jpeglib.h>
#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <list>
#include <mutex>
#include <unordered_map>
#include <sstream>

#include "tools/devserver/DevServer.h"

namespace devserver {
namespace {

// The error manager handed to libjpeg, with the place to jump back to. mgr has to stay the first
// member: libjpeg only holds a pointer to mgr, and jpegErrorExit casts that pointer back to the
// whole struct.
struct JpegErrorTrap {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

// Stands in for libjpeg's own error_exit, which would end the process. libjpeg expects this
// function not to return, so it jumps to the setjmp of decodeJpeg or writeJpeg, which cleans up
// and reports failure.
void jpegErrorExit(j_common_ptr info) {
  auto* trap = reinterpret_cast<JpegErrorTrap*>(info->err);
  longjmp(trap->jump, 1);
}

std::optional<std::string> readWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Decodes to tightly packed RGB, three bytes a pixel with no row padding. A maxSide of 0 or less
// keeps the full size; otherwise the result may still be larger than maxSide, and coverScaled does
// the exact scaling.
std::optional<Picture> decodeJpeg(const std::string& bytes, int maxSide) {
  jpeg_decompress_struct info{};
  JpegErrorTrap trap{};
  info.err = jpeg_std_error(&trap.mgr);
  trap.mgr.error_exit = jpegErrorExit;
  Picture picture;
  // Set before the decompressor is created, so that an error in any libjpeg call below lands here.
  // Destroying is harmless even if creation failed, because info starts zeroed.
  if (setjmp(trap.jump)) {
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  jpeg_create_decompress(&info);
  // libjpeg reads straight from bytes without copying, so the string has to stay alive and
  // unchanged until decoding ends.
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return std::nullopt;
  }
  // Reading the header fills in default decoding settings, so the colour space and scale are set
  // after it and before jpeg_start_decompress. The buffer arithmetic below relies on RGB's three
  // bytes a pixel.
  info.out_color_space = JCS_RGB;
  // The decoder scales by 1/2, 1/4 or 1/8 for free: the largest that keeps maxSide.
  if (maxSide > 0) {
    // For a longest side of 4000 and maxSide 600, the halves 2000 and 1000 are still large enough
    // but 500 is not, so denom stops at 4 and the picture decodes at 1000.
    unsigned longest = std::max(info.image_width, info.image_height);
    unsigned denom = 1;
    while (denom < 8 && longest / (denom * 2) >= static_cast<unsigned>(maxSide)) denom *= 2;
    info.scale_num = 1;
    info.scale_denom = denom;
  }
  jpeg_start_decompress(&info);
  // The output size is known only once decompression has started, and it already includes the
  // scaling.
  picture.width = static_cast<int>(info.output_width);
  picture.height = static_cast<int>(info.output_height);
  picture.rgb.resize(static_cast<size_t>(picture.width) * picture.height * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = picture.rgb.data() + static_cast<size_t>(info.output_scanline) * picture.width * 3;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return picture;
}

// Decodes at full size, as there is no maxSide here; any reduction is left to coverScaled.
std::optional<Picture> decodeWebp(const std::string& bytes) {
  Picture picture;
  uint8_t* rgb =
      WebPDecodeRGB(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &picture.width, &picture.height);
  if (!rgb) return std::nullopt;
  // The pixels are copied because the buffer belongs to libwebp and has to go back through
  // WebPFree.
  picture.rgb.assign(rgb, rgb + static_cast<size_t>(picture.width) * picture.height * 3);
  WebPFree(rgb);
  return picture;
}

}  // namespace

std::string sniffMime(const std::string& head) {
  // The size check comes first, so a short or empty head simply fails to match and compare never
  // gets an offset past the end.
  auto starts = [&](const char* magic, size_t n, size_t at = 0) {
    return head.size() >= at + n && head.compare(at, n, magic, n) == 0;
  };
  if (starts("\xFF\xD8\xFF", 3)) return "image/jpeg";
  if (starts("\x89PNG", 4)) return "image/png";
  if (starts("RIFF", 4) && starts("WEBP", 4, 8)) return "image/webp";
  if (starts("GIF8", 4)) return "image/gif";
  // MP3 either opens with an ID3 tag or directly with a frame, whose first eleven bits are all
  // set. A second byte of 0xFB passes the mask, while JPEG's 0xD8 gives 0xC0 and does not.
  if (starts("ID3", 3) || (head.size() >= 2 && static_cast<unsigned char>(head[0]) == 0xFF &&
                           (static_cast<unsigned char>(head[1]) & 0xE0) == 0xE0)) {
    return "audio/mpeg";
  }
  if (starts("ftyp", 4, 4)) return "audio/mp4";
  if (starts("caff", 4)) return "audio/x-caf";
  if (starts("RIFF", 4) && starts("WAVE", 4, 8)) return "audio/wav";
  return "application/octet-stream";
}

// Goes by the content, not the file extension. The signatures reach no further than byte 12, so 16
// bytes are enough. PNG and GIF are recognised but have no decoder here, so they give nullopt like
// an unreadable file.
std::optional<Picture> readPicture(const std::filesystem::path& source, int maxSide) {
  std::optional<std::string> bytes = readWhole(source);
  if (!bytes) return std::nullopt;
  std::string mime = sniffMime(bytes->substr(0, 16));
  if (mime == "image/jpeg") return decodeJpeg(*bytes, maxSide);
  if (mime == "image/webp") return decodeWebp(*bytes);
  return std::nullopt;
}

bool writeJpeg(const Picture& picture, const std::filesystem::path& target, int quality) {
  if (picture.width <= 0 || picture.height <= 0) return false;
  jpeg_compress_struct info{};
  JpegErrorTrap trap{};
  info.err = jpeg_std_error(&trap.mgr);
  trap.mgr.error_exit = jpegErrorExit;
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  if (setjmp(trap.jump)) {
    jpeg_destroy_compress(&info);
    free(out);
    return false;
  }
  jpeg_create_compress(&info);
  // With out null, libjpeg allocates the buffer itself and grows it as needed; it is ours to
  // release with free.
  jpeg_mem_dest(&info, &out, &outSize);
  info.image_width = static_cast<JDIMENSION>(picture.width);
  info.image_height = static_cast<JDIMENSION>(picture.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on in_color_space, so that is set first. They also reset the quality
  // tables, so jpeg_set_quality has to follow.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row =
        const_cast<uint8_t*>(picture.rgb.data()) + static_cast<size_t>(info.next_scanline) * picture.width * 3;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Written beside the target and renamed, so a reader never sees half a file.
  std::filesystem::path temp = target;
  // The random suffix keeps two writers of one target apart. PictureCache's constructor looks for
  // ".part" to clear leftovers, so the two must agree.
  temp += ".part" + randomHex(4);
  bool ok = false;
  {
    // The inner scope closes the file before it is renamed.
    std::ofstream file(temp, std::ios::binary);
    if (file) {
      file.write(reinterpret_cast<const char*>(out), static_cast<std::streamsize>(outSize));
      ok = static_cast<bool>(file);
    }
  }
  free(out);
  std::error_code ec;
  if (ok) std::filesystem::rename(temp, target, ec);
  if (!ok || ec) {
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

// Fills the whole target without distortion, cutting off what does not fit. From 1000x600 to
// 200x200 the scale is min(5, 3) = 3, so the window is 600x600 and a cropX of 0.5 puts its left
// edge at 200. A zoom of 2 halves the window to 300x300, with its left edge at 350.
Picture coverScaled(const Picture& source, int width, int height, double cropX, double cropY, double zoom) {
  Picture out;
  out.width = width;
  out.height = height;
  out.rgb.resize(static_cast<size_t>(width) * height * 3);
  // An empty source gives a black picture of the asked size, since resize fills with zeros.
  if (source.width <= 0 || source.height <= 0) return out;
  // The largest window of the target's shape (shrunk by zoom), placed at (cropX, cropY).
  double scale = std::min(static_cast<double>(source.width) / width, static_cast<double>(source.height) / height);
  // A zoom below 1 counts as 1, so the window cannot grow beyond the source.
  scale /= std::max(1.0, zoom);
  double windowW = width * scale;
  double windowH = height * scale;
  double left = (source.width - windowW) * std::clamp(cropX, 0.0, 1.0);
  double top = (source.height - windowH) * std::clamp(cropY, 0.0, 1.0);
  // Each target pixel averages the source pixels under it (a box filter), which
  // keeps photographs smooth when shrinking several times.
  for (int y = 0; y < height; ++y) {
    double y0 = top + y * scale;
    double y1 = y0 + scale;
    int sy0 = std::clamp(static_cast<int>(y0), 0, source.height - 1);
    // The end is exclusive: a span from 3.0 to 6.0 covers rows 3 to 5. When enlarging, the span
    // may be under one pixel, and the lower bound sy0 still leaves one row to read.
    int sy1 = std::clamp(static_cast<int>(std::ceil(y1)) - 1, sy0, source.height - 1);
    for (int x = 0; x < width; ++x) {
      double x0 = left + x * scale;
      double x1 = x0 + scale;
      int sx0 = std::clamp(static_cast<int>(x0), 0, source.width - 1);
      int sx1 = std::clamp(static_cast<int>(std::ceil(x1)) - 1, sx0, source.width - 1);
      // Large boxes are sampled on a grid of at most 4 x 4 to keep it quick.
      int stepY = std::max(1, (sy1 - sy0 + 1) / 4);
      int stepX = std::max(1, (sx1 - sx0 + 1) / 4);
      unsigned sum[3] = {0, 0, 0};
      unsigned count = 0;
      // The step is rounded down: 12 rows give step 3 and four samples, while 7 rows give step 1
      // and are all read.
      for (int sy = sy0; sy <= sy1; sy += stepY) {
        const uint8_t* row = source.rgb.data() + static_cast<size_t>(sy) * source.width * 3;
        for (int sx = sx0; sx <= sx1; sx += stepX) {
          sum[0] += row[sx * 3];
          sum[1] += row[sx * 3 + 1];
          sum[2] += row[sx * 3 + 2];
          ++count;
        }
      }
      uint8_t* px = out.rgb.data() + (static_cast<size_t>(y) * width + x) * 3;
      // count is at least 1, because both ranges hold at least their first pixel.
      for (int c = 0; c < 3; ++c) px[c] = static_cast<uint8_t>(sum[c] / count);
    }
  }
  return out;
}

bool writeScaledJpeg(const std::filesystem::path& source, const std::filesystem::path& target, int width, int height,
                     int quality) {
  std::optional<Picture> picture = readPicture(source, std::max(width, height));
  if (!picture) return false;
  return writeJpeg(coverScaled(*picture, width, height), target, quality);
}

// ---- The picture cache ----

struct PictureCache::State {
  std::filesystem::path dir;
  int64_t budget;
  // Guards order, entries and total, which have to change together. add and shrink do not lock;
  // get holds the mutex around them, and the constructor runs before anyone else has the object.
  mutable std::mutex mutex;
  // Most recently asked first.
  std::list<std::string> order;
  struct Entry {
    // List iterators survive splice, so an entry can move to the front without this being updated.
    std::list<std::string>::iterator place;
    int64_t size;
  };
  std::unordered_map<std::string, Entry> entries;
  int64_t total = 0;

  // The name must not be in entries yet, or order would hold it twice; get checks this first.
  void add(const std::string& name, int64_t size) {
    order.push_front(name);
    entries[name] = Entry{order.begin(), size};
    total += size;
  }
  // Removes the least recently asked until within the budget (never keep).
  void shrink(const std::string& keep) {
    while (total > budget && !order.empty()) {
      const std::string& last = order.back();
      // The kept name is moved to the front so that older ones can still go. If it is the only one
      // left it stays, even when it alone exceeds the budget.
      if (last == keep) {
        if (order.size() == 1) break;
        order.splice(order.begin(), order, std::prev(order.end()));
        continue;
      }
      std::error_code ec;
      std::filesystem::remove(dir / last, ec);
      total -= entries[last].size;
      entries.erase(last);
      // Comes last because last refers to this list element.
      order.pop_back();
    }
  }
};

PictureCache::PictureCache(std::filesystem::path dir, int64_t budget) : state_(std::make_unique<State>()) {
  state_->dir = std::move(dir);
  state_->budget = budget;
  std::error_code ec;
  std::filesystem::create_directories(state_->dir, ec);
  std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> found;
  for (const auto& entry : std::filesystem::directory_iterator(state_->dir, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    // A file left half-written by a run that stopped goes.
    if (entry.path().filename().string().find(".part") != std::string::npos) {
      std::filesystem::remove(entry.path(), ec);
      continue;
    }
    found.emplace_back(entry.last_write_time(ec), entry.path());
  }
  // Oldest first: add puts each at the front, so the most recently written file ends up there and
  // the oldest is removed first.
  std::sort(found.begin(), found.end());
  for (const auto& [time, path] : found) {
    state_->add(path.filename().string(), static_cast<int64_t>(std::filesystem::file_size(path, ec)));
  }
  state_->shrink("");
}

// Defined here because State is complete only in this file, and unique_ptr needs that to delete
// it.
PictureCache::~PictureCache() = default;

int64_t PictureCache::bytes() const {
  std::lock_guard<std::mutex> hold(state_->mutex);
  return state_->total;
}

// A hit only moves the name to the front. On a miss, make runs without the lock, so slow work does
// not hold up other requests; two callers may therefore make the same name at once.
std::optional<std::filesystem::path> PictureCache::get(const std::string& name,
                                                       const std::function<bool(const std::filesystem::path&)>& make) {
  std::filesystem::path file = state_->dir / name;
  {
    std::lock_guard<std::mutex> hold(state_->mutex);
    auto it = state_->entries.find(name);
    if (it != state_->entries.end()) {
      state_->order.splice(state_->order.begin(), state_->order, it->second.place);
      return file;
    }
  }
  // Made apart and moved in whole, so no reader sees half a picture.
  std::filesystem::path part = state_->dir / (name + ".part" + randomHex(4));
  std::error_code ec;
  if (!make(part)) {
    std::filesystem::remove(part, ec);
    return std::nullopt;
  }
  int64_t size = static_cast<int64_t>(std::filesystem::file_size(part, ec));
  std::lock_guard<std::mutex> hold(state_->mutex);
  // Renamed under the lock, so the file and its entry change together as far as other callers can
  // tell.
  std::filesystem::rename(part, file, ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    return std::nullopt;
  }
  auto it = state_->entries.find(name);
  // Only the difference is added to total: 120 bytes replacing 100 add 20.
  if (it != state_->entries.end()) {
    // Made twice at once: the second replaced the first.
    state_->total += size - it->second.size;
    it->second.size = size;
    state_->order.splice(state_->order.begin(), state_->order, it->second.place);
  } else {
    state_->add(name, size);
  }
  state_->shrink(name);
  return file;
}

void serveFile(const httplib::Request& req, httplib::Response& res, const MediaFile& file) {
  std::error_code ec;
  auto size = std::filesystem::file_size(file.path, ec);
  auto mtime = std::filesystem::last_write_time(file.path, ec);
  std::optional<std::string> bytes = ec ? std::nullopt : readWhole(file.path);
  if (!bytes) return replyError(res, 404, 404, "文件不存在");
  auto since =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::file_clock::to_sys(mtime).time_since_epoch())
          .count();
  char etag[64];
  // Size and modification second in hex, inside the quotes an ETag requires: 4096 bytes at second
  // 1700000000 give "1000-6553f100".
  std::snprintf(etag, sizeof etag, "\"%llx-%llx\"", static_cast<unsigned long long>(size),
                static_cast<unsigned long long>(since));
  std::time_t t = static_cast<std::time_t>(since);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char lastModified[64];
  std::strftime(lastModified, sizeof lastModified, "%a, %d %b %Y %H:%M:%S GMT", &tm);
  // Set before the freshness check, so a 304 carries the validators too.
  res.set_header("ETag", etag);
  res.set_header("Last-Modified", lastModified);
  res.set_header("Cache-Control", "public, max-age=86400");
  res.set_header("Accept-Ranges", "bytes");
  bool fresh = false;
  // If-None-Match takes precedence: when it is present the date is not looked at, even if the tag
  // differs.
  if (req.has_header("If-None-Match")) {
    fresh = req.get_header_value("If-None-Match") == etag || req.get_header_value("If-None-Match") == "*";
  } else if (req.has_header("If-Modified-Since")) {
    std::tm asked{};
    std::string value = req.get_header_value("If-Modified-Since");
    // An equal date counts as fresh. A date that does not parse leaves fresh false, and the whole
    // file is sent.
    if (strptime(value.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &asked)) fresh = timegm(&asked) >= t;
  }
  if (fresh) {
    res.status = 304;
    return;
  }
  // The library answers a Range request from the body (206 with Content-Range, 416 outside it).
  res.set_content(std::move(*bytes), file.mime);
}

}  // namespace devserver
