// The API's search and places: people, tags and albums by a part of their name,
// search suggestions, whom to mention, friends on the outside networks, nearby
// people and the places around a position.
#include <cmath>

#include "tools/devserver/Service.h"

namespace devserver {

namespace {

constexpr double kSearchPi = 3.14159265358979323846;

// Great-circle distance in metres.
double distanceMetres(double lat1, double lng1, double lat2, double lng2) {
  // The sphere's radius in metres, which sets the unit of the result.
  const double r = 6371008.8;
  double p1 = lat1 * kSearchPi / 180, p2 = lat2 * kSearchPi / 180;
  double dp = p2 - p1, dl = (lng2 - lng1) * kSearchPi / 180;
  // The haversine formula: h is 0 for equal points and 1 for opposite ones. One degree of latitude
  // on the same meridian gives about 111,195 m.
  double h = std::sin(dp / 2) * std::sin(dp / 2) + std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
  // Rounding can lift the root slightly above 1 for nearly opposite points; asin() would then give
  // NaN, which has no place in the order nearbyPeople() and places() sort by.
  return 2 * r * std::asin(std::min(1.0, std::sqrt(h)));
}

// A rectangle with its edges included, not the border itself, so points in neighbouring countries
// can pass. Both the grid shift and the "domestic" answer of placeConstants() rest on it.
bool insideChina(double lat, double lng) { return lng >= 72.004 && lng <= 137.8347 && lat >= 0.8293 && lat <= 55.8271; }

// Satellite positions (WGS-84) to the offset grid the maps of mainland China use
// (GCJ-02); positions outside it stay as they are.
std::pair<double, double> toMapGrid(double lat, double lng) {
  if (!insideChina(lat, lng)) return {lat, lng};
  // The ellipsoid's long half-axis in metres and its squared eccentricity, used below to turn
  // metres into degrees.
  const double a = 6378245.0, ee = 0.00669342162296594323;
  const double pi = kSearchPi;
  // Degrees from the point 105 E, 35 N. The polynomials and sine waves below give the shift in
  // metres; fabs() keeps the square roots defined west of 105 E, where x is negative.
  double x = lng - 105.0, y = lat - 35.0;
  double dLat = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(x));
  dLat += (20.0 * std::sin(6.0 * x * pi) + 20.0 * std::sin(2.0 * x * pi)) * 2.0 / 3.0;
  dLat += (20.0 * std::sin(y * pi) + 40.0 * std::sin(y / 3.0 * pi)) * 2.0 / 3.0;
  dLat += (160.0 * std::sin(y / 12.0 * pi) + 320 * std::sin(y * pi / 30.0)) * 2.0 / 3.0;
  double dLng = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(x));
  dLng += (20.0 * std::sin(6.0 * x * pi) + 20.0 * std::sin(2.0 * x * pi)) * 2.0 / 3.0;
  dLng += (20.0 * std::sin(x * pi) + 40.0 * std::sin(x / 3.0 * pi)) * 2.0 / 3.0;
  dLng += (150.0 * std::sin(x / 12.0 * pi) + 300.0 * std::sin(x / 30.0 * pi)) * 2.0 / 3.0;
  double radLat = lat / 180.0 * pi;
  double magic = 1 - ee * std::sin(radLat) * std::sin(radLat);
  double sqrtMagic = std::sqrt(magic);
  // Metres become degrees by the ellipsoid's curvature at this latitude; for the longitude the
  // cosine allows for the parallels getting shorter towards the poles. At 105 E, 35 N the shift is
  // -100 m and 300 m, about -0.0009 degrees of latitude and +0.0033 of longitude.
  dLat = (dLat * 180.0) / ((a * (1 - ee)) / (magic * sqrtMagic) * pi);
  dLng = (dLng * 180.0) / (a / sqrtMagic * std::cos(radLat) * pi);
  return {lat + dLat, lng + dLng};
}

