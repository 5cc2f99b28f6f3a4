/*
 * Runs the keyword searches, the nearby and position requests, and the lookups of places. The
 * searches check or trim the keyword before loading, and their list handlers then turn the entries
 * into items, some of them dropping entries that yield nothing usable. The place requests share a
 * base that takes its address from the "api" input instead of the usual host, and decides from
 * that address whether the user's session may go along. Leaves that add request settings therefore
 * have to call that base first.
 */
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVSearchRequestModels.h"

#include "Class/Controllers/Discovery/QVPOIItem.h"
#include "Class/Controllers/Share/QVExternalPersonItem.h"
#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVPOIConstantsItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Class/RUXI-network/WebServicesCore/WSWebServiceCategories.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Kits/FirstAnalyticsKit.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"

using namespace wsqv;
using NSDictionaryWSTools::objectForWSKey;

// ---- Full search and suggestions ----

WSQV_ENDPOINT(WSQVSearchRequestModel, {.path = "v2/search",
                                       .inputs = {WSQV_IN(keyword, "keyword", kQuery | kRequired)},
                                       .listKeywords = {"tags", "users", "albums"}})

void WSQVSearchRequestModel::loadWithIsLoadingMore(bool isLoadingMore) {
  // The trimmed text is written back, so the sent input and the keyword the caller reads later are
  // the same: "  rock " becomes "rock".
  if (keyword_) keyword_ = NSStringTools::trim(*keyword_);
  // A blank keyword is no search: nothing is sent and nobody is told.
  if (!keyword_ || keyword_->empty()) return;
  WSQVBaseRequestModel::loadWithIsLoadingMore(isLoadingMore);
}

// Receives one list at a time and picks the member by its keyword. Each branch fills a fresh
// vector and replaces only its own list, so the other two stay as they are; a keyword other than
// these three changes nothing.
void WSQVSearchRequestModel::listWillHandleWithInfoArrayKeywork(const fnd::Array& infoArray,
                                                                const std::string& keyword) {
  if (keyword == "tags") {
    std::vector<std::shared_ptr<QVTagItem>> list;
    for (const auto& entry : infoArray) {
      // The shared factory supplies the tag and may give null; such entries are skipped, so the
      // list holds no null.
      if (auto tag = QVTagItemFactory::getInstance()->tagItemWithInfo(entry)) list.push_back(tag);
    }
    tagItems_ = std::move(list);
  } else if (keyword == "users") {
    std::vector<std::shared_ptr<QVPersonItem>> list;
    for (const auto& entry : infoArray) {
      // A user entry wraps the person under "user", whereas tag and album entries are used whole.
      // Persons the factory does not give are skipped.
      if (auto person = QVPersonItemFactory::getInstance()->personItemWithInfo(objectForWSKey(entry, "user"))) {
        list.push_back(person);
      }
    }
    personItems_ = std::move(list);
  } else if (keyword == "albums") {
    std::vector<std::shared_ptr<QVAlbumItem>> list;
    // Albums are built directly and none is skipped, so the final size is known in advance.
    list.reserve(infoArray.size());
    for (const auto& entry : infoArray) list.push_back(QVRawItem::createWithDict<QVAlbumItem>(entry));
    albumItems_ = std::move(list);
  }
}

// "keyword" is declared for the required check; the query carries it trimmed.
WSQV_ENDPOINT(WSQVSearchSuggestRequestModel, {.path = "v2/search/suggest/text",
                                              .listKeyword = "texts",
                                              .flags = kNoLogin,
                                              .inputs = {WSQV_IN(keyword, "keyword", kRequired)}})

void WSQVSearchSuggestRequestModel::fullFillRequestSettings() {
  WSQVBaseRequestModel::fullFillRequestSettings();
  // Only the sent copy is trimmed; unlike in the full search, keyword_ keeps its blanks.
  if (keyword_) urlParameters().set("keyword", fnd::Value(NSStringTools::trim(*keyword_)));
}

// Suggestions are kept as the raw array; no items are made of them.
void WSQVSearchSuggestRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) { keywords_ = infoArray; }

// Built on relations(), so it has pages of 20 "users" and the optional "user" input; "key" is the
// one input it requires.
WSQV_ENDPOINT(WSQVSearchTamselRequestModel,
              relations("v2/search/tamsel", kMain | kNoLogin, {WSQV_IN(keyword, "key", kQuery | kRequired)}))

fnd::ErrorRef WSQVSearchTamselRequestModel::readResponse(const fnd::Value& response) {
  // The total stands beside the list in the reply, so it is read here, while the entries
  // themselves reach relationItems_ through the list handler.
  totalCount_ = items::integerOf(objectForWSKey(response, "totalHits"));
  return nullptr;
}

// ---- Friends of other networks, mentions ----

WSQV_ENDPOINT(WSQVSearchExternalPersonsRequestModel,
              {.listKeyword = "eusers", .inputs = {WSQV_IN(keyword, "key", kQuery)}})
