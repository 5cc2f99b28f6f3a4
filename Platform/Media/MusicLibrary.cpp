/*
 * Lists the songs of a folder and cuts time ranges out of them, with libavformat opening the files
 * and reading their tags, streams and packets. items() filters names by extension first and then
 * opens each candidate, so a listing costs one open and probe per song. The other calls open the
 * path they are given afresh; the folder choice behind folderMutex() is the only changeable state
 * kept between calls. exportPassthrough copies packets into an AudioFile without encoding them
 * again.
 */
#include "Platform/Media/MusicLibrary.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Media/AudioDecoder.h"
#include "Platform/Media/AudioFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace media {

namespace {

std::mutex& folderMutex() {
  static std::mutex m;
  return m;
}
std::string& chosenFolder() {
  static std::string folder;
  return folder;
}

bool isSongName(const std::string& name) {
  static const char* const kExtensions[] = {".mp3", ".m4a", ".aac",  ".wav", ".caf", ".flac",
                                            ".ogg", ".aif", ".aiff", ".mp4", ".m4v", ".mov"};
  if (name.empty() || name[0] == '.') return false;
  std::string lower = name;
  // The lambda takes unsigned char because tolower is undefined for negative values, which the
  // bytes of a UTF-8 name can be where char is signed.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* ext : kExtensions) {
    const std::string e(ext);
    if (lower.size() > e.size() && lower.compare(lower.size() - e.size(), e.size(), e) == 0) return true;
  }
  return false;
}

uint64_t fnv1a(const std::string& s) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Lets unique_ptr close the context, so every early return after a successful open releases the
// file.
struct FormatCloser {
  void operator()(AVFormatContext* f) const { avformat_close_input(&f); }
};
using FormatRef = std::unique_ptr<AVFormatContext, FormatCloser>;

// A failed avformat_open_input leaves nothing to free, so ownership starts only after it. The
// stream probe then reads some packets, because some formats do not give all codec parameters in
// their header.
FormatRef openFormat(const std::string& path) {
  AVFormatContext* raw = nullptr;
  if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0) return nullptr;
  FormatRef f(raw);
  if (avformat_find_stream_info(raw, nullptr) < 0) return nullptr;
  return f;
}

int firstAudioStream(AVFormatContext* f) {
  for (unsigned i = 0; i < f->nb_streams; ++i) {
    if (f->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) return static_cast<int>(i);
  }
  return -1;
}

// The container's tags win over the stream's, which serve formats such as Ogg that keep them
// there. With flags 0 the key matches in any letter case.
std::string tag(AVFormatContext* f, int stream, const char* key) {
  if (const AVDictionaryEntry* e = av_dict_get(f->metadata, key, nullptr, 0)) return e->value;
  if (stream >= 0) {
    if (const AVDictionaryEntry* e = av_dict_get(f->streams[stream]->metadata, key, nullptr, 0)) return e->value;
  }
  return {};
}

std::string lowered(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// A cover picture also shows up as a video stream, so the attached-picture flag has to be excluded
// or an MP3 with a cover would count as a movie. A real video stream decides before the genre is
// looked at.
uint64_t mediaTypeOf(AVFormatContext* f, int stream) {
  for (unsigned i = 0; i < f->nb_streams; ++i) {
    const AVStream* s = f->streams[i];
    if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
      return kMediaTypeMovie;
    }
  }
  const std::string genre = lowered(tag(f, stream, "genre"));
  if (genre == "podcast") return kMediaTypePodcast;
  if (genre == "audiobook") return kMediaTypeAudioBook;
  return kMediaTypeMusic;
}

// A file that cannot be opened gives an empty result, which artworkData takes as no picture.
std::vector<uint8_t> fileBytes(const std::string& path) {
  std::vector<uint8_t> out;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    uint8_t chunk[65536];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) out.insert(out.end(), chunk, chunk + n);
    std::fclose(file);
  }
  return out;
}

}  // namespace