// A number in degrees within its range, or nothing.
std::optional<double> degreesOf(const std::optional<std::string>& text, double limit) {
  // The length is bounded before parsing; missing, empty and overlong text all count as no number.
  if (!text || text->empty() || text->size() > 32) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(text->c_str(), &end);
  // The end has to be the end of the text, so "30.2x" is refused. strtod() also reads "nan" and
  // "inf", and a NaN would pass the comparison with the limit, hence isfinite(). The limit itself
  // is allowed: 90 is a valid latitude.
  if (end != text->c_str() + text->size() || !std::isfinite(v) || std::fabs(v) > limit) return std::nullopt;
  return v;
}

// The position a request gives under the two keys.
std::pair<double, double> positionOf(Call& c, const char* latKey, const char* lngKey) {
  // One missing or bad coordinate refuses the pair, so callers get two finite numbers within
  // range.
  auto lat = degreesOf(c.param(latKey), 90), lng = degreesOf(c.param(lngKey), 180);
  if (!lat || !lng) raise(400, "位置不正确");
  return std::make_pair(*lat, *lng);
}

// Shared by places() and createPlace(), so a new place looks like a found one. The id goes out as
// text and the distance in whole metres: 12.5 becomes 13.
Json placeJson(int64_t id, const std::string& name, const std::string& address, double lat, double lng,
               double distance) {
  return Json::object({{"id", std::to_string(id)},
                       {"name", name},
                       {"address", address},
                       {"latitude", lat},
                       {"longitude", lng},
                       {"distance", static_cast<int64_t>(std::llround(distance))}});
}

}  // namespace

// Answers searches in two steps: a query collects the keys of the matches in the order they are to
// appear, then page() or relations() turns keys into entries, mostly through a function the
// handler passes along. matchingPeople() feeds three of the searches, and tick() builds the
// entries of outsideFriends() and mentionable(). Positions recorded by the recordme route are what
// nearbyPeople() measures; places made by createPlace() are found by places(). The class declares
// no fields, so requests share the database alone.
class SearchArea final : public Area {
 public:
  using Area::Area;
  std::vector<Route> routes() override;

 private:
  std::vector<std::string> matchingPeople(const std::string& keyword);
  Json search(Call& c);
  Json suggestTexts(Call& c);
  // A person as the mention and invitation lists show one.
  Json tick(Call& c, int64_t id, const std::string& type, std::optional<std::string> outsideName);
  // Friends on an outside network: the people of this service bound to it, for a user bound to it too.
  Json outsideFriends(Call& c, const char* grant, const char* networkName);
  Json mentionable(Call& c);
  Json nearbyPeople(Call& c);
  Json placeConstants(Call& c);
  Json places(Call& c);
  Json createPlace(Call& c);
};

std::vector<Route> SearchArea::routes() {
  return {
      {"GET", "v2/search", [this](Call& c) { return search(c); }},
      {"GET", "v2/search/suggest/text", [this](Call& c) { return suggestTexts(c); }},
      {"GET", "v2/search/tamsel",
       [this](Call& c) {
         std::vector<std::string> keys = matchingPeople(keywordOf(c, "key"));
         Json out = relations(c, keys);
         // Counts the whole list of matches, not the entries that relations() put in its answer.
         out.set("totalHits", static_cast<int64_t>(keys.size()));
         return out;
       }},
      {"GET", "v2/search/sina", [this](Call& c) { return outsideFriends(c, "weibo", "微博"); }},
      {"GET", "v2/search/qqconnect", [this](Call& c) { return outsideFriends(c, "qqconnect", "QQ"); }},
      {"GET", "v2/search/at", [this](Call& c) { return mentionable(c); }},
      {"GET", "v2/user/nearby", [this](Call& c) { return nearbyPeople(c); }},
      {"POST", "v1/user/nearby/recordme",
       [this](Call& c) {
         int64_t me = c.user();
         auto [lat, lng] = positionOf(c, "latitude", "longitude");
         // The position kept here is the one nearbyPeople() shows to others.
         Stmt s =
             db.prepare("INSERT OR REPLACE INTO positions(user_id, latitude, longitude, update_time) VALUES(?,?,?,?)");
         s.bind(1, me).bind(2, lat).bind(3, lng).bind(4, nowMillis()).step();
         return Json::object();
       }},
      {"GET", "v1/guide",
       [](Call& c) {
         c.user();
         return Json::object();
       }},
      {"GET", "v1/poi/constants", [this](Call& c) { return placeConstants(c); }},
      {"POST", "poi/v1/search", [this](Call& c) { return places(c); }},
      {"GET", "poi/v1/coord/convert",
       [](Call& c) {
         auto [lat, lng] = positionOf(c, "lat", "lng");
         auto [outLat, outLng] = toMapGrid(lat, lng);
         return Json::object({{"lat", outLat}, {"lng", outLng}});
       }},
      {"POST", "poi/v1/create", [this](Call& c) { return createPlace(c); }},
  };
}

