/*
 * Pins down the small statistics records: how load times are sorted into slots, how failures are
 * kept, how each record is formatted, and that an archived record reads back equal. Items are
 * filled through their setters or add methods, then compared as formatted values or text. For the
 * archive tests a shared item goes through FWStatArchiving and comes back as a requested type, or
 * as null when class or shape do not fit.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "Class/RUXI-Common/Statistics/FWStatCoding.h"
#include "Class/RUXI-Common/Statistics/FWStatMultiMediaRecordItem.h"
#include "Class/RUXI-Common/Statistics/FWStatPhotoRecorder.h"
#include "Class/RUXI-Common/Statistics/FWStatPhotoRecorderItem.h"
#include "Class/RUXI-Common/Statistics/FWStatTimeRecord.h"
#include "Class/RUXI-Common/Statistics/QVLoggerImageItem.h"

namespace {

using fnd::Value;

// The break points are milliseconds, while addSuccess() takes seconds. They give the slots 0 to
// 500, 500 to 1000 and 1000 to 32767.
FWStatMultiMediaRecordItem sessionItem() {
  return FWStatMultiMediaRecordItem(fnd::Array{Value(500), Value(1000), Value(32767)});
}

TEST(FWStatMultiMediaRecordItem, SuccessesFallIntoTheFirstMatchingSlot) {
  struct Case {
    double seconds;
    int slot;  // -1: none
  };
  // A slot includes its start and excludes its end: 0.5 s is 500 ms and belongs to slot 1, and
  // 32.767 s equals the last end, so no slot takes it.
  const Case cases[] = {{0.0, 0}, {0.4, 0}, {0.5, 1}, {0.999, 1}, {1.0, 2}, {32.766, 2}, {32.767, -1}, {40, -1}};
  for (const Case& c : cases) {
    auto item = sessionItem();
    item.addSuccess(c.seconds);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(item.timeSlots()[i]["count"].int64Value(), i == c.slot ? 1 : 0) << c.seconds << " slot " << i;
    }
    // The totals grow even when no slot matches: a load of 40 s counts as one success with 40 s
    // spent.
    EXPECT_EQ(item.totalSuccessCount(), 1);
    EXPECT_DOUBLE_EQ(item.totalTimeSpent(), c.seconds);
  }
}

TEST(FWStatMultiMediaRecordItem, SlotsRunFromThePreviousBreakPoint) {
  auto item = sessionItem();
  Value slots = item.timeSlots();
  ASSERT_EQ(slots.count(), 3u);
  EXPECT_EQ(slots[0], Value::dict({{"start", 0}, {"end", 500}, {"count", 0}}));
  EXPECT_EQ(slots[1], Value::dict({{"start", 500}, {"end", 1000}, {"count", 0}}));
  EXPECT_EQ(slots[2], Value::dict({{"start", 1000}, {"end", 32767}, {"count", 0}}));

  // An explicitly empty list of break points gives no slots at all, unlike the default-constructed
  // item in FormatsCountsAsText, which reports one.
  FWStatMultiMediaRecordItem none{fnd::Array{}};
  EXPECT_EQ(none.formatRecord()["timeSlots"].count(), 0u);
}

TEST(FWStatMultiMediaRecordItem, KeepsTheLastFiveFailedUrls) {
  auto item = sessionItem();
  for (int i = 1; i <= 7; ++i) item.addFailure(Value("u" + std::to_string(i)));
  // The total counts all seven failures, while the list drops its oldest entries, u1 and u2, to
  // stay at five.
  EXPECT_EQ(item.totalFailedCount(), 7);
  EXPECT_EQ(item.failedImages(), Value::array({"u3", "u4", "u5", "u6", "u7"}));
  EXPECT_EQ(item.totalSuccessCount(), 0);
}

TEST(FWStatMultiMediaRecordItem, FormatsCountsAsText) {
  auto item = sessionItem();
  // 0.25 is exact in binary, so three of them sum to exactly 0.75 and the text needs no rounding.
  for (int i = 0; i < 3; ++i) item.addSuccess(0.25);
  Value record = item.formatRecord();
  EXPECT_EQ(record["totalSuccessCount"].string(), "3");
  EXPECT_EQ(record["totalTimeSpent"].string(), "0.75");
  EXPECT_EQ(record["timeSlots"][0]["count"].int64Value(), 3);
  // Without a failure the key is left out rather than written as "0".
  EXPECT_FALSE(record.dictPtr()->contains("totalFailedCount"));

  // An item read from an archive without slots reports one whole slot.
  FWStatMultiMediaRecordItem bare;
  EXPECT_EQ(bare.formatRecord()["timeSlots"],
            Value::array({Value::dict({{"start", 0}, {"end", 32767}, {"count", 0}})}));
}

TEST(FWStatMultiMediaRecordItem, ArchivesAndReadsBack) {
  auto item = std::make_shared<FWStatMultiMediaRecordItem>(fnd::Array{Value(500), Value(1000), Value(32767)});
  item->addSuccess(0.7);
  item->addFailure("http://x/y-500");
  Value archived = FWStatArchiving::archivedObject(item);
  auto back = FWStatArchiving::unarchivedObjectOfClass<FWStatMultiMediaRecordItem>(archived);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->formatRecord(), item->formatRecord());
  EXPECT_EQ(back->totalFailedCount(), 1);
}

TEST(FWStatTimeRecord, StartsAtTheLargestFloat) {
  auto record = std::make_shared<FWStatTimeRecord>();
  // This is the largest float widened to double, so a time that was never set reads as huge and
  // not as zero.
  EXPECT_DOUBLE_EQ(record->spentTime(), 3.4028234663852886e38);
  EXPECT_TRUE(record->formatRecord().isNil());
  record->setOperation("upload");
  record->setSpentTime(1.5);
  // The time is printed with six decimals.
  EXPECT_EQ(record->description(), "<FWStatTimeRecord:operation-upload, spendTime-1.500000>");
  auto back = FWStatArchiving::unarchivedObjectOfClass<FWStatTimeRecord>(FWStatArchiving::archivedObject(record));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->description(), record->description());
}

TEST(FWStatPhotoRecorderItem, LeavesOutNilValues) {
  auto item = std::make_shared<FWStatPhotoRecorderItem>();
  item->setName("crop");
  item->setSize("120.5");
  // Fields that were never set are absent from the dictionary, not present as null.
  EXPECT_EQ(item->formatRecord(), Value::dict({{"name", "crop"}, {"size", "120.5"}}));
  auto back = FWStatArchiving::unarchivedObjectOfClass<FWStatPhotoRecorderItem>(FWStatArchiving::archivedObject(item));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->formatRecord(), item->formatRecord());

  FWStatPhotoRecorder recorder;
  EXPECT_EQ(recorder.photoUploadInfo().count(), 0u);
  // The entry is pushed through the returned value and shows up in the next call, so
  // photoUploadInfo() has to hand out the recorder's own array and not a detached copy.
  recorder.photoUploadInfo().mutableArray()->push_back(Value(item));
  EXPECT_EQ(recorder.photoUploadInfo().count(), 1u);
}

TEST(QVLoggerImageItem, DescribesTheDownload) {
  QVLoggerImageItem item("http://img.example/a.webp");
  item.setImageSize(12.3456);
  item.setDowloadTimeSpent(0.5);
  item.setWebpTimeSpent(0.0125);
  EXPECT_EQ(item.imageUrl(), "http://img.example/a.webp");
  // All three numbers are rounded to three decimals: 12.3456 becomes 12.346 and 0.0125 becomes
  // 0.013.
  EXPECT_EQ(item.loggerString(), "DidLoad:http://img.example/a.webp\nSize:12.346kb Http:0.500 WebP:0.013");
}

TEST(FWStatArchiving, OnlyKnownClassesComeBack) {
  // Three refusals: a class tag the archiver does not accept, a plain text that is no dictionary
  // although it looks like a class name, and an accepted class that is not the requested type.
  EXPECT_FALSE(FWStatArchiving::unarchivedObject(Value::dict({{"$class", "QVPostItem"}})));
  EXPECT_FALSE(FWStatArchiving::unarchivedObject(Value("FWStatSession")));
  EXPECT_FALSE(
      FWStatArchiving::unarchivedObjectOfClass<FWStatTimeRecord>(Value::dict({{"$class", "FWStatPhotoRecorderItem"}})));
}

}  // namespace
