/*
 * Runs the listed requests one after another and feeds data from earlier replies into later ones.
 * loadAllAPIRequest() makes a model by class name, fills it from the list, lets a parameter hook
 * set further inputs, loads it and schedules the next step. A successful reply goes through a
 * result hook, which keeps a person, post entry or comment in the tester for later parameter
 * hooks. The order of the list therefore matters: a request that acts on a kept object has to come
 * after the one that supplies it, with enough time for the reply.
 */
#include "Class/RUXI-network/RequestModels/Tester/QVAPITester.h"

#include <algorithm>
#include <functional>
#include <map>

#include "Class/RUXI-Common/Items/QVCommentItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPostRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVRelationsRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

// The entries already started, by every tester of the process.
size_t apiTesterIndex = 0;
// Owns the current tester between steps. The delayed calls hold it weakly, so a run must not
// depend on the caller keeping the pointer that testAPIRequests() returns.
std::shared_ptr<QVAPITester> apiTesterShared;

const char* const kTesterComment = "测试->评论2";

// A missing id becomes an empty value, which setModelProperty() still passes to the input's
// setter.
fnd::Value idValue(const std::optional<std::string>& id) { return id ? fnd::Value(*id) : fnd::Value(); }

using TesterHook = std::function<void(QVAPITester&, WSQVBaseRequestModel&)>;

// Fills the person inputs of the follow and blacklist models from the kept person.
void testerSetPerson(QVAPITester& tester, WSQVBaseRequestModel& model) {
  // Without a kept person, the inputs given by the list's "Parameter" stay as they are.
  if (!tester.personItem()) return;
  QVAPITester::setModelProperty(model, "personId", idValue(tester.personItem()->qvId()));
  // The person item travels with the model for its caller; it is never sent.
  if (auto* follow = dynamic_cast<WSQVFollowPersonRequestModel*>(&model)) {
    follow->setPersonItem(tester.personItem());
  } else if (auto* action = dynamic_cast<WSQVPersonActionRequestModel*>(&model)) {
    action->setPersonItem(tester.personItem());
  }
}

fnd::Value testerPostId(QVAPITester& tester) {
  // Empty both when no entry is kept and when the kept entry has no post.
  auto post = tester.postFeedItem() ? tester.postFeedItem()->postItem() : nullptr;
  return post ? idValue(post->qvId()) : fnd::Value();
}

const std::map<std::string, TesterHook, std::less<>>& parameterHooks() {
  static const std::map<std::string, TesterHook, std::less<>> hooks = {
      {"WSQVCountRequestModel",
       [](QVAPITester&, WSQVBaseRequestModel& m) {
         QVAPITester::setModelProperty(m, "feedId", idValue(WSQVAccountItem::getInstance()->latestFeedId()));
       }},
      {"WSQVFollowPersonRequestModel", testerSetPerson},
      {"WSQVUnFollowPersonRequestModel", testerSetPerson},
      {"WSQVAddBlacklistRequestModel", testerSetPerson},
      {"WSQVDeleteBlacklistRequestModel",
       [](QVAPITester& t, WSQVBaseRequestModel& m) {
         if (t.personItem()) QVAPITester::setModelProperty(m, "personId", idValue(t.personItem()->qvId()));
       }},
      {"WSQVCommentsRequestModel",
       [](QVAPITester& t, WSQVBaseRequestModel& m) {
         if (!t.postFeedItem()) return;
         QVAPITester::setModelProperty(m, "postId", testerPostId(t));
         m.setUserInfo(fnd::Value(0));
       }},
      {"WSQVPostInfoRequestModel",
       [](QVAPITester& t, WSQVBaseRequestModel& m) {
         if (t.postFeedItem()) QVAPITester::setModelProperty(m, "postId", testerPostId(t));
       }},
      {"WSQVPostCommentRequestModel",
       [](QVAPITester& t, WSQVBaseRequestModel& m) {
         if (!t.postFeedItem()) return;
         QVAPITester::setModelProperty(m, "postId", testerPostId(t));
         QVAPITester::setModelProperty(m, "comment", fnd::Value(kTesterComment));
       }},
      {"WSQVDeleteCommentRequestModel",
       [](QVAPITester& t, WSQVBaseRequestModel& m) {
         if (!t.postFeedItem()) return;
         // The comment comes from the result hook of WSQVCommentsRequestModel. With a post entry
         // but no comment kept, the input is set to an empty value.
         QVAPITester::setModelProperty(m, "commentId",
                                       t.commentItem() ? idValue(t.commentItem()->qvId()) : fnd::Value());
       }},
  };
  return hooks;
}

