/*
 * Builds a simple text message composer and carries the user's choice to the outbox, the records
 * and the delegate. The setters may run before or after the view loads: viewDidLoad() reads the
 * stored values, and later calls update the labels directly. Both bar buttons end in
 * finishWithResult(), the single place where a message is written out and the delegate told. The
 * records are shared by all composers in the process.
 */
#include "Platform/UI/MessageComposeViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/Outbox.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/View.h"

namespace ui {

namespace {

// One set for the whole process. The composer shown is held weakly, so being recorded here does
// not keep it alive.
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

// The composer's bar: the status bar's strip and the 44-point bar under it.
constexpr double kBarTop = 20;
constexpr double kBarHeight = 44;
constexpr double kSideButtonWidth = 70;

// Recipients "10" and "20" give "收件人：10, 20"; an empty list leaves just the prefix.
std::string recipientsLine(const std::vector<std::string>& recipients) {
  std::string line = "收件人：";
  for (size_t i = 0; i < recipients.size(); ++i) line += (i ? ", " : "") + recipients[i];
  return line;
}

// Writes the message sent to the outbox; false when it could not leave.
bool sendToOutbox(const std::vector<std::string>& recipients, const std::string& body) {
  fnd::Array to(recipients.begin(), recipients.end());
  fnd::ErrorRef error;
  if (fnd::Outbox::write("sms", "text", {{"recipients", fnd::Value(std::move(to))}, {"text", fnd::Value(body)}}, {},
                         nullptr, &error))
    return true;
  std::fprintf(stderr, "ruxi: the text message was not sent: the outbox %s cannot be written (%s)\n",
               fnd::Outbox::folder().c_str(), error ? error->localizedDescription().c_str() : "unknown error");
  return false;
}

}  // namespace

bool MessageComposeViewController::canSendText() { return records().canSendText; }

void MessageComposeViewController::setCanSendText(bool can) { records().canSendText = can; }

MessageComposeViewController::MessageComposeViewController() = default;

void MessageComposeViewController::setBody(std::string body) {
  body_ = std::move(body);
  // Before viewDidLoad() there is no label, and storing the text is enough. Afterwards the label
  // must be placed again, because its height follows the text.
  if (!bodyLabel_) return;
  bodyLabel_->setText(body_);
  placeBody();
}

void MessageComposeViewController::placeBody() {
  // The text starts under the recipients and is as high as its lines (at
  // most down to the bottom), as a message being written is.
  const Rect bounds = view()->bounds();
  const double top = recipientsLabel_->frame().maxY() + 16;
  const double width = bounds.width() - 30;
  // With the recipients label ending at 96, top is 112. A view 480 high then leaves room of 352:
  // text measuring 35.2 gets a height of 36, and text measuring 400 is cut to 352. The outer max
  // keeps room from going negative in a very short view.
  const double room = std::max(0.0, bounds.height() - top - 16);
  const double height = std::min(room, std::ceil(bodyLabel_->sizeThatFits({width, room}).height));
  bodyLabel_->setFrame({15, top, width, height});
}

void MessageComposeViewController::setRecipients(std::vector<std::string> recipients) {
  recipients_ = std::move(recipients);
  // The recipients label has a fixed frame, so the body below it need not be placed again.
  if (recipientsLabel_) recipientsLabel_->setText(recipientsLine(recipients_));
}

void MessageComposeViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(Color::whiteColor());
  const Rect bounds = view()->bounds();
  auto bar = std::make_shared<View>(Rect{0, 0, bounds.width(), kBarTop + kBarHeight});
  bar->setBackgroundColor(Color::gray(0.97));
  view()->addSubview(bar);
  // The title takes what the two side buttons leave: in a view 320 wide it starts at 70 and is 180
  // wide.
  auto title =
      std::make_shared<Label>(Rect{kSideButtonWidth, kBarTop, bounds.width() - 2 * kSideButtonWidth, kBarHeight});
  title->setFont(Font::boldSystemFont(17));
  title->setTextAlignment(TextAlignment::Center);
  title->setText("新信息");
  bar->addSubview(title);
  // The view tree owns the buttons and the controller owns the view, so a strong capture in the
  // button actions would keep the controller alive in a cycle.
  std::weak_ptr<fnd::Object> weak = weak_from_this();
  auto addBarButton = [&](const char* text, double x, MessageComposeResult result) {
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({x, kBarTop, kSideButtonWidth, kBarHeight});
    button->setTitle(text, ControlState::Normal);
    button->setTitleColor(Color::rgb(0, 122 / 255.0, 1), ControlState::Normal);
    button->titleLabel()->setFont(Font::systemFont(17));
    button->addTarget(
        nullptr, result == MessageComposeResult::Sent ? "send" : "cancel",
        [weak, result](const fnd::ObjectRef&) {
          if (auto self = std::static_pointer_cast<MessageComposeViewController>(weak.lock()))
            self->finishWithResult(result);
        },
        ControlEvent::TouchUpInside);
    bar->addSubview(button);
  };
  addBarButton("取消", 0, MessageComposeResult::Cancelled);
  addBarButton("发送", bounds.width() - kSideButtonWidth, MessageComposeResult::Sent);
  recipientsLabel_ = std::make_shared<Label>(Rect{15, kBarTop + kBarHeight + 8, bounds.width() - 30, 24});
  recipientsLabel_->setFont(Font::systemFont(15));
  recipientsLabel_->setTextColor(Color::gray(0.45));
  recipientsLabel_->setText(recipientsLine(recipients_));
  view()->addSubview(recipientsLabel_);
  bodyLabel_ = std::make_shared<Label>(Rect{});
  // Zero lines means no limit, so the body wraps freely and placeBody() alone bounds its height.
  bodyLabel_->setNumberOfLines(0);
  bodyLabel_->setFont(Font::systemFont(15));
  bodyLabel_->setText(body_);
  view()->addSubview(bodyLabel_);
  // Must come after both labels exist and have their text, as it reads the frame of one and
  // measures the other.
  placeBody();
}

void MessageComposeViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  fnd::assertMainThread();
  // Appended at each appearance, so a composer that appears twice is recorded twice. The entry is
  // a copy, and later setBody() calls do not change it.
  records().composed.push_back({recipients_, body_});
  records().shown = std::static_pointer_cast<MessageComposeViewController>(shared_from_this());
}

void MessageComposeViewController::finishWithResult(MessageComposeResult result) {
  fnd::assertMainThread();
  if (result == MessageComposeResult::Sent) {
    if (sendToOutbox(recipients_, body_)) {
      records().sent.push_back({recipients_, body_});
    } else {
      // Changes the local result, so the delegate hears Failed and nothing is added to the sent
      // records.
      result = MessageComposeResult::Failed;
    }
  }
  // Clears the entry only if it still names this composer, since another may have appeared since.
  // Doing it before the delegate call means a composer shown from within that call stays recorded.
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

// Also puts canSendText back to false, along with emptying both message lists and the shown
// composer.
void MessageComposeViewController::resetForTesting() { records() = ComposerRecords{}; }

}  // namespace ui

RUXI_RESET_HOOK(MessageComposeViewController, 0) { ui::MessageComposeViewController::resetForTesting(); }
