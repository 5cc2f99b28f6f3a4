#include "Platform/UI/MessageComposeViewController.h"

#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/View.h"

namespace ui {

namespace {

struct ComposerRecords {
  bool canSendText = false;
  std::vector<MessageComposeViewController::Message> composed;
  std::vector<MessageComposeViewController::Message> sent;
  std::weak_ptr<MessageComposeViewController> shown;
};

ComposerRecords& records() {
  static ComposerRecords r;
  return r;
}

}  // namespace

bool MessageComposeViewController::canSendText() { return records().canSendText; }

void MessageComposeViewController::setCanSendText(bool can) { records().canSendText = can; }

MessageComposeViewController::MessageComposeViewController() = default;

void MessageComposeViewController::setBody(std::string body) {
  body_ = std::move(body);
  if (bodyLabel_) bodyLabel_->setText(body_);
}

void MessageComposeViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(Color::whiteColor());
  const Rect bounds = view()->bounds();
  bodyLabel_ = std::make_shared<Label>(Rect{15, 84, bounds.width() - 30, bounds.height() - 100});
  bodyLabel_->setNumberOfLines(0);
  bodyLabel_->setFont(Font::systemFont(15));
  bodyLabel_->setText(body_);
  view()->addSubview(bodyLabel_);
}

void MessageComposeViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  fnd::assertMainThread();
  records().composed.push_back({recipients_, body_});
  records().shown = std::static_pointer_cast<MessageComposeViewController>(shared_from_this());
}

void MessageComposeViewController::finishWithResult(MessageComposeResult result) {
  fnd::assertMainThread();
  if (result == MessageComposeResult::Sent) records().sent.push_back({recipients_, body_});
  if (records().shown.lock().get() == this) records().shown.reset();
  if (auto delegate = delegate_.lock()) delegate->messageComposeViewControllerDidFinishWithResult(*this, result);
}

std::vector<MessageComposeViewController::Message> MessageComposeViewController::composedMessages() {
  return records().composed;
}

std::vector<MessageComposeViewController::Message> MessageComposeViewController::sentMessages() {
  return records().sent;
}

std::shared_ptr<MessageComposeViewController> MessageComposeViewController::shownComposer() {
  return records().shown.lock();
}

void MessageComposeViewController::resetForTesting() { records() = ComposerRecords{}; }

}  // namespace ui

RUXI_RESET_HOOK(MessageComposeViewController, 0) { ui::MessageComposeViewController::resetForTesting(); }
