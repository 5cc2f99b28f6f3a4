// QVAPITester: a developer's tool that runs request models of the catalogue
// without any screen. It reads the list "APIRequests.plist" of the
// application's resources ("Root": entries of "ClassName" and an optional
// "Parameter" dictionary of property names and values), creates each model in
// turn, fills its inputs, loads it with itself as delegate and starts the next
// entry one second later, whatever the replies do. A few results are kept (a
// person, a post entry, a comment) so that later entries can act on real data:
// per-class hooks fill a model's inputs before it loads ("setPara_" + class
// name) and read a model's results after it succeeded ("webServiceCaller_" +
// class name + ":").
//
// It makes only request models of the first family (classes derived from
// WSQVBaseRequestModel in the class registry); any other name gives no model,
// and the run goes on. A "Parameter" key that names no input property of the
// model is skipped. A failed model is ignored. The index of the next entry is
// process-wide and never goes back, so a second tester starts where the first
// stopped.
//
// Built only into developer builds (RUXI_DEVTOOLS). Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"
#include "Platform/Foundation/Value.h"

class WSQVBaseRequestModel;
class QVPersonItem;
class QVPostFeedItem;
class QVCommentItem;

class QVAPITester : public QVRXBaseViewController, public WebServiceCallerDeletage {
 public:
  QVAPITester();
  ~QVAPITester() override;
  RUXI_CLASS(QVAPITester, QVRXBaseViewController)

  // A new tester, kept process-wide (the earlier one is released), its run started.
  static std::shared_ptr<QVAPITester> testAPIRequests();
  // Starts the run at the process-wide index.
  void init();

  // The list's entries, read once (none when the file is missing).
  fnd::Array& requestsArray();
  // One step: the entry at the process-wide index, then the next one second later.
  void loadAllAPIRequest();

  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

  // A model of a first-family request class by name; nil for any other name.
  static std::shared_ptr<WSQVBaseRequestModel> makeRequestModel(const std::string& className);
  // Sets the input declared under that property name; false (nothing set) for an unknown one.
  static bool setModelProperty(WSQVBaseRequestModel& model, const std::string& property, const fnd::Value& value);

  const std::shared_ptr<WSQVBaseRequestModel>& req() const { return req_; }
  const std::shared_ptr<QVPersonItem>& personItem() const { return personItem_; }
  void setPersonItem(std::shared_ptr<QVPersonItem> v) { personItem_ = std::move(v); }
  const std::shared_ptr<QVPostFeedItem>& postFeedItem() const { return postFeedItem_; }
  void setPostFeedItem(std::shared_ptr<QVPostFeedItem> v) { postFeedItem_ = std::move(v); }
  const std::shared_ptr<QVCommentItem>& commentItem() const { return commentItem_; }
  void setCommentItem(std::shared_ptr<QVCommentItem> v) { commentItem_ = std::move(v); }

  // The process-wide index of the next entry (tests).
  static size_t processIndex();
  // Forgets the index and the kept tester (the reset hook).
  static void resetForTesting();

 private:
  std::shared_ptr<QVAPITester> testerSelf() { return std::static_pointer_cast<QVAPITester>(shared_from_this()); }
  void runParameterHook(const std::string& className, WSQVBaseRequestModel& model);
  void runResultHook(const std::string& className, WSQVBaseRequestModel& model);
  void finished(const std::shared_ptr<WSBaseRequestModel>& caller);

  std::optional<fnd::Array> requestsArray_;
  std::shared_ptr<WSQVBaseRequestModel> req_;
  // Models still waiting for their reply: a model replaced as req by the next
  // step keeps running until it answers.
  std::vector<std::shared_ptr<WSQVBaseRequestModel>> running_;
  std::shared_ptr<QVPersonItem> personItem_;
  std::shared_ptr<QVPostFeedItem> postFeedItem_;
  std::shared_ptr<QVCommentItem> commentItem_;
};
