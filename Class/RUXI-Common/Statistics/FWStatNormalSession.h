// FWStatNormalSession: the session of the "normal" recording strategy, with one
// bucket per record type. Container buckets always exist (empty at first), so
// reading one never gives nil; they are shared values, so changes made through
// a bucket read here land in the session.
//
//   viewControllerCounts   0  name or title -> {"count", "time"}
//   imageFilterCounts      1  filter name -> count
//   audioFilterCounts      2  button text -> count
//   weatherTemplateCounts  3  template id -> count
//   failedRequests         4  request dictionaries (at most 10)
//   loginErroLogs          5  sign-in error texts
//   lastCrashedViewControllerName 6 (nil until set)
//   pushInfo               7  the last push payload (nil until set)
//   statistics             8  statistics ids and event names
//   errorLogs              9  error log lines
//   multiMedia            10  four FWStatMultiMediaRecordItem by "<medium>_<network>"
//   cdnLogs               11  media-host probes
//   uploadLogs            12  upload logs
//   usageInfo             13  usage type -> {"count", "size", "time"}
//   countInfo             14  counter name -> count
//   giftViewedCounts      15  gift name -> count
//   giftPresentCounts     16  gift name -> count
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-Common/Statistics/FWStatSession.h"
#include "Platform/Foundation/ClassRegistry.h"

class FWStatMultiMediaRecordItem;

class FWStatNormalSession : public FWStatSession {
 public:
  FWStatNormalSession();
  ~FWStatNormalSession() override;
  RUXI_CLASS(FWStatNormalSession, FWStatSession)

  // The four media-load record keys.
  static const char* const kMultiMediaKeys[4];

  fnd::Value viewControllerCounts() const { return viewControllerCounts_; }
  fnd::Value imageFilterCounts() const { return imageFilterCounts_; }
  fnd::Value audioFilterCounts() const { return audioFilterCounts_; }
  fnd::Value weatherTemplateCounts() const { return weatherTemplateCounts_; }
  fnd::Value failedRequests() const { return failedRequests_; }
  fnd::Value loginErroLogs() const { return loginErroLogs_; }
  fnd::Value lastCrashedViewControllerName() const { return lastCrashedViewControllerName_; }
  void setLastCrashedViewControllerName(const fnd::Value& name) { lastCrashedViewControllerName_ = name; }
  fnd::Value pushInfo() const { return pushInfo_; }
  void setPushInfo(const fnd::Value& info) { pushInfo_ = info; }
  fnd::Value statistics() const { return statistics_; }
  fnd::Value errorLogs() const { return errorLogs_; }
  fnd::Value multiMedia() const { return multiMedia_; }
  std::shared_ptr<FWStatMultiMediaRecordItem> multiMediaRecord(const std::string& key) const;
  fnd::Value cdnLogs() const { return cdnLogs_; }
  fnd::Value uploadLogs() const { return uploadLogs_; }
  fnd::Value usageInfo() const { return usageInfo_; }
  fnd::Value countInfo() const { return countInfo_; }
  fnd::Value giftViewedCounts() const { return giftViewedCounts_; }
  fnd::Value giftPresentCounts() const { return giftPresentCounts_; }

  // The session record of the upload.
  fnd::Value formatRecord() const override;

  void encodeWithCoder(fnd::Dictionary& coder) const override;
  void decodeWithCoder(const fnd::Dictionary& coder) override;

 private:
  fnd::Value viewControllerCounts_;
  fnd::Value imageFilterCounts_;
  fnd::Value audioFilterCounts_;
  fnd::Value weatherTemplateCounts_;
  fnd::Value failedRequests_;
  fnd::Value loginErroLogs_;
  fnd::Value lastCrashedViewControllerName_;
  fnd::Value pushInfo_;
  fnd::Value statistics_;
  fnd::Value errorLogs_;
  fnd::Value multiMedia_;
  fnd::Value cdnLogs_;
  fnd::Value uploadLogs_;
  fnd::Value usageInfo_;
  fnd::Value countInfo_;
  fnd::Value giftViewedCounts_;
  fnd::Value giftPresentCounts_;
};
