// The pages of the links a share hands over, on the service's host (the web
// host scripts/run gives the client): "/post/<id>" is the post's page (its
// photo, its title or caption, its author and a player of its sound) and
// "/audio/<id>" the post's sound itself. A post that is not there (or was
// deleted) is a page saying so, with 404.
#include <string>

#include "tools/devserver/Service.h"

namespace devserver {

namespace {

std::string postPageEscaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string postPage(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + postPageEscaped(title) +
         "</title></head><body style=\"margin:0;background-color:#ffffff;color:#333333;font-size:16px\">" + body +
         "</body></html>";
}

struct SharedPost {
  std::string image, audio, title, author;
};

// The post's row, when it is there.
std::optional<SharedPost> sharedPostRow(Db& db, const std::string& id) {
  Transaction read(db, Transaction::Kind::Read);
  Stmt s = db.prepare(
      "SELECT p.image, p.audio, COALESCE(NULLIF(p.title, ''), p.caption, ''), u.name FROM posts p JOIN users u ON"
      " u.id=p.user_id WHERE p.id=? AND p.deleted=0");
  s.bind(1, static_cast<int64_t>(std::stoll(id)));
  if (!s.step()) return std::nullopt;
  return SharedPost{s.text(0), s.isNull(1) ? std::string() : s.text(1), s.text(2), s.text(3)};
}

void postNotThere(httplib::Response& res) {
  res.status = 404;
  res.set_content(postPage("作品不存在", "<h2 style=\"padding:0 20px\">作品不存在</h2>"), "text/html; charset=utf-8");
}

}  // namespace

void mountPostPages(httplib::Server& server, Db& db, const Options& options) {
  server.Get(R"(/post/(\d{1,18}))", [&db](const httplib::Request& req, httplib::Response& res) {
    std::optional<SharedPost> post = sharedPostRow(db, req.matches[1]);
    if (!post) return postNotThere(res);
    const std::string id = req.matches[1];
    const std::string title = post->title.empty() ? post->author + " 的声音" : post->title;
    std::string body = "<img src=\"/img/" + postPageEscaped(post->image) +
                       ".jpg\" alt=\"\" style=\"display:block;width:100%\">"
                       "<h2 style=\"padding:0 20px\">" +
                       postPageEscaped(title) + "</h2><p style=\"padding:0 20px;color:#666666\">" +
                       postPageEscaped(post->author) + "</p>";
    if (!post->audio.empty())
      body += "<audio controls preload=\"none\" src=\"/audio/" + id + "\" style=\"margin:0 20px\"></audio>";
    res.set_header("Cache-Control", "no-cache");
    res.set_content(postPage(title, body), "text/html; charset=utf-8");
  });
  server.Get(R"(/audio/(\d{1,18}))", [&db, &options](const httplib::Request& req, httplib::Response& res) {
    std::optional<SharedPost> post = sharedPostRow(db, req.matches[1]);
    std::optional<MediaFile> sound =
        post && !post->audio.empty() ? findMedia(db, options.dataDir, post->audio) : std::nullopt;
    if (!sound) return postNotThere(res);
    serveFile(req, res, *sound);
  });
}

}  // namespace devserver