// Looks at the chosen folder, then the environment variable, then HOME, with the current directory
// standing in for a missing HOME. An empty value counts as unset at each step.
std::string MusicLibrary::folder() {
  {
    std::lock_guard<std::mutex> lock(folderMutex());
    if (!chosenFolder().empty()) return chosenFolder();
  }
  if (const char* env = std::getenv("RUXI_MUSIC_LIBRARY"); env && *env) return env;
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/Music";
}

void MusicLibrary::setFolder(const std::string& path) {
  std::lock_guard<std::mutex> lock(folderMutex());
  chosenFolder() = path;
}

std::vector<MediaItem> MusicLibrary::items() {
  const std::string dir = folder();
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (const dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      struct stat st {};
      // stat follows symbolic links, so a link to a regular file is listed too.
      if (isSongName(name) && ::stat((dir + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        names.push_back(name);
      }
    }
    ::closedir(d);
  }
  // readdir gives names in no fixed order. The sort is by bytes, so "B.mp3" comes before "a.mp3".
  std::sort(names.begin(), names.end());
  std::vector<MediaItem> out;
  for (const std::string& name : names) {
    const std::string path = dir + "/" + name;
    FormatRef f = openFormat(path);
    if (!f) continue;
    const int stream = firstAudioStream(f.get());
    if (stream < 0) continue;
    MediaItem item;
    item.assetURL = path;
    // The id depends on the file name alone: it survives a move of the folder, but renaming the
    // song changes it.
    item.persistentID = fnv1a(name);
    item.title = tag(f.get(), stream, "title");
    if (item.title.empty()) item.title = name.substr(0, name.rfind('.'));
    item.artist = tag(f.get(), stream, "artist");
    item.mediaType = mediaTypeOf(f.get(), stream);
    // The duration counts in units of 1/AV_TIME_BASE second, so 185500000 becomes 185.5. An
    // unknown duration is negative and leaves the item's 0.
    if (f->duration > 0) item.duration = static_cast<double>(f->duration) / AV_TIME_BASE;
    out.push_back(std::move(item));
  }
  return out;
}

int32_t MusicLibrary::timeScaleOfFirstTrack(const std::string& assetURL) {
  FormatRef f = openFormat(assetURL);
  if (!f) return 0;
  const int stream = firstAudioStream(f.get());
  return stream < 0 ? 0 : f->streams[stream]->codecpar->sample_rate;
}

std::vector<uint8_t> MusicLibrary::artworkData(const std::string& assetURL) {
  if (FormatRef f = openFormat(assetURL)) {
    for (unsigned i = 0; i < f->nb_streams; ++i) {
      const AVStream* s = f->streams[i];
      if ((s->disposition & AV_DISPOSITION_ATTACHED_PIC) && s->attached_pic.size > 0) {
        // Copies the picture, since its bytes belong to the context that closes on return.
        return std::vector<uint8_t>(s->attached_pic.data, s->attached_pic.data + s->attached_pic.size);
      }
    }
  }
  const size_t dot = assetURL.rfind('.');
  const size_t slash = assetURL.rfind('/');
  // A dot before the last slash belongs to a directory: "/old.music/song" has no extension to
  // replace, so no neighbouring picture is looked for.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  for (const char* ext : {".png", ".jpg", ".jpeg"}) {
    std::vector<uint8_t> bytes = fileBytes(assetURL.substr(0, dot) + ext);
    if (!bytes.empty()) return bytes;
  }
  return {};
}