const std::map<std::string, TesterHook, std::less<>>& resultHooks() {
  static const std::map<std::string, TesterHook, std::less<>> hooks = {
      {"WSQVHotPlayersRequestModel",
       [](QVAPITester& t, WSQVBaseRequestModel& m) {
         auto* people = dynamic_cast<WSQVRelationsRequestModel*>(&m);
         // Only a reply with entries replaces the kept person; an empty one leaves the earlier
         // person in place.
         if (people && !people->relationItems().empty()) t.setPersonItem(people->relationItems().front()->personItem());
       }},
      {"WSQVProfileTimelineRequestModel",
       [](QVAPITester& t, WSQVBaseRequestModel& m) {
         auto* timeline = dynamic_cast<WSQVFeedsRequestModel*>(&m);
         if (!timeline) return;
         for (const auto& entry : timeline->feedItems()) {
           // Both tests must hold: the entry reports type 1 and really is a QVPostFeedItem. The
           // first such entry wins, and if there is none the kept one stays.
           if (entry && entry->type() == 1) {
             if (auto post = std::dynamic_pointer_cast<QVPostFeedItem>(entry)) {
               t.setPostFeedItem(std::move(post));
               return;
             }
           }
         }
       }},
      {"WSQVCommentsRequestModel",
       [](QVAPITester& t, WSQVBaseRequestModel& m) {
         auto* comments = dynamic_cast<WSQVCommentsRequestModel*>(&m);
         if (comments && !comments->commentItems().empty()) t.setCommentItem(comments->commentItems().front());
       }},
  };
  return hooks;
}

bool isRequestModelClass(const std::string& name) {
  // The walk starts at the class itself, so the base class's own name passes too. The limit of 64
  // steps ends it even if the declared superclasses formed a cycle.
  std::optional<std::string> at = name;
  // Walk the declared superclasses up to the first family's base.
  for (int depth = 0; at && !at->empty() && depth < 64; ++depth) {
    if (*at == "WSQVBaseRequestModel") return true;
    at = fnd::classes::superclassName(*at);
  }
  return false;
}

}  // namespace

RUXI_RESET_HOOK(QVAPITester, 0) { QVAPITester::resetForTesting(); }

QVAPITester::QVAPITester() = default;

// Delayed calls are registered under this raw pointer, so they are withdrawn before the object
// goes away.
QVAPITester::~QVAPITester() { fnd::RunLoop::main().cancelPerforms(this); }

std::shared_ptr<QVAPITester> QVAPITester::testAPIRequests() {
  auto tester = std::make_shared<QVAPITester>();
  // The earlier tester may live on in other hands. Its pending step is cancelled, because two
  // running testers would both advance the shared index and split the list between them.
  if (apiTesterShared) fnd::RunLoop::main().cancelPerforms(apiTesterShared.get());
  apiTesterShared = tester;
  // Called after make_shared and not from the constructor: the first step uses testerSelf(), and
  // shared_from_this() needs an owning shared pointer to exist already.
  tester->init();
  return tester;
}

void QVAPITester::init() { loadAllAPIRequest(); }

size_t QVAPITester::processIndex() { return apiTesterIndex; }

void QVAPITester::resetForTesting() {
  if (apiTesterShared) fnd::RunLoop::main().cancelPerforms(apiTesterShared.get());
  apiTesterShared.reset();
  apiTesterIndex = 0;
}

fnd::Array& QVAPITester::requestsArray() {
  // The optional tells "not read yet" from "read and empty", so a missing file is looked up once
  // per tester and not at every step.
  if (!requestsArray_) {
    fnd::Array entries;
    std::string path = fnd::Bundle::main().pathForResource("APIRequests", "plist");
    if (!path.empty()) {
      fnd::Value list = fnd::readPropertyListFile(path);
      // Anything but a dictionary with an array under "Root" leaves the list empty, and the run
      // then ends at its first step.
      if (const fnd::Array* root = list.isDict() ? list["Root"].arrayPtr() : nullptr) entries = *root;
    }
    requestsArray_ = std::move(entries);
  }
  return *requestsArray_;
}