// instr() gives the place of the keyword counted from 1, or 0 when it is absent, so it both
// filters and ranks. For "an" the order is Anna (1), Hannah (2), Susan (4); equal places go by id.
// Names that begin with the mark of a closed account are left out.
std::vector<std::string> SearchArea::matchingPeople(const std::string& keyword) {
  Stmt s = db.prepare(
      "SELECT id FROM users WHERE instr(lower(name), lower(?1))>0 AND name NOT LIKE '已注销用户%'"
      " ORDER BY instr(lower(name), lower(?1)), id");
  s.bind(1, keyword);
  std::vector<std::string> out;
  while (s.step()) out.push_back(std::to_string(s.integer(0)));
  return out;
}

// One keyword gives three lists, and page() is called for each with the same request.
Json SearchArea::search(Call& c) {
  c.user();
  std::string keyword = keywordOf(c, "keyword");
  Json users = page(c, matchingPeople(keyword), [&](const std::string& k) {
    return Json::object({{"id", k}, {"user", person(c, std::stoll(k))}});
  });
  // Without lower() here, letters have to match in case, unlike in people's names.
  Stmt a = db.prepare("SELECT id FROM albums WHERE instr(title, ?1)>0 OR instr(summary, ?1)>0 ORDER BY id");
  a.bind(1, keyword);
  std::vector<std::string> albums;
  while (a.step()) albums.push_back(std::to_string(a.integer(0)));
  return Json::object(
      {{"tags", page(c, matchingTags(keyword, false), [&](const std::string& k) { return tagInfo(c, std::stoll(k)); })},
       {"users", std::move(users)},
       {"albums", page(c, albums, [&](const std::string& k) { return album(c, std::stoll(k), false); })}});
}

// Texts come from tags, then names, then captions, and one that turns up again keeps its first
// place: a tag and a person both called "cat" give a single suggestion.
Json SearchArea::suggestTexts(Call& c) {
  std::string keyword = keywordOf(c, "keyword");
  std::vector<std::string> texts;
  auto add = [&](const std::string& text) {
    if (std::find(texts.begin(), texts.end(), text) == texts.end()) texts.push_back(text);
  };
  for (const auto& k : matchingTags(keyword, false)) {
    add(tagName(std::stoll(k)));
  }
  for (const auto& k : matchingPeople(keyword)) {
    Stmt s = db.prepare("SELECT name FROM users WHERE id=?");
    s.bind(1, std::stoll(k)).step();
    add(s.text(0));
  }
  // The limit counts distinct captions before add() compares them with the earlier texts, so fewer
  // than 20 may be new.
  Stmt p = db.prepare(
      "SELECT DISTINCT caption FROM posts WHERE deleted=0 AND instr(caption, ?)>0 ORDER BY caption LIMIT 20");
  p.bind(1, keyword);
  while (p.step()) add(p.text(0));
  return Json::object({{"texts", page(c, texts, [](const std::string& t) { return Json::object({{"text", t}}); })}});
}

