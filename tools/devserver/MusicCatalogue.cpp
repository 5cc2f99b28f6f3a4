// The music service's catalogue, as the client's music lookup reads it
// ("/music/catalogue.json"): every song of the demo with its stream on this
// host ("/audio/s<id>.mp3"). scripts/run writes it into the client's Library
// folder, where the client's stand-in of the music service looks songs up.
#include <string>

#include "tools/devserver/Service.h"

namespace devserver {

void mountMusicCatalogue(httplib::Server& server, Db& db) {
  server.Get("/music/catalogue.json", [&db](const httplib::Request& req, httplib::Response& res) {
    const std::string host = req.get_header_value("Host");
    const std::string origin = "http://" + (host.empty() ? std::string("127.0.0.1") : host);
    Json songs = Json::array();
    {
      Transaction read(db, Transaction::Kind::Read);
      Stmt s = db.prepare("SELECT id, name, artist, audio FROM songs ORDER BY id");
      while (s.step()) {
        songs.push(Json::object({{"id", s.integer(0)},
                                 {"name", s.text(1)},
                                 {"artist", s.text(2)},
                                 {"location", origin + "/audio/" + s.text(3) + ".mp3"}}));
      }
    }
    res.set_header("Cache-Control", "no-cache");
    res.set_content(songs.dump(), "application/json; charset=utf-8");
  });
}

}  // namespace devserver