// Packets are chosen by their start frame at the song's own sample rate. The output exists once
// AudioFile::create succeeds, so a later failure or a range without packets does not remove it.
OSStatus exportPassthrough(const std::string& assetURL, const std::string& cafPath, int64_t startSeconds,
                           int64_t endSeconds) {
  struct stat st {};
  // Checked apart from the open so that a missing file and an unreadable one give different codes.
  if (::stat(assetURL.c_str(), &st) != 0) return kFileNotFoundErr;
  FormatRef f = openFormat(assetURL);
  if (!f) return kFileInvalidFileError;
  const int stream = firstAudioStream(f.get());
  if (stream < 0) return kFileUnsupportedDataFormatError;
  const AVCodecParameters* par = f->streams[stream]->codecpar;
  const AVRational tb = f->streams[stream]->time_base;
  const uint32_t channels = static_cast<uint32_t>(par->ch_layout.nb_channels);
  if (par->sample_rate <= 0 || channels == 0 || channels > 8) return kFileUnsupportedDataFormatError;
  StreamDescription d;
  d.sampleRate = par->sample_rate;
  d.channelsPerFrame = channels;
  const bool pcm = par->codec_id == AV_CODEC_ID_PCM_S16LE;
  if (par->codec_id == AV_CODEC_ID_MP3) {
    d.formatID = fourCC(".mp3");
    // 1152 is the frame count of an MPEG-1 Layer III packet, used when the parameters carry none.
    d.framesPerPacket = par->frame_size > 0 ? static_cast<uint32_t>(par->frame_size) : 1152;
  } else if (pcm) {
    d = StreamDescription::pcm16(par->sample_rate, channels);
  } else {
    return kFileUnsupportedDataFormatError;
  }
  std::unique_ptr<AudioFile> out;
  OSStatus status = AudioFile::create(cafPath, kFileTypeCAF, d, true, &out);
  if (status != kNoErr) return status;
  const int64_t firstFrame = startSeconds * par->sample_rate;
  const int64_t endFrame = endSeconds * par->sample_rate;
  int64_t packetIndex = 0;
  int64_t nextFrame = 0;  // frames of the packets read so far, for packets without a time
  AVPacket* pkt = av_packet_alloc();
  int read = 0;
  while ((read = av_read_frame(f.get(), pkt)) >= 0) {
    if (pkt->stream_index != stream || pkt->size <= 0) {
      av_packet_unref(pkt);
      continue;
    }
    int64_t frame = nextFrame;
    // Turns the packet's time into a frame number: with a time base of 1/14112000 at 44100 Hz,
    // 368640 becomes frame 1152.
    if (pkt->pts != AV_NOPTS_VALUE) frame = av_rescale_q(pkt->pts, tb, AVRational{1, par->sample_rate});
    const int64_t frames = pcm ? pkt->size / static_cast<int64_t>(d.bytesPerFrame) : d.framesPerPacket;
    nextFrame = frame + frames;
    // Stops at the first packet starting at or past the end, which relies on packets arriving in
    // time order.
    if (frame >= endFrame) {
      av_packet_unref(pkt);
      break;
    }
    // At 8000 Hz with a start of 1 s, a 1024-frame packet at frame 7168 gives from = 832, so its
    // last 192 frames are kept. A packet wholly before the start gives to <= from and is skipped.
    if (pcm) {
      // Frames outside the range are cut off at the frame.
      const int64_t from = std::max<int64_t>(firstFrame - frame, 0);
      const int64_t to = std::min<int64_t>(endFrame - frame, frames);
      if (to > from) {
        uint32_t n = static_cast<uint32_t>(to - from);
        status = out->writePackets(n * d.bytesPerPacket, nullptr, packetIndex, &n, pkt->data + from * d.bytesPerFrame);
        packetIndex += n;
      }
    } else if (frame >= firstFrame) {
      PacketDescription desc{0, 0, static_cast<uint32_t>(pkt->size)};
      uint32_t n = 1;
      status = out->writePackets(static_cast<uint32_t>(pkt->size), &desc, packetIndex, &n, pkt->data);
      packetIndex += n;
    }
    av_packet_unref(pkt);
    if (status != kNoErr) break;
  }
  av_packet_free(&pkt);
  // When the loop ended by a break, read is not negative; only a read failure other than the end
  // of the file turns into an error here.
  if (status == kNoErr && read < 0 && read != AVERROR_EOF) status = kFileInvalidFileError;
  // The file is closed even after a failure, but the first error is the one reported.
  const OSStatus closed = out->close();
  if (status == kNoErr) status = closed;
  return status;
}

}  // namespace media

RUXI_RESET_HOOK(MusicLibraryFolder, 0) { media::MusicLibrary::setFolder(std::string()); }