// "name" is the name on the outside network where there is one, "nickname" the name here: a user
// Mimi bound as mimi88 gets name mimi88 and nickname Mimi. An id without a user gives a null Json.
Json SearchArea::tick(Call& c, int64_t id, const std::string& type, std::optional<std::string> outsideName) {
  Stmt s = db.prepare("SELECT name, avatar, verified FROM users WHERE id=?");
  s.bind(1, id);
  if (!s.step()) return Json();
  return Json::object({{"id", std::to_string(id)},
                       {"name", outsideName.value_or(s.text(0))},
                       {"nickname", s.text(0)},
                       {"avatar", c.origin + "/img/" + s.text(1) + "/70x70.jpg"},
                       {"verified", s.integer(2) != 0},
                       {"type", type}});
}

Json SearchArea::outsideFriends(Call& c, const char* grant, const char* networkName) {
  int64_t me = c.user();
  // grant becomes part of the SQL text here, so it has to stay a constant as routes() passes it. A
  // user with no binding to the network gets a 400 that names it.
  if (scalar(std::string("SELECT COUNT(*) FROM socials WHERE user_id=? AND grant_type='") + grant + "'", me) == 0) {
    raise(400, std::string("请先绑定") + networkName);
  }
  std::string key = c.param("key").value_or("");
  // An empty key switches the filter off; otherwise it may occur in the name here or in the
  // outside id. The user asking is left out.
  Stmt s = db.prepare(
      "SELECT s.user_id, s.open_id FROM socials s JOIN users u ON u.id=s.user_id WHERE"
      " s.grant_type=?1 AND s.user_id<>?2 AND (?3='' OR instr(u.name, ?3)>0 OR instr(s.open_id,"
      " ?3)>0) ORDER BY s.user_id");
  s.bind(1, grant).bind(2, me).bind(3, key);
  std::vector<std::string> keys;
  // Keeps the outside id for each key, for tick() to show as the name.
  std::map<std::string, std::string> names;
  while (s.step()) {
    keys.push_back(std::to_string(s.integer(0)));
    names[keys.back()] = s.text(1);
  }
  return Json::object(
      {{"eusers", page(c, keys, [&](const std::string& k) { return tick(c, std::stoll(k), grant, names[k]); })}});
}

Json SearchArea::mentionable(Call& c) {
  int64_t me = c.user();
  std::string key = c.param("key").value_or("");
  // A limit in bytes: 33 Chinese characters of three bytes fit.
  if (key.size() > 100) raise(400, "关键词太长了");
  // Whom the user can mention: the people followed first, then followers.
  Stmt s = db.prepare(
      "SELECT u.id FROM users u WHERE u.id IN (SELECT followee FROM follows WHERE follower=?1 UNION"
      " SELECT follower FROM follows WHERE followee=?1) AND (?2='' OR instr(lower(u.name),"
      " lower(?2))>0) ORDER BY u.id NOT IN (SELECT followee FROM follows WHERE follower=?1), u.id");
  s.bind(1, me).bind(2, key);
  std::vector<std::string> keys;
  while (s.step()) keys.push_back(std::to_string(s.integer(0)));
  return Json::object(
      {{"users", page(c, keys, [&](const std::string& k) { return tick(c, std::stoll(k), "tamsel", std::nullopt); })}});
}