WSQV_ENDPOINT(WSQVSearchSinaExternalRequestModel,
              {.path = "v2/search/sina", .listKeyword = "eusers", .inputs = {WSQV_IN(keyword, "key", kQuery)}})
WSQV_ENDPOINT(WSQVSearchQQWeiboExternalRequestModel,
              {.path = "v2/search/qqconnect", .listKeyword = "eusers", .inputs = {WSQV_IN(keyword, "key", kQuery)}})

void WSQVSearchExternalPersonsRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  std::vector<std::shared_ptr<QVExternalPersonItem>> list;
  for (const auto& entry : infoArray) {
    auto person = QVRawItem::createWithDict<QVExternalPersonItem>(entry);
    // Entries of type 0 are left out. The Sina handler below gives entries without a type one
    // before it makes the same check.
    if (person->type() != 0) list.push_back(std::move(person));
  }
  externalPersonItems_ = std::move(list);
}

void WSQVSearchSinaExternalRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  std::vector<std::shared_ptr<QVExternalPersonItem>> list;
  for (const auto& entry : infoArray) {
    auto person = QVRawItem::createWithDict<QVExternalPersonItem>(entry);
    // An entry whose "type" is absent or null counts as type 2, which must be set before the check
    // below or the entry could be dropped. A type that was sent stays as the item read it, so a 0
    // still drops the entry. An entry that is no dictionary gets no such default.
    if (const fnd::Dictionary* d = entry.dictPtr()) {
      const fnd::Value* word = d->find("type");
      if (!word || word->isNull()) person->setType(2);
    }
    if (person->type() != 0) list.push_back(std::move(person));
  }
  externalPersonItems_ = std::move(list);
}

WSQV_ENDPOINT(WSQVSearchAtRequestModel,
              {.path = "v2/search/at", .listKeyword = "users", .inputs = {WSQV_IN(keyword, "key", kQuery)}})

void WSQVSearchAtRequestModel::loadWithIsLoadingMore(bool isLoadingMore) {
  // Without a keyword nothing is loaded and no callback follows. Unlike the full search, this one
  // sends keyword_ as it was set, without trimming.
  if (!keyword_ || NSStringTools::isEmptyString(*keyword_)) return;
  WSQVBaseRequestModel::loadWithIsLoadingMore(isLoadingMore);
}

void WSQVSearchAtRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  std::vector<std::shared_ptr<QVPersonTickItem>> list;
  // No entry is filtered out here, so the list is as long as the array.
  list.reserve(infoArray.size());
  for (const auto& entry : infoArray) list.push_back(QVRawItem::createWithDict<QVPersonTickItem>(entry));
  personTickItems_ = std::move(list);
}

// ---- Positions ----

WSQV_ENDPOINT(WSQVNearbyPersonsRequestModel,
              relations("v2/user/nearby", kMain | kNoLogin,
                        {WSQV_IN(latitude, "latitude", kQuery), WSQV_IN(longitude, "longitude", kQuery)}))

WSQV_ENDPOINT(WSQVRecordMyLocationRequestModel,
              {.path = "v1/user/nearby/recordme",
               .method = "POST",
               .flags = kSilent,
               .inputs = {WSQV_IN(latitude, "latitude", kForm), WSQV_IN(longitude, "longitude", kForm)}})

void WSQVRecordMyLocationRequestModel::fullFillPostRequestSettings() {
  // This runs while the request is being prepared, so the position is passed on below whether or
  // not the service later accepts it.
  WSQVBaseRequestModel::fullFillPostRequestSettings();
  // The analytics service learns the position each time it is recorded.
  kits::FirstAnalyticsKit::shared().setLatitude(latitude_, longitude_, 0, 0);
}

WSQV_ENDPOINT(WSQVGuideRequestModel, {.path = "v1/guide", .flags = kSilent, .response = Shape::Dictionary})

WSQV_ENDPOINT(WSQVPOIConstantsRequestModel,
              {.path = "v1/poi/constants",
               .flags = kSilent,
               .response = Shape::Dictionary,
               .inputs = {WSQV_IN(latitude, "lat", kQuery), WSQV_IN(longitude, "lng", kQuery)}})

fnd::ErrorRef WSQVPOIConstantsRequestModel::readResponse(const fnd::Value& response) {
  // The reply dictionary is itself the set of constants, with no key around it.
  poiConstantsItem_ = QVRawItem::createWithDict<QVPOIConstantsItem>(response);
  return nullptr;
}

// ---- Places ----

namespace {

bool isPlaceServiceAddress(const std::optional<fnd::URL>& url) {
  return url && (url->scheme() == "http" || url->scheme() == "https") && !url->host().empty();
}

// The API host as "host" or "host:port", to compare with a place address.
bool isAPIHostAddress(const fnd::URL& url) {
  std::string host = url.host();
  // Appended piece by piece: `":" + std::to_string(...)` trips a false
  // -Wrestrict of GCC 12 in optimised builds.
  if (url.port()) {
    host += ':';
    host += std::to_string(*url.port());
  }
  return fnd::caseInsensitiveEquals(host, kWS_URLString_Host());
}

}  // namespace

