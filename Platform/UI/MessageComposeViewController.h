// MessageComposeViewController: stand-in of the platform's composer of text
// messages. A program makes one, gives it a body (and recipients), a delegate,
// and presents it; the person then sends or cancels, and the delegate hears the
// result and dismisses the composer. Whether the device can send text messages
// at all is a fact of the device (no by default; the host program, by its
// setting RUXI_CAN_SEND_TEXT, or a test says otherwise).
//
// The composer shows the recipients and under them the body, from its first
// line down, under a bar with "取消" (cancel) and "发送" (send); a tap on
// either is the person's choice, as is finishWithResult() from the host
// program or a test.
//
// There is no messaging service behind it: a message sent is written to the
// outbox (fnd::Outbox: target "sms", kind "text", its recipients and text) and
// recorded (sentMessages()) in order; when the outbox cannot be written the
// message did not leave and the delegate hears Failed. Every composer shown is
// recorded (composedMessages()).
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/ViewController.h"

namespace ui {

class Label;
class MessageComposeViewController;

enum class MessageComposeResult { Cancelled = 0, Sent = 1, Failed = 2 };

class MessageComposeViewControllerDelegate {
 public:
  virtual ~MessageComposeViewControllerDelegate() = default;
  virtual void messageComposeViewControllerDidFinishWithResult(MessageComposeViewController& controller,
                                                               MessageComposeResult result) = 0;
};

class MessageComposeViewController : public ViewController {
 public:
  struct Message {
    std::vector<std::string> recipients;
    std::string body;
  };

  static bool canSendText();
  static void setCanSendText(bool can);

  MessageComposeViewController();
  std::string className() const override { return "MessageComposeViewController"; }

  const std::string& body() const { return body_; }
  void setBody(std::string body);
  const std::vector<std::string>& recipients() const { return recipients_; }
  void setRecipients(std::vector<std::string> recipients);
  std::shared_ptr<MessageComposeViewControllerDelegate> messageComposeDelegate() const { return delegate_.lock(); }
  void setMessageComposeDelegate(const std::shared_ptr<MessageComposeViewControllerDelegate>& d) { delegate_ = d; }

  // The person's choice: a message sent goes to the outbox and is recorded
  // (Failed instead when the outbox cannot be written); the delegate is told.
  void finishWithResult(MessageComposeResult result);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // ---- Records (the host program, tests) ----
  // Every composer that appeared, with what it held then.
  static std::vector<Message> composedMessages();
  static std::vector<Message> sentMessages();
  // The composer on screen, nil when none.
  static std::shared_ptr<MessageComposeViewController> shownComposer();
  static void resetForTesting();

 private:
  void placeBody();
  std::string body_;
  std::vector<std::string> recipients_;
  std::weak_ptr<MessageComposeViewControllerDelegate> delegate_;
  std::shared_ptr<Label> recipientsLabel_;
  std::shared_ptr<Label> bodyLabel_;
};

}  // namespace ui