std::shared_ptr<WSQVBaseRequestModel> QVAPITester::makeRequestModel(const std::string& className) {
  // Checked before the object is made, so a registered class outside the family is never
  // instantiated here.
  if (!isRequestModelClass(className)) return nullptr;
  return std::dynamic_pointer_cast<WSQVBaseRequestModel>(fnd::classes::make(className));
}

bool QVAPITester::setModelProperty(WSQVBaseRequestModel& model, const std::string& property, const fnd::Value& value) {
  const wsqv::Endpoint* endpoint = model.endpoint();
  if (!endpoint) return false;
  bool found = false;
  for (const auto& in : endpoint->inputs) {
    // The loop does not stop at a match: if several inputs share the property name, each receives
    // the value.
    if (in.property && property == in.property) {
      in.set(model, value);
      found = true;
    }
  }
  return found;
}

void QVAPITester::loadAllAPIRequest() {
  fnd::assertMainThread();
  fnd::Array& entries = requestsArray();
  // Past the end nothing is loaded or scheduled. After a complete run a new tester stops here too,
  // until resetForTesting() sets the index back to 0.
  if (apiTesterIndex >= entries.size()) return;
  const fnd::Value& entry = entries[apiTesterIndex];
  std::string className = entry["ClassName"].isString() ? entry["ClassName"].string() : std::string();
  auto model = makeRequestModel(className);
  if (model) {
    if (className == "WSQVBindReadRequestModel") model->initWithSuccessBlockFailureBlock([] {}, [] {});
    req_ = model;
    if (const fnd::Dictionary* parameters = entry["Parameter"].dictPtr()) {
      for (const auto& [key, value] : *parameters) {
        if (!setModelProperty(*model, key, value)) {
          LOG::debug("APITester", "%@ has no input %@; skipped", className, key);
        }
      }
    }
    // Runs after the list's parameters, so where both name an input the hook's value is the one
    // that is loaded.
    runParameterHook(className, *model);
    // Added before load(), so that a reply arriving during the call finds the model here and
    // finished() can remove it.
    running_.push_back(model);
    model->setDelegate(testerSelf());
    model->load();
  } else {
    LOG::debug("APITester", "%@ is no request model; skipped", className);
  }
  // Advances for skipped entries as well, so an unknown class name cannot hold up the run. With
  // three entries, the step at index 2 raises it to 3 and schedules nothing more.
  ++apiTesterIndex;
  if (apiTesterIndex < entries.size()) {
    std::weak_ptr<QVAPITester> weak = testerSelf();
    fnd::RunLoop::main().performAfterDelay(this, 1.0, [weak] {
      if (auto tester = weak.lock()) tester->loadAllAPIRequest();
    });
  }
}

void QVAPITester::runParameterHook(const std::string& className, WSQVBaseRequestModel& model) {
  auto hook = parameterHooks().find(className);
  if (hook != parameterHooks().end()) hook->second(*this, model);
}

void QVAPITester::runResultHook(const std::string& className, WSQVBaseRequestModel& model) {
  auto hook = resultHooks().find(className);
  if (hook != resultHooks().end()) hook->second(*this, model);
}

void QVAPITester::finished(const std::shared_ptr<WSBaseRequestModel>& caller) {
  // Models are matched by identity, after conversion to the base pointer type; a caller that is
  // not in the list changes nothing.
  running_.erase(
      std::remove_if(running_.begin(), running_.end(),
                     [&](const auto& m) { return std::static_pointer_cast<WSBaseRequestModel>(m) == caller; }),
      running_.end());
}

void QVAPITester::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::Value&) {
  auto model = std::dynamic_pointer_cast<WSQVBaseRequestModel>(caller);
  finished(caller);
  if (!model) return;
  std::string className = model->className();
  // Most of the work ends here for classes without a result hook: no call is scheduled for them.
  if (resultHooks().find(className) == resultHooks().end()) return;
  // On the next turn of the main loop.
  std::weak_ptr<QVAPITester> weak = testerSelf();
  // The closure holds the model strongly, because finished() has already dropped it from running_
  // and req_ may point to a later one by then. Being registered under this tester, the call is
  // also cancelled when a new tester takes over.
  fnd::RunLoop::main().performAfterDelay(this, 0, [weak, model, className] {
    if (auto tester = weak.lock()) tester->runResultHook(className, *model);
  });
}

void QVAPITester::webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                             const fnd::ErrorRef&) {
  // A failed model does not stop the run.
  finished(caller);
}