Json SearchArea::nearbyPeople(Call& c) {
  auto [lat, lng] = positionOf(c, "latitude", "longitude");
  // People who recorded a position and did not turn invisible, nearest first.
  Stmt s = db.prepare(
      "SELECT p.user_id, p.latitude, p.longitude FROM positions p WHERE p.user_id<>? AND"
      " p.user_id NOT IN (SELECT user_id FROM config WHERE key='nearby_invisible' AND value='true')");
  // Signing in is not required, and 0 then stands in for the id to leave out. A NULL there would
  // make the comparison unknown for every row and empty the list.
  s.bind(1, c.viewer.value_or(0));
  // Pairs compare by distance, then by id, so people at the same distance keep a fixed order. No
  // distance is too far to be listed.
  std::vector<std::pair<double, int64_t>> found;
  while (s.step()) found.emplace_back(distanceMetres(lat, lng, s.real(1), s.real(2)), s.integer(0));
  std::sort(found.begin(), found.end());
  std::vector<std::string> keys;
  std::map<int64_t, double> distances;
  for (const auto& [d, id] : found) {
    keys.push_back(std::to_string(id));
    distances[id] = d;
  }
  return relations(c, keys, [&](Json& entry, int64_t id) {
    // Rounded for display; the sort above used the exact distances.
    entry.set("distance", static_cast<int64_t>(std::llround(distances[id])));
  });
}

// Tells the client where the place requests go. The paths repeat those in routes() after "/api/",
// so a change there has to be made here too.
Json SearchArea::placeConstants(Call& c) {
  c.user();
  auto [lat, lng] = positionOf(c, "lat", "lng");
  Json search = Json::array();
  search.push(c.origin + "/api/poi/v1/search");
  return Json::object({{"search", std::move(search)},
                       {"create", c.origin + "/api/poi/v1/create"},
                       {"convert", c.origin + "/api/poi/v1/coord/convert"},
                       {"domestic", insideChina(lat, lng)},
                       {"icon", c.origin + "/img/t1/45x45.jpg"}});
}

Json SearchArea::places(Call& c) {
  auto [lat, lng] = positionOf(c, "lat", "lng");
  std::string q = c.param("q").value_or("");
  if (q.size() > 100) raise(400, "关键词太长了");
  // Places within 5 km, nearest first, whose name or address holds the text.
  Stmt s = db.prepare(
      "SELECT id, name, address, latitude, longitude FROM places WHERE ?1='' OR instr(name, ?1)>0 OR"
      " instr(address, ?1)>0");
  s.bind(1, q);
  std::vector<std::pair<double, Json>> found;
  while (s.step()) {
    double d = distanceMetres(lat, lng, s.real(3), s.real(4));
    // Exactly 5000 m still counts. The row's exact distance is kept beside the entry, whose own
    // copy is rounded.
    if (d <= 5000) found.emplace_back(d, placeJson(s.integer(0), s.text(1), s.text(2), s.real(3), s.real(4), d));
  }
  // Compares distances alone, as the Json beside them is not meant for ordering; the stable sort
  // leaves places at the same distance in the order the query gave.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Json venues = Json::array();
  // At most the 50 nearest are sent. They are moved out, so found must not be read afterwards.
  for (size_t i = 0; i < found.size() && i < 50; ++i) venues.push(std::move(found[i].second));
  return Json::object({{"venues", std::move(venues)}});
}

Json SearchArea::createPlace(Call& c) {
  int64_t me = c.user();
  auto [lat, lng] = positionOf(c, "lat", "lng");
  std::string name = c.required("name");
  // The limit counts characters, so 40 Chinese characters pass though they take 120 bytes.
  if (characters(name) > 40 || name.find_first_of("\r\n") != std::string::npos) raise(400, "地点名称不正确");
  Stmt s =
      db.prepare("INSERT INTO places(name, address, latitude, longitude, user_id, create_time) VALUES(?,?,?,?,?,?)");
  s.bind(1, name).bind(2, "").bind(3, lat).bind(4, lng).bind(5, me).bind(6, nowMillis()).step();
  Json venues = Json::array();
  // Answers in the form of places(), a list with one entry. The distance is 0 because the place
  // lies at the position sent. The id has to be read before another insert.
  venues.push(placeJson(db.lastInsertId(), name, "", lat, lng, 0));
  return Json::object({{"venues", std::move(venues)}});
}

std::unique_ptr<Area> searchRoutes(Db& db, const Options& options) { return std::make_unique<SearchArea>(db, options); }

}  // namespace devserver
