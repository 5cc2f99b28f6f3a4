// QVFootprintManager: tells the server which posts the user saw in the feeds.
// The feed lists report each card they show; the ids are gathered in a set
// and sent as one comma-separated text ("v1/post/footprint") when the set
// holds more than 10 and whenever the application is about to resign active.
// A failed batch puts its ids back for the next one; a batch replaced by a
// newer upload before it finished, or sent while nobody is signed in, is lost.
//
// Main thread only.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "QVCore/VyCore/Core/QVSingletonObject.h"

class QVPostItem;
class WSQVPostFootprintRequestModel;

class QVFootprintManager : public QVSingletonObject, public WebServiceCallerDeletage {
 public:
  static std::shared_ptr<QVFootprintManager> getInstance() { return sharedInstance<QVFootprintManager>(); }
  QVFootprintManager();
  ~QVFootprintManager() override;
  RUXI_CLASS(QVFootprintManager, QVSingletonObject)

  void postItemDidViewed(const QVPostItem* post);
  void uploadFootprint();
  void shouldUploadFootprint(const fnd::Notification&) { uploadFootprint(); }

  const std::set<std::string>& postIds() const { return postIds_; }
  const std::shared_ptr<WSQVPostFootprintRequestModel>& requestModel() const { return requestModel_; }

  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>&, const fnd::Value&) override {}
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

  // An empty set and no request (tests).
  void resetForTesting();

 private:
  std::set<std::string> postIds_;
  std::shared_ptr<WSQVPostFootprintRequestModel> requestModel_;
  fnd::NotificationCenter::Token resignObserver_;
};
