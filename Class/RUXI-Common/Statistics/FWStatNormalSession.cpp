/*
 * Holds the buckets of one usage session and gives them two outgoing forms: the upload record and
 * the archive dictionary. The constructor gives each container bucket a value of its kind, and
 * decoding falls back to the same defaults when a bucket is absent or of the wrong kind, so the
 * code that fills buckets can rely on their kinds. Media loads are held as objects, not plain
 * values, so both outgoing forms convert them one by one.
 */
#include "Class/RUXI-Common/Statistics/FWStatNormalSession.h"

#include "Class/RUXI-Common/Statistics/FWStatMultiMediaRecordItem.h"
#include "Platform/Foundation/Format.h"

namespace {

// Each call makes a new container. The buckets are shared values, so one value given to two
// buckets would make them count into each other.
fnd::Value emptyDict() { return fnd::Value(fnd::Dictionary{}); }
fnd::Value emptyArray() { return fnd::Value(fnd::Array{}); }

fnd::Value defaultMultiMedia() {
  fnd::Value media = emptyDict();
  for (const char* key : FWStatNormalSession::kMultiMediaKeys) {
    // The limits are milliseconds, so loads under half a second, under one second and up to about
    // 32.8 seconds are counted apart.
    auto item =
        std::make_shared<FWStatMultiMediaRecordItem>(fnd::Array{fnd::Value(500), fnd::Value(1000), fnd::Value(32767)});
    media.mutableDict()->set(key, fnd::Value(item));
  }
  return media;
}

// The archived bucket when it is of the expected kind, else the fallback.
fnd::Value decodedContainer(const fnd::Dictionary& coder, const char* key, fnd::Value::Kind kind, fnd::Value fallback) {
  const fnd::Value& v = coder.get(key);
  // The kind is tested, not just the presence, because later code dereferences the container
  // pointers of several buckets without a test.
  return v.kind() == kind ? v : fallback;
}

}  // namespace

// The strategy builds the same text from a load's medium and network. In a new session a load
// whose text is not listed here finds no item and is dropped.
const char* const FWStatNormalSession::kMultiMediaKeys[4] = {"image_wifi", "image_notwifi", "audio_wifi",
                                                             "audio_notwifi"};

FWStatNormalSession::FWStatNormalSession()
    : viewControllerCounts_(emptyDict()),
      imageFilterCounts_(emptyDict()),
      audioFilterCounts_(emptyDict()),
      weatherTemplateCounts_(emptyDict()),
      failedRequests_(emptyArray()),
      loginErroLogs_(emptyArray()),
      statistics_(emptyArray()),
      errorLogs_(emptyArray()),
      multiMedia_(defaultMultiMedia()),
      cdnLogs_(emptyArray()),
      uploadLogs_(emptyArray()),
      usageInfo_(emptyDict()),
      countInfo_(emptyDict()),
      giftViewedCounts_(emptyDict()),
      giftPresentCounts_(emptyDict()) {}

FWStatNormalSession::~FWStatNormalSession() = default;

std::shared_ptr<FWStatMultiMediaRecordItem> FWStatNormalSession::multiMediaRecord(const std::string& key) const {
  // Gives null when the key has no media item, so callers test the result before using it.
  return multiMedia_[key].objectAs<FWStatMultiMediaRecordItem>();
}

fnd::Value FWStatNormalSession::formatRecord() const {
  fnd::Dictionary record;
  // Numbers go out as text: the start without decimals, the length with three, so a length of
  // 12.3456 is written as "12.346".
  record.set("startTime", fnd::format("%.0f", startTime()));
  record.set("length", fnd::format("%.3f", sessionLength()));
  // The buckets from here to the failed requests are written even when empty. The ones further
  // down appear only when they have content, so whoever reads the upload must expect those keys to
  // be absent.
  record.set("viewControllers", viewControllerCounts_);
  record.set("loginErrors", loginErroLogs_);
  record.set("imageFilterCounts", imageFilterCounts_);
  record.set("audioFilterCounts", audioFilterCounts_);
  record.set("weatherTemplateCounts", weatherTemplateCounts_);
  record.set("failedRequests", failedRequests_);
  if (!lastCrashedViewControllerName_.isNilOrNull()) {
    record.set("lastCrashedViewControllerName", lastCrashedViewControllerName_);
  }
  if (pushInfo_.count() > 0) record.set("pushInfo", pushInfo_);
  if (statistics_.count() > 0) record.set("statistics", statistics_);
  if (errorLogs_.count() > 0) record.set("errorLogs", errorLogs_);
  if (cdnLogs_.count() > 0) record.set("cdnLogs", cdnLogs_);
  if (uploadLogs_.count() > 0) record.set("uploadLogs", uploadLogs_);
  if (usageInfo_.count() > 0) record.set("usageInfo", usageInfo_);
  // A new session already holds four items, so this part is written even when no media was loaded.
  if (multiMedia_.count() > 0) {
    fnd::Dictionary media;
    for (const auto& [key, value] : *multiMedia_.dictPtr()) {
      if (auto item = value.objectAs<FWStatMultiMediaRecordItem>()) media.set(key, item->formatRecord());
    }
    record.set("multiMedia", fnd::Value(std::move(media)));
  }
  if (countInfo_.count() > 0) record.set("countInfo", countInfo_);
  // The two gift counters go out as a pair: when one has entries, the other is written with it
  // even if it is empty.
  if (giftViewedCounts_.count() > 0 || giftPresentCounts_.count() > 0) {
    record.set("gift", fnd::Value::dict({{"viewed", giftViewedCounts_}, {"present", giftPresentCounts_}}));
  }
  return fnd::Value(std::move(record));
}

