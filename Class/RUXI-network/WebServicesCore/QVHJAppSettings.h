// QVHJAppSettings: application-level values of the second screen family, kept in
// the user defaults under "kAS" keys. Every setter writes and synchronises at
// once, every getter reads anew, nil removes the key. Only the intro item is
// used by the system; the usage counters are counted by nobody.
//
// Main thread; the instance is made once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/Value.h"
#include "QVCore/VyCore/Core/QVSingletonObject.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVHJAppSettings : public QVSingletonObject {
 public:
  static std::shared_ptr<QVHJAppSettings> getInstance() { return sharedInstance<QVHJAppSettings>(); }
  RUXI_CLASS(QVHJAppSettings, QVSingletonObject)

  using OptString = std::optional<std::string>;

  // "0.0.1" when nothing is stored (answered, not stored).
  std::string appVersion() const;
  void setAppVersion(const OptString& v);
  OptString lastViewControllerName() const;
  void setLastViewControllerName(const OptString& v);
  OptString apnsToken() const;
  void setApnsToken(const OptString& v);
  // The API host followed by "/api/"; the first read stores it.
  std::string apiHost();
  void setApiHost(const OptString& v);
  int64_t userTotalSessions() const;
  void setUserTotalSessions(int64_t v);
  double userTotalLength() const;
  void setUserTotalLength(double v);
  // A day as "yyyy-MM-dd".
  OptString lastUseDate() const;
  void setLastUseDate(const OptString& v);
  int64_t userTodaySessions() const;
  void setUserTodaySessions(int64_t v);
  // The intro item of the second family's intro presenter; one for every account.
  fnd::Value introItemInfo() const;
  void setIntroItemInfo(const fnd::Value& v);

  // The name unchanged: these values are shared by every account.
  std::string userCustomKeywordFor(const std::string& name) const { return name; }
  // Counts one use: the total, and today's (restarted on a new day).
  void updateUserUsageCount();
  void applicationDidFinishLaunchingNotification() { updateUserUsageCount(); }
  void applicationWillEnterForegroundNotification() { updateUserUsageCount(); }
};
