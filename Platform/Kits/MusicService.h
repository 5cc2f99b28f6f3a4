// MusicService: stand-in of the music-service kit's song lookup.
//
// A lookup by the 64-bit song id answers once, on the main queue, with the song
// (carrying its stream location) or with none. The stand-in answers from a
// local catalogue: songs added by the program or by tests, and the file
// Library/music-catalogue.json of the app home when present (an array of
// {"id", "name", "artist", "location"}). It never calls an outside host.
//
// A search answers once, on the main queue, with one page (kSearchPageSize) of
// the songs whose name or artist holds the key (ASCII letters in any case), by
// id, and the page to ask for next: the page after it while more songs match,
// else the page it answered, and page 0 when no song matches. Pages count from
// 1; page 0 (a new search) is the first page, so a search whose first page
// holds every match answers page 1, the page to ask again for nothing more.
//
// Threading: any thread; answers arrive on the main queue.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kits {

struct MusicSong {
  int64_t songId = 0;
  std::string name;
  std::string artist;
  std::string location;  // the stream URL
};

class MusicService {
 public:
  static MusicService& shared();

  void findSongById(int64_t songId, std::function<void(std::optional<MusicSong>)> done);

  static constexpr int64_t kSearchPageSize = 10;
  void searchSongs(const std::string& key, int64_t page,
                   std::function<void(std::vector<MusicSong> songs, int64_t nextPage)> done);

  void addSong(MusicSong song);
  // Forgets every song and reads the catalogue file again on the next lookup.
  void reset();
  // Lookups asked since the last reset.
  int64_t lookupCount() const;

 private:
  void loadCatalogueLocked();

  mutable std::mutex mutex_;
  bool loaded_ = false;
  std::map<int64_t, MusicSong> songs_;
  int64_t lookups_ = 0;
};

}  // namespace kits