void FWStatNormalSession::encodeWithCoder(fnd::Dictionary& coder) const {
  using FWStatArchiving::archivableValue;
  // The base class writes into the same dictionary, so the keys below must differ from the ones it
  // uses.
  FWStatSession::encodeWithCoder(coder);
  // The keys must stay letter for letter the same as in decodeWithCoder, "loginErroLogs" included.
  // After a change on one side, that bucket would come back empty from the file.
  coder.set("viewControllerCounts", archivableValue(viewControllerCounts_));
  coder.set("imageFilterCounts", archivableValue(imageFilterCounts_));
  coder.set("audioFilterCounts", archivableValue(audioFilterCounts_));
  coder.set("weatherTemplateCounts", archivableValue(weatherTemplateCounts_));
  coder.set("failedRequests", archivableValue(failedRequests_));
  coder.set("loginErroLogs", archivableValue(loginErroLogs_));
  coder.set("lastCrashedViewControllerName", archivableValue(lastCrashedViewControllerName_));
  coder.set("pushInfo", archivableValue(pushInfo_));
  coder.set("statistics", archivableValue(statistics_));
  coder.set("errorLogs", archivableValue(errorLogs_));
  fnd::Dictionary media;
  for (const auto& [key, value] : *multiMedia_.dictPtr()) {
    fnd::Value archived = FWStatArchiving::archivedObject(value.object());
    // An entry with no archived form is left out rather than stored as nil.
    if (archived) media.set(key, archived);
  }
  coder.set("multiMedia", fnd::Value(std::move(media)));
  coder.set("cdnLogs", archivableValue(cdnLogs_));
  coder.set("uploadLogs", archivableValue(uploadLogs_));
  coder.set("usageInfo", archivableValue(usageInfo_));
  coder.set("countInfo", archivableValue(countInfo_));
  coder.set("giftViewedCounts", archivableValue(giftViewedCounts_));
  coder.set("giftPresentCounts", archivableValue(giftPresentCounts_));
}

void FWStatNormalSession::decodeWithCoder(const fnd::Dictionary& coder) {
  using K = fnd::Value::Kind;
  FWStatSession::decodeWithCoder(coder);
  viewControllerCounts_ = decodedContainer(coder, "viewControllerCounts", K::Dictionary, emptyDict());
  imageFilterCounts_ = decodedContainer(coder, "imageFilterCounts", K::Dictionary, emptyDict());
  audioFilterCounts_ = decodedContainer(coder, "audioFilterCounts", K::Dictionary, emptyDict());
  weatherTemplateCounts_ = decodedContainer(coder, "weatherTemplateCounts", K::Dictionary, emptyDict());
  failedRequests_ = decodedContainer(coder, "failedRequests", K::Array, emptyArray());
  loginErroLogs_ = decodedContainer(coder, "loginErroLogs", K::Array, emptyArray());
  // This name and the push payload may be nil, so they are taken as found, with no fallback and no
  // test of their kind.
  lastCrashedViewControllerName_ = coder.get("lastCrashedViewControllerName");
  pushInfo_ = coder.get("pushInfo");
  statistics_ = decodedContainer(coder, "statistics", K::Array, emptyArray());
  errorLogs_ = decodedContainer(coder, "errorLogs", K::Array, emptyArray());
  cdnLogs_ = decodedContainer(coder, "cdnLogs", K::Array, emptyArray());
  uploadLogs_ = decodedContainer(coder, "uploadLogs", K::Array, emptyArray());
  usageInfo_ = decodedContainer(coder, "usageInfo", K::Dictionary, emptyDict());
  countInfo_ = decodedContainer(coder, "countInfo", K::Dictionary, emptyDict());
  giftViewedCounts_ = decodedContainer(coder, "giftViewedCounts", K::Dictionary, emptyDict());
  giftPresentCounts_ = decodedContainer(coder, "giftPresentCounts", K::Dictionary, emptyDict());

  const fnd::Value& media = coder.get("multiMedia");
  if (media.isDict()) {
    fnd::Dictionary items;
    for (const auto& [key, archived] : *media.dictPtr()) {
      // An entry that does not decode to a media item is skipped; the others are still read.
      if (auto item = FWStatArchiving::unarchivedObjectOfClass<FWStatMultiMediaRecordItem>(archived)) {
        items.set(key, fnd::Value(item));
      }
    }
    // The decoded items replace the defaults as a whole. A key absent from the archived dictionary
    // gets no item, so loads for it are ignored in this session; only an archive with no such
    // dictionary brings back the four defaults.
    multiMedia_ = fnd::Value(std::move(items));
  } else {
    multiMedia_ = defaultMultiMedia();
  }
}
