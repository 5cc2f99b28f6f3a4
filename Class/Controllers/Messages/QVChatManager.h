// QVChatManager: the one sender of private messages. A send names its
// conversation (its key, "<own id>.<partner id>") and its partner; its request
// stays in the manager's pool, so it survives the screen that started it, and
// its result goes to the delegate of that conversation (the screen that showed
// it and sent) when it is still there. When it is not, a send that failed on
// its first try with an error that is not fatal is kept by the manager itself,
// so no message is lost because its screen closed.
//
// The messages whose send failed are kept per conversation in the Documents
// file "DoZaderQVChatManager" (an XML property list: conversation key -> the
// records, oldest first), their pictures in the URL-keyed file cache under the
// records' keys. Polls of a conversation wait while any send runs.
//
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "QVCore/VyCore/Core/QVSingletonObject.h"

class QVPrivateMessageItem;
class WSQVBasePostPrivateMessageRequestModel;

class QVChatManagerDelegate {
 public:
  virtual ~QVChatManagerDelegate();
  // The send's model: its privateMessageItem is the service's copy, its
  // userInfo the caller data given to the send.
  virtual void qvChatManagerDelegateCallerDidGetResults(
      const std::shared_ptr<WSQVBasePostPrivateMessageRequestModel>& caller, const fnd::Value& results) {}
  virtual void qvChatManagerDelegateCallerDidFailGetResultsWithError(
      const std::shared_ptr<WSQVBasePostPrivateMessageRequestModel>& caller, const fnd::ErrorRef& error) {}
};

class QVChatManager : public QVSingletonObject, public WebServiceCallerDeletage {
 public:
  static std::shared_ptr<QVChatManager> getInstance() { return sharedInstance<QVChatManager>(); }
  RUXI_CLASS(QVChatManager, QVSingletonObject)

  // Documents/"DoZaderQVChatManager".
  static std::string savePath();
  // Deletes the file and forgets the table in memory (the application's caches
  // are being cleared).
  static void removeCache();

  // The receiver of one conversation's send results (held weakly).
  void setDelegate(const std::shared_ptr<QVChatManagerDelegate>& delegate, const std::string& sessionId);
  std::shared_ptr<QVChatManagerDelegate> delegateForSessionId(const std::string& sessionId) const;
  // Whether any send runs.
  bool postInProgress() const { return !requestPool_.empty(); }
  const std::vector<std::shared_ptr<WSQVBasePostPrivateMessageRequestModel>>& requestPool() const {
    return requestPool_;
  }
  // The conversation key a running send was started for ("" for none of ours).
  std::string sessionIdOfRequest(const WSQVBasePostPrivateMessageRequestModel& request) const;

  // Sends a text (kind 1) or a picture (kind 2, its originImage) to the
  // partner; the caller data ([row item, resend flag]) becomes the request's
  // userInfo. Other kinds send nothing.
  void postPMWithChatItemPersonIdInfo(const std::shared_ptr<QVPrivateMessageItem>& message, const std::string& personId,
                                      const fnd::Value& info, const std::string& sessionId);

  // The conversation's failed messages, ready to show (fake, sent by the user);
  // records whose picture left the file cache are dropped from the file.
  std::vector<std::shared_ptr<QVPrivateMessageItem>> failpmItemsWithSessionId(const std::string& sessionId);
  // Adds the record to the conversation's list in place and writes the file once.
  void failpmAddPMItemSessionId(const QVPrivateMessageItem& message, const std::string& sessionId);
  // Forgets the first record with the message's time; the key goes with its last
  // record. The file is written only when a record went.
  void failpmRemovePMItemSessionId(const QVPrivateMessageItem& message, const std::string& sessionId);
  // A copy of the conversation's records (an empty list is kept for a new key).
  fnd::Array failpmItemInfosWithSessionId(const std::string& sessionId);
  // Writes the whole table to the file, atomically.
  bool save();

  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

  // Cancels the sends and forgets the table and the delegates; the next use
  // reads the file of the current home again.
  void resetForTesting();

 private:
  struct Send {
    std::shared_ptr<WSQVBasePostPrivateMessageRequestModel> request;
    std::shared_ptr<QVPrivateMessageItem> message;
    std::string sessionId;
    bool resend = false;
  };
  fnd::Dictionary& failedPMItems();
  // The table's own list of the conversation's records (made empty when missing).
  fnd::Array& recordsOf(const std::string& sessionId);
  void putBack(const std::string& sessionId, fnd::Array records);
  // The send of a request, removed from the pool; nil when it is none of ours.
  std::optional<Send> takeSend(const WSBaseRequestModel* request);

  bool loaded_ = false;
  fnd::Dictionary failedPMItems_;
  std::vector<std::shared_ptr<WSQVBasePostPrivateMessageRequestModel>> requestPool_;
  std::vector<Send> sends_;
  std::map<std::string, std::weak_ptr<QVChatManagerDelegate>> delegates_;
};
