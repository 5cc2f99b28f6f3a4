// QVPersonItemFactory: the identity map of persons. One live person per user
// id: a later parse of an id merges into the person that screens already hold.
// Persons are held weakly; an entry leaves the map when its person is freed.
//
// The map can also fetch a bare person's profile. That fetch stands on the
// profile request of the endpoint catalogue, which installs the request starter
// (setProfileRequestStarter) and reports the request's end through
// webServiceCallerDidGetResults / webServiceCallerDidFailGetResultsWithError.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Foundation/Value.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVPersonItem;
class QVPersonItemWrapper;

class QVPersonItemFactory : public fnd::Object {
 public:
  static std::shared_ptr<QVPersonItemFactory> getInstance();
  RUXI_CLASS(QVPersonItemFactory, fnd::Object)

  // Nil for a non-dictionary; else the live person of the dictionary's id,
  // updated from it, or the newly parsed person, registered. A dictionary
  // without an id gives an unregistered person.
  std::shared_ptr<QVPersonItem> personItemWithInfo(const fnd::Value& info);
  std::shared_ptr<QVPersonItem> personItemWithPersonId(const std::optional<std::string>& personId);
  // Nil for nil; the live person or a new id-only person, registered. With the
  // flag set, a person without a name or 70-point avatar starts a profile fetch.
  std::shared_ptr<QVPersonItem> personItemWithPersonIdUpdateInfoInfNotExist(const std::optional<std::string>& personId,
                                                                            bool update);
  // Removes every entry (the persons stay alive where held).
  void reset();

  // Profile fetch.
  // Makes and loads the profile request of a user id and returns it (nil when
  // it could not start); the map keeps it in requestPool until it ends.
  using ProfileRequestStarter = std::function<fnd::ObjectRef(const std::string& personId)>;
  void setProfileRequestStarter(ProfileRequestStarter starter) { profileRequestStarter_ = std::move(starter); }
  void fetchPersonInfoWithPersonId(const std::string& personId);
  // The profile request of the user id answered with its parsed person: merges
  // it into the live person of that id, drops the request and posts
  // "QVCachePostsDidLoadNotification".
  void webServiceCallerDidGetResults(const fnd::ObjectRef& request, const std::string& personId,
                                     const std::shared_ptr<QVPersonItem>& person);
  // The request failed: dropped, nothing else.
  void webServiceCallerDidFailGetResultsWithError(const fnd::ObjectRef& request);
  const std::vector<fnd::ObjectRef>& requestPool() const { return requestPool_; }

  // Id -> weak holder. Callers may register a person themselves (the account
  // record puts the signed-in user's person here).
  std::unordered_map<std::string, std::shared_ptr<QVPersonItemWrapper>>& personItemWrappersDict() {
    return personItemWrappersDict_;
  }

  // Called by a person being freed: drops its entry unless the entry holds
  // another live person.
  void personItemDidFree(const std::string& personId);

 private:
  std::shared_ptr<QVPersonItem> registerItem(const std::shared_ptr<QVPersonItem>& item, bool merge);

  std::unordered_map<std::string, std::shared_ptr<QVPersonItemWrapper>> personItemWrappersDict_;
  std::vector<fnd::ObjectRef> requestPool_;
  ProfileRequestStarter profileRequestStarter_;
};