// "api" has flag 0 because it is the address of the request and not a parameter of it;
// fullFillRequestSettings below picks it up.
WSQV_ENDPOINT(WSQVPOIBaseRequestModel,
              {.flags = kSilent,
               .response = Shape::Dictionary,
               .inputs = {WSQV_IN(api, "api", 0), WSQV_IN(latitude, "lat", kQuery), WSQV_IN(longitude, "lng", kQuery)}})

void WSQVPOIBaseRequestModel::fullFillRequestSettings() {
  WSQVBaseRequestModel::fullFillRequestSettings();
  // Only a web address is used; anything else leaves no address, and the
  // request fails as one without an address does.
  setAbsoluteUrlString(api_ && isPlaceServiceAddress(fnd::URL::parse(*api_)) ? *api_ : std::string());
}

void WSQVPOIBaseRequestModel::fullFillPostRequestSettings() {
  // The request has to exist before its session settings can be changed, so the common step comes
  // first and a null request ends the method.
  WSQVBaseRequestModel::fullFillPostRequestSettings();
  auto request = httpRequest();
  if (!request) return;
  // The session (cookies, stored credentials) goes to the API host only.
  std::optional<fnd::URL> url = this->url();
  // A request without a URL is treated like one to another host: cookies, keychain credentials and
  // session are all switched off.
  if (!url || !isAPIHostAddress(*url)) {
    request->setUseCookiePersistence(false);
    request->setUseKeychainPersistence(false);
    request->setUseSessionPersistence(false);
  }
}

// Search and create are POST requests, so their inputs are form fields; convert names no method
// and puts its position in the query.
WSQV_ENDPOINT(WSQVPOISearchRequestModel, {.path = "/v1/search",
                                          .method = "POST",
                                          .flags = kSilent,
                                          .response = Shape::Dictionary,
                                          .inputs = {WSQV_IN(api, "api", 0), WSQV_IN(latitude, "lat", kForm),
                                                     WSQV_IN(longitude, "lng", kForm), WSQV_IN(qurry, "q", kForm)}})
WSQV_ENDPOINT(WSQVPOIConvertRequestModel,
              {.path = "/v1/coord/convert",
               .flags = kSilent,
               .response = Shape::Dictionary,
               .inputs = {WSQV_IN(api, "api", 0), WSQV_IN(latitude, "lat", kQuery), WSQV_IN(longitude, "lng", kQuery)}})
WSQV_ENDPOINT(WSQVPOICreateRequestModel, {.path = "/v1/create",
                                          .method = "POST",
                                          .flags = kSilent,
                                          .response = Shape::Dictionary,
                                          .inputs = {WSQV_IN(api, "api", 0), WSQV_IN(latitude, "lat", kForm),
                                                     WSQV_IN(longitude, "lng", kForm), WSQV_IN(name, "name", kForm)}})

void WSQVPOISearchRequestModel::fullFillPostRequestSettings() {
  // Has to go through the place base and not straight to the common one, or the session would no
  // longer be held back from other hosts.
  WSQVPOIBaseRequestModel::fullFillPostRequestSettings();
  if (auto request = httpRequest()) request->setTimeOutSeconds(60);
}

fnd::ErrorRef WSQVPOISearchRequestModel::readResponse(const fnd::Value& response) {
  std::vector<std::shared_ptr<QVPOIItem>> places;
  // The pointer is null when "venues" is absent or no array; the list then stays empty and is
  // handled like an empty answer.
  if (const fnd::Array* venues = objectForWSKey(response, "venues").arrayPtr()) {
    for (const auto& entry : *venues) places.push_back(QVRawItem::createWithDict<QVPOIItem>(entry));
  }
  // An empty answer keeps the places shown.
  if (!places.empty()) poiItems_ = std::move(places);
  return nullptr;
}

fnd::ErrorRef WSQVPOIConvertRequestModel::readResponse(const fnd::Value& response) {
  // Records that an answer was read. The coordinates alone could not tell, since 0 is a valid
  // latitude and a valid longitude.
  converted_ = true;
  resLatitude_ = items::doubleOf(objectForWSKey(response, "lat"));
  resLongitude_ = items::doubleOf(objectForWSKey(response, "lng"));
  return nullptr;
}

fnd::ErrorRef WSQVPOICreateRequestModel::readResponse(const fnd::Value& response) {
  // The created place is taken from the end of the list: of three venues, the third. Without any
  // venue the item is built from a null value, so poiItem_ is replaced in either case.
  const fnd::Array* venues = objectForWSKey(response, "venues").arrayPtr();
  poiItem_ = QVRawItem::createWithDict<QVPOIItem>(venues && !venues->empty() ? venues->back() : fnd::Value());
  return nullptr;
}
