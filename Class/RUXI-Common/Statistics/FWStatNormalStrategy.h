// FWStatNormalStrategy: the "normal" recording strategy. Sessions are
// FWStatNormalSession; each record type goes to its bucket of the current
// session (see FWStatNormalSession.h); with no session, records are dropped.
//
// Before filing, secrets are taken out of the record's texts: the values of the
// secret keys ("access_token", "refresh_token", "oauth_token", "token", "p") in
// any URL and in any JSON text kept in a record (a reply's text), and the outside
// access token of a sign-in error text (type 5), are replaced by a fixed marker;
// a failed media load's URL keeps its "-<status>" end.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Class/RUXI-Common/Statistics/FWStatStrategy.h"
#include "Platform/Foundation/ClassRegistry.h"

class FWStatNormalSession;

class FWStatNormalStrategy : public FWStatStrategy {
 public:
  static constexpr size_t kMaxFailedRequests = 10;
  static constexpr const char* kRedactedMarker = "<redacted>";
  // A record holding a non-finite number, or containers nested deeper than
  // this, is left out (and logged): the file and the upload could not carry it.
  static constexpr size_t kMaxRecordDepth = 32;

  explicit FWStatNormalStrategy(std::string name = preDefinedStrategyName());
  RUXI_CLASS(FWStatNormalStrategy, FWStatStrategy)
  static std::string preDefinedStrategyName() { return "normal"; }

  std::shared_ptr<FWStatNormalSession> lastNormalSession() const;

  void addNewSessionWithLastCrashed(bool lastCrashed) override;
  void addStatObjectForType(const fnd::Value& record, int64_t type) override;

  // The per-type handlers, each on the current session.
  void screenCountWithInfo(const fnd::Value& info);                                    // 0
  void imageFilterCountWithFilterName(const fnd::Value& name);                         // 1
  void audioFilterCountWithFilterName(const fnd::Value& name);                         // 2
  void weatherTemplateCountWithTemplateId(const fnd::Value& tid);                      // 3
  void failedRequest(const fnd::Value& info);                                          // 4
  void logMultiMedia(const fnd::Value& info);                                          // 10
  void logCDN(const fnd::Value& info);                                                 // 11
  void uploadLog(const fnd::Value& info);                                              // 12
  void handleUsage(const fnd::Value& info);                                            // 13
  void handleCount(const fnd::Value& name);                                            // 14
  void handleCountWithCountDict(const fnd::Value& name, const fnd::Value& countDict);  // 15, 16

  // The text with the values of the "access_token", "refresh_token",
  // "oauth_token", "token" and "p" parameters (any letter case; after "?", "&",
  // ";" or a fragment's "#") replaced by the marker.
  static std::string redactedUrlText(std::string_view text);
  // The text with the value of every JSON member named by one of those keys
  // (any letter case, a string or any other value; the quotes plain, or escaped
  // as in JSON kept inside a JSON string) replaced by the marker; a value cut
  // off by the end of the text is replaced to the end.
  static std::string redactedJsonText(std::string_view text);
  // A failed media load's "<URL>-<status>": the URL redacted, the status kept.
  static std::string redactedFailedUrlText(std::string_view text);
  // A sign-in error text with everything after its "token " word replaced.
  static std::string redactedLoginErrorText(std::string_view text);
};
