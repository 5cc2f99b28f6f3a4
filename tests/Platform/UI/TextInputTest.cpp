/*
 * Drives the text inputs, the keyboard and the attributed label through their public calls and
 * through simulated taps and keystrokes, then compares the outcome with exact expected values. A
 * test puts a view in the fixture's window, gives it the focus, and lets the driver type, paste,
 * delete or tap. Recording delegates and observers append each call to a list or log, so the order
 * of the calls is checked along with the text. Keyboard and growing-view steps that finish after
 * an animation need the main run loop to run before they can be seen. One test replays its random
 * keystrokes in a Python script and compares the two logs as text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/AttributedLabel.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/FrameBuffer.h"
#include "Platform/UI/GrowingTextView.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/UI/KeyboardView.h"
#include "Platform/UI/PlaceholderTextView.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/TableViewCell.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/TextView.h"
#include "tests/Platform/UI/UITestSupport.h"
#include "tests/support/TestSupport.h"

using namespace ui;

namespace {

// Adds nothing to the shared fixture, which supplies the window and driver used below; the
// subclass gives these tests their own suite name.
class TextInputTest : public uitest::UITest {};

// Writes the code points in hex with commas between them, so "aé" gives "61,e9", and "-" for an
// empty string. The script's hx builds the same form, and the logs are compared as plain text, so
// the two must change together.
std::string hexOf(const std::string& s) {
  std::ostringstream o;
  bool first = true;
  for (char32_t cp : fnd::codePoints(s)) {
    o << (first ? "" : ",") << std::hex << static_cast<uint32_t>(cp);
    first = false;
  }
  // The flag is still true only if the loop met no code point, which tells an empty string from
  // one already written.
  return first ? "-" : o.str();
}

// Refuses any change that would make the text longer than `limit` UTF-16
// units, and logs every question it is asked.
class LimitDelegate : public TextFieldDelegate, public TextViewDelegate {
 public:
  // The random test passes the same number, 20, to the script as an argument, so changing this
  // default alone makes the two sides disagree.
  size_t limit = 20;
  std::ostringstream log;
  // Works out the length after the change as current minus replaced plus inserted, in UTF-16
  // units. With 19 units in the text, an emoji of 2 makes 21 and is refused, while a single letter
  // makes 20 and passes. The arithmetic is unsigned, so the range must not be longer than the
  // text.
  bool decide(const std::string& text, TextRange r, const std::string& s) {
    bool ok = fnd::utf16Length(text) - r.length + fnd::utf16Length(s) <= limit;
    // The line holds location, length, inserted text and a 1 or 0, as the script's format string
    // does. hexOf uses a stream of its own, so its hex mode doesn't leak into the decimal numbers
    // here.
    log << r.location << " " << r.length << " " << hexOf(s) << " " << ok << "\n";
    return ok;
  }
  bool textFieldShouldChangeCharactersInRange(TextField& f, TextRange r, const std::string& s) override {
    return decide(f.text(), r, s);
  }
  bool textViewShouldChangeTextInRange(TextView& v, TextRange r, const std::string& s) override {
    return decide(v.text(), r, s);
  }
};

// The same keystrokes in Python's own Unicode model: UTF-16 lengths from
// its encoder, a backspace taking the last character with the combining marks
// after it.
const char* kTextInputReference = R"PY(
import sys, unicodedata
limit = int(sys.argv[1])
def u16(s): return len(s.encode("utf-16-le")) // 2
def hx(s): return ",".join("%x" % ord(c) for c in s) or "-"
def change(loc, length, rep):
    global text
    ok = u16(text) - length + u16(rep) <= limit
    out.append("%d %d %s %d" % (loc, length, hx(rep), 1 if ok else 0))
    if ok:
        units = text.encode("utf-16-le")
        text = (units[:2*loc] + rep.encode("utf-16-le") + units[2*(loc+length):]).decode("utf-16-le")
for path in sys.argv[2:]:
    text = ""
    out = []
    for line in open(path):
        op, _, arg = line.strip().partition(" ")
        s = "".join(chr(int(h, 16)) for h in arg.split(",")) if arg else ""
        if op == "T":
            for c in s: change(u16(text), 0, c)
        elif op == "P":
            change(u16(text), 0, s)
        elif op == "B" and text:
            j = len(text) - 1
            while j > 0 and unicodedata.combining(text[j]):
                j -= 1
            change(u16(text[:j]), u16(text[j:]), "")
    print("\n".join(out))
    print("= " + hx(text))
)PY";

}  // namespace

// Each step goes both to the input and to a file of operations. The delegate's log and the final
// text are collected for each round, and the script must print the same lines from the files. A
// typed piece is asked about one character at a time, so a letter may be accepted and its mark
// refused, whereas a paste is accepted or refused whole.
TEST_F(TextInputTest, TypingBackspaceAndPasteMatchAReferenceOnRandomInput) {
  testsupport::TempDir dir;
  std::string script = dir.path() + "/reference.py";
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before Python opens it. The operation files below rely on the same thing.
  std::ofstream(script) << kTextInputReference;
  // Pieces: ASCII, CJK, astral emoji and ideographs, letters with combining marks.
  const std::vector<std::string> pieces = {
      "a", "Z", "7", " ", "中", "文", "😀", "🎵", "𠀋", "e\u0301", "o\u0308\u0301", "\u0301", "ab😀c", "中😀e\u0301"};
  // The fixed seed makes every run produce the same sequence of draws, so a failing round can be
  // repeated.
  std::mt19937 rng(20);
  std::string files, got;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Rounds 2, 5, 8 and 11 use a text view and the other eight a text field; both must ask the
    // same questions for the same keys.
    bool useView = round % 3 == 2;
    // A new delegate for each round starts with an empty log, so the log added to the result below
    // belongs to this round alone.
    auto limiter = std::make_shared<LimitDelegate>();
    std::shared_ptr<View> input;
    if (useView) {
      auto tv = std::make_shared<TextView>(Rect{0, 0, 300, 200});
      tv->setDelegate(limiter);
      input = tv;
    } else {
      auto tf = std::make_shared<TextField>(Rect{0, 0, 300, 30});
      tf->setDelegate(limiter);
      input = tf;
    }
    window->addSubview(input);
    ASSERT_TRUE(input->becomeFirstResponder());
    std::ostringstream ops;
    for (int step = 0; step < 40; ++step) {
      // Of the six values, 0 to 2 type, 3 and 4 delete and 5 pastes. Typing outweighs deleting, so
      // the text tends to grow until it meets the limit.
      int kind = static_cast<int>(rng() % 6);
      // Drawn for a backspace as well, where it goes unused.
      std::string s = pieces[rng() % pieces.size()];
      if (kind < 3) {
        ops << "T " << hexOf(s) << "\n";
        driver->typeText(s);
      } else if (kind < 5) {
        ops << "B\n";
        driver->pressBackspace();
      } else {
        // Joins three pieces into one paste. The finished string is what gets recorded, so the
        // script replays the same paste whichever of the two draws is evaluated first.
        s += pieces[rng() % pieces.size()] + pieces[rng() % pieces.size()];
        ops << "P " << hexOf(s) << "\n";
        driver->pasteText(s);
      }
    }
    std::string opsFile = dir.path() + "/ops" + std::to_string(round);
    std::ofstream(opsFile) << ops.str();
    // The paths are added in round order, because the script prints its results in the order of
    // its arguments and the whole output is compared at once.
    files += " '" + opsFile + "'";
    std::string text = useView ? std::static_pointer_cast<TextView>(input)->text()
                               : std::static_pointer_cast<TextField>(input)->text();
    // Ends the round with "= " and the final text, as the script does after its list of questions.
    got += limiter->log.str() + "= " + hexOf(text) + "\n";
    EXPECT_LE(fnd::utf16Length(text), 20u);
    input->resignFirstResponder();
    input->removeFromSuperview();
  }
  // One run of the reference for all rounds (a fork of this process is slow).
  std::string expected;
  // The captured output is added to the failure message, so a Python error that reached it can be
  // read there.
  ASSERT_EQ(testsupport::runCommand("python3 '" + script + "' 20" + files, &expected), 0) << expected;
  EXPECT_EQ(got, expected);
  // Log lines end in 1 or 0, so this finds a refused change. Without one, the comparison would
  // pass without having tried the limit.
  EXPECT_NE(got.find(" 0\n"), std::string::npos);  // the limit refused some
}

// Field text is always valid UTF-8: a paste turns each byte that is not part of
// well-formed UTF-8 into U+FFFD, as typing the same bytes does, and the
// delegate is asked about the text that goes in.
TEST_F(TextInputTest, APasteOfInvalidUtf8GoesInAsTypingWouldPutIt) {
  // These fixed cases each break UTF-8 in a known way; the random ones appended below cover
  // mixtures of them.
  std::vector<std::string> pastes = {"中文\xff\xfe ok",           // bytes that never start a character
                                     "ab\xe4\xb8",                // a character cut short at the end
                                     "\xe4\xb8x\xe6\x96\x87",     // cut short before a whole one
                                     "\xed\xa0\x80\xed\xb0\x80",  // a surrogate pair spelled in UTF-8
                                     "\xc0\xaf\xf8\x88\x80\x80\x80",
                                     "😀\x80\x80é"};
  std::mt19937 rng(40);
  for (int i = 0; i < 20; ++i) {  // random bytes, mostly invalid
    std::string r;
    // Each string is twelve bytes drawn from all 256 values, so zero bytes can occur and are kept,
    // as the string is built by appending rather than from a C literal.
    for (int n = 0; n < 12; ++n) r += static_cast<char>(rng() % 256);
    std::replace(r.begin(), r.end(), '\n', 'n');  // a typed line break is the return key
    pastes.push_back(r);
  }
  for (bool useView : {false, true}) {
    for (const std::string& pasteBytes : pastes) {
      SCOPED_TRACE((useView ? "view " : "field ") + hexOf(pasteBytes));
      auto pasted = std::make_shared<LimitDelegate>();
      auto typed = std::make_shared<LimitDelegate>();
      // Far above the length of any of these pastes, so nothing is refused and the two routes can
      // differ only in how they treat the bytes.
      pasted->limit = typed->limit = 1000;
      // The bytes pasted into one input, typed into another.
      auto enter = [&](const std::shared_ptr<LimitDelegate>& d, bool paste) {
        std::shared_ptr<View> input;
        if (useView) {
          auto tv = std::make_shared<TextView>(Rect{0, 0, 300, 200});
          tv->setDelegate(d);
          input = tv;
        } else {
          auto tf = std::make_shared<TextField>(Rect{0, 0, 300, 30});
          tf->setDelegate(d);
          input = tf;
        }
        window->addSubview(input);
        // An EXPECT rather than an ASSERT, because the ASSERT macros return without a value and
        // this lambda returns a string.
        EXPECT_TRUE(input->becomeFirstResponder());
        if (paste)
          driver->pasteText(pasteBytes);
        else
          driver->typeText(pasteBytes);
        input->resignFirstResponder();
        input->removeFromSuperview();
        return useView ? std::static_pointer_cast<TextView>(input)->text()
                       : std::static_pointer_cast<TextField>(input)->text();
      };
      // Each route gets a new input and a delegate of its own, so neither text nor log carries
      // over from one to the other.
      std::string viaPaste = enter(pasted, true);
      std::string viaTyping = enter(typed, false);
      EXPECT_TRUE(fnd::isValidUtf8(viaPaste));
      EXPECT_EQ(hexOf(viaPaste), hexOf(viaTyping));
      // Compares the bytes too, since hexOf shows decoded code points; the line above is there to
      // make a difference readable.
      EXPECT_EQ(viaPaste, viaTyping);
      // The delegate heard the text that went in, in one change.
      EXPECT_EQ(pasted->log.str(), "0 0 " + hexOf(viaTyping) + " 1\n");
    }
  }
}

// Tests the two range helpers directly, with no view involved. Ranges count UTF-16 units, while
// one backspace has to remove what the reader sees as one character, however many units that
// takes.
TEST_F(TextInputTest, BackspaceTakesOneComposedCharacter) {
  struct Case {
    const char* text;
    const char* after;
    TextRange range;
  };
  const Case cases[] = {
      {"ab", "a", {1, 1}},           {"a😀", "a", {1, 2}}, {"xe\u0301", "x", {1, 2}},
      {"o\u0308\u0301", "", {0, 3}}, {"🇨🇳", "", {0, 4}},  // a flag: two regional indicators
      {"👍🏽", "", {0, 4}},                           // an emoji with its skin tone
      {"中文", "中", {1, 1}},
  };
  for (auto& c : cases) {
    // An empty range at the end of the text stands for the caret after the last character.
    auto r = rangeForDeleteBackward(c.text, {fnd::utf16Length(c.text), 0});
    ASSERT_TRUE(r) << c.text;
    EXPECT_EQ(*r, c.range) << c.text;
    EXPECT_EQ(replacingRange(c.text, *r, ""), c.after);
  }
  // With the caret at the start there is nothing to delete, and the result is empty rather than a
  // range of length zero.
  EXPECT_FALSE(rangeForDeleteBackward("abc", {0, 0}));
  // A selection that isn't empty is returned unchanged, so backspace removes just what is
  // selected.
  EXPECT_EQ(rangeForDeleteBackward("abc", {1, 2}), (TextRange{1, 2}));
}

// Follows the keyboard through showing, moving between two inputs, hiding, and giving way to a
// read-only view. The Will notifications arrive during the call that moves the focus, the Did ones
// after the run loop has played the animation.
TEST_F(TextInputTest, FocusMovesTheKeyboardWithItsNotifications) {
  std::vector<std::string> events;
  std::vector<Rect> ends;
  auto& center = fnd::NotificationCenter::defaultCenter();
  std::vector<fnd::NotificationCenter::Token> tokens;
  for (const char* name : {kKeyboardWillShowNotification, kKeyboardDidShowNotification, kKeyboardWillHideNotification,
                           kKeyboardDidHideNotification, kKeyboardWillChangeFrameNotification}) {
    // The name is captured by value because the loop variable changes with each pass; the two
    // lists are shared by reference.
    tokens.push_back(center.observe(name, [&events, &ends, name](const fnd::Notification& n) {
      // Cuts the first ten characters of the name, leaving the part that the expected lists spell
      // out.
      events.push_back(std::string(name).substr(10));
      // One frame is stored for each event, but the steps below clear only the events. The
      // positions in the two lists therefore drift apart, and only the last entries can be paired.
      ends.push_back(Keyboard::frameFromUserInfo(n.userInfo, kKeyboardFrameEndUserInfoKey));
    }));
  }
  Screen::main().setSize({320, 480});
  auto a = std::make_shared<TextField>(Rect{10, 10, 200, 30});
  auto b = std::make_shared<TextView>(Rect{10, 60, 200, 100});
  window->addSubview(a);
  window->addSubview(b);
  driver->tapView(*a);
  EXPECT_EQ(events, (std::vector<std::string>{"WillChangeFrameNotification", "WillShowNotification"}));
  EXPECT_TRUE(Keyboard::shared().isVisible());
  // The screen is 480 high and the keyboard 216, so its top stands at 480 - 216 = 264.
  EXPECT_EQ(ends.back(), (Rect{0, 264, 320, 216}));
  fnd::RunLoop::main().runFor(Keyboard::kAnimationDuration);
  EXPECT_EQ(events.back(), "DidShowNotification");
  events.clear();
  driver->tapView(*b);  // focus moves: no hide in between
  fnd::RunLoop::main().runFor(Keyboard::kAnimationDuration);
  // Moving the focus announces the keyboard again although it is already up, so an observer must
  // accept a WillShow with no hide before it.
  EXPECT_EQ(events,
            (std::vector<std::string>{"WillChangeFrameNotification", "WillShowNotification", "DidShowNotification"}));
  events.clear();
  b->resignFirstResponder();
  // Visibility turns false at once, while DidHide comes only after the animation.
  EXPECT_FALSE(Keyboard::shared().isVisible());
  EXPECT_EQ(events, (std::vector<std::string>{"WillChangeFrameNotification", "WillHideNotification"}));
  // The end frame keeps its size and starts at 480, the bottom edge, so it lies wholly below the
  // screen.
  EXPECT_EQ(ends.back(), (Rect{0, 480, 320, 216}));
  fnd::RunLoop::main().runFor(Keyboard::kAnimationDuration);
  EXPECT_EQ(events.back(), "DidHideNotification");
  // A text view that only selects takes the focus without a keyboard.
  auto readOnly = std::make_shared<TextView>(Rect{10, 200, 200, 100});
  readOnly->setEditable(false);
  window->addSubview(readOnly);
  driver->tapView(*a);
  driver->tapView(*readOnly);
  EXPECT_TRUE(readOnly->isFirstResponder());
  EXPECT_FALSE(Keyboard::shared().isVisible());
  EXPECT_EQ(events.back(), "WillHideNotification");
}

namespace {

// Notes each call by name and answers the "should" questions from its flags. A refused question is
// recorded too, so the list shows what was asked as well as what went on to happen.
class FieldRecorder : public TextFieldDelegate {
 public:
  std::vector<std::string> calls;
  bool allowBegin = true, allowEnd = true, allowReturn = true, allowClear = true;
  bool textFieldShouldBeginEditing(TextField&) override {
    calls.push_back("shouldBegin");
    return allowBegin;
  }
  void textFieldDidBeginEditing(TextField&) override { calls.push_back("didBegin"); }
  bool textFieldShouldEndEditing(TextField&) override {
    calls.push_back("shouldEnd");
    return allowEnd;
  }
  void textFieldDidEndEditing(TextField&) override { calls.push_back("didEnd"); }
  bool textFieldShouldClear(TextField&) override {
    calls.push_back("shouldClear");
    return allowClear;
  }
  bool textFieldShouldReturn(TextField&) override {
    calls.push_back("shouldReturn");
    return allowReturn;
  }
};

// A field that moves its text right of a fixed gutter and puts its left view
// at a fixed place, as subclasses do.
class GutterField : public TextField {
 public:
  using TextField::TextField;
  // Starts 40 from the left and leaves 10 free on the right: a field 200 wide has its text from 40
  // to 190.
  Rect textRectForBounds(const Rect& b) const override { return {b.x() + 40, b.y(), b.width() - 50, b.height()}; }
  Rect leftViewRectForBounds(const Rect&) const override { return {4, 5, 20, 20}; }
};

}  // namespace

// Records delegate calls and control events in two separate lists and turns one permission off at
// a time. A refusal must stop the step that follows it: no didBegin, no exit event, no didEnd.
TEST_F(TextInputTest, FieldDelegateCallsAndEditingEvents) {
  auto field = std::make_shared<TextField>(Rect{10, 10, 200, 30});
  auto rec = std::make_shared<FieldRecorder>();
  field->setDelegate(rec);
  std::vector<std::string> events;
  // Registers a handler without a target object. The name serves as the action and is also the
  // word recorded when the event fires.
  auto on = [&](uint32_t ev, const char* name) {
    field->addTarget(
        nullptr, name, [&events, name](const fnd::ObjectRef&) { events.push_back(name); }, ev);
  };
  on(ControlEvent::EditingDidBegin, "begin");
  on(ControlEvent::EditingChanged, "changed");
  on(ControlEvent::EditingDidEnd, "end");
  on(ControlEvent::EditingDidEndOnExit, "exit");
  window->addSubview(field);
  rec->allowBegin = false;
  driver->tapView(*field);
  EXPECT_FALSE(field->isFirstResponder());
  rec->allowBegin = true;
  driver->tapView(*field);
  ASSERT_TRUE(field->isEditing());
  field->setEnablesReturnKeyAutomatically(true);
  driver->pressReturn();  // disabled on an empty text
  driver->typeText("ok");
  driver->pressReturn();
  rec->allowReturn = false;
  driver->pressReturn();
  rec->allowEnd = false;
  EXPECT_FALSE(field->resignFirstResponder());
  rec->allowEnd = true;
  EXPECT_TRUE(field->resignFirstResponder());
  // The first shouldBegin is the refused tap. The return on an empty text leaves no entry, since
  // the disabled key never reaches the delegate. The second shouldReturn shows that an accepted
  // return had left the field editing. The first shouldEnd is the refused one.
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"shouldBegin", "shouldBegin", "didBegin", "shouldReturn",
                                                  "shouldReturn", "shouldEnd", "shouldEnd", "didEnd"}));
  // Typing "ok" gives two changed events, one for each character. The exit event appears once, for
  // the accepted return; the refused one adds none.
  EXPECT_EQ(events, (std::vector<std::string>{"begin", "changed", "changed", "exit", "end"}));
}

// Marked text is the part still being composed. A further call to setMarkedText replaces it,
// insertText replaces it and ends the composition, and unmarkText keeps it as ordinary text. Each
// entry in the list is read at the moment of the notification.
TEST_F(TextInputTest, AFieldComposesMarkedTextAndCommitsIt) {
  auto field = std::make_shared<TextField>(Rect{10, 10, 200, 30});
  std::vector<std::string> seen;  // the text and its marked range at each change notification
  auto token = fnd::NotificationCenter::defaultCenter().observe(
      kTextFieldTextDidChangeNotification, field.get(), [&](const fnd::Notification&) {
        seen.push_back(field->text() + " " + std::to_string(field->markedTextRange().location) + "+" +
                       std::to_string(field->markedTextRange().length));
      });
  field->setText("名");
  field->setMarkedText("z");
  field->setMarkedText("zh");
  field->insertText("字");  // a candidate picked: it replaces the composition
  field->setMarkedText("a");
  field->unmarkText();
  field->unmarkText();  // nothing marked: no change told
  field->setMarkedText("b");
  field->setText("新");  // code replaces everything, marks included
  EXPECT_FALSE(field->hasMarkedText());
  // Starting from 名, "z" is marked at 1+1 and then replaced by "zh" at 1+2. The picked 字 takes its
  // place and nothing stays marked, which reads as 0+0. Neither call to setText appears here:
  // setting the text from code posts no change.
  EXPECT_EQ(seen,
            (std::vector<std::string>{"名z 1+1", "名zh 1+2", "名字 0+0", "名字a 2+1", "名字a 0+0", "名字ab 3+1"}));
}

// The style decides whether the alert offers a field at all. Going from plain to secure must keep
// the same object, because callers may already hold it, and with it the text typed so far.
TEST_F(TextInputTest, ATextInputAlertKeepsOneField) {
  auto alert = AlertView::make("创建个人专辑", "", "", {"取消", "完成"});
  EXPECT_EQ(alert->textFieldAtIndex(0), nullptr);
  alert->setAlertViewStyle(AlertViewStyle::PlainTextInput);
  auto field = alert->textFieldAtIndex(0);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(alert->textFieldAtIndex(1), nullptr);
  EXPECT_FALSE(field->isSecureTextEntry());
  field->setText("新建个人专辑");
  // Lands after the existing text, so setText has left the caret at the end.
  field->insertText("a");
  alert->setAlertViewStyle(AlertViewStyle::SecureTextInput);
  EXPECT_EQ(alert->textFieldAtIndex(0), field);
  EXPECT_TRUE(field->isSecureTextEntry());
  EXPECT_EQ(field->text(), "新建个人专辑a");
  alert->setAlertViewStyle(AlertViewStyle::Default);
  EXPECT_EQ(alert->textFieldAtIndex(0), nullptr);
}

// Runs each display mode with and without focus and checks that the side views and the clear
// button agree. It also checks the layout, since a shown part takes its room from the text.
TEST_F(TextInputTest, SideViewsAndClearButtonFollowTheirModes) {
  struct Case {
    TextFieldViewMode mode;
    bool editing;
    bool shown;
  };
  const Case cases[] = {
      {TextFieldViewMode::Never, false, false},        {TextFieldViewMode::Never, true, false},
      {TextFieldViewMode::WhileEditing, false, false}, {TextFieldViewMode::WhileEditing, true, true},
      {TextFieldViewMode::UnlessEditing, false, true}, {TextFieldViewMode::UnlessEditing, true, false},
      {TextFieldViewMode::Always, false, true},        {TextFieldViewMode::Always, true, true},
  };
  for (auto& c : cases) {
    auto field = std::make_shared<TextField>(Rect{0, 0, 200, 30});
    auto left = std::make_shared<View>(Rect{0, 0, 20, 16});
    auto right = std::make_shared<View>(Rect{0, 0, 30, 30});
    field->setLeftView(left);
    field->setRightView(right);
    field->setLeftViewMode(c.mode);
    field->setRightViewMode(c.mode);
    field->setClearButtonMode(c.mode);
    // The clear button needs some text to clear; with an empty field it would be absent even in
    // the modes that show it.
    field->setText("x");
    window->addSubview(field);
    if (c.editing) field->becomeFirstResponder();
    // Frames are settled by layout, so it has to run before they are read.
    field->layoutIfNeeded();
    // Mode and focus in one number: the last digit is 1 while editing, and the digits before it
    // are the mode.
    SCOPED_TRACE(static_cast<int>(c.mode) * 10 + c.editing);
    EXPECT_EQ(field->isLeftViewShown(), c.shown);
    EXPECT_EQ(left->isHidden(), !c.shown);
    EXPECT_EQ(right->isHidden(), !c.shown);
    // A hidden clear button is reported as a null pointer, so it must be tested before it is used.
    EXPECT_EQ(field->clearButton() != nullptr, c.shown);
    Rect text = field->textRectForBounds(field->bounds());
    if (c.shown) {
      // Heights are centred in the 30 available: (30 - 16) / 2 = 7 for the left view, (30 - 19) /
      // 2 = 5.5 for the button. The right view starts at 200 - 30 = 170, and the button ends at
      // 165, 5 short of it. The text fills what remains, from 20 to 146, which is 126 wide.
      EXPECT_EQ(left->frame(), (Rect{0, 7, 20, 16}));
      EXPECT_EQ(right->frame(), (Rect{170, 0, 30, 30}));
      EXPECT_EQ(field->clearButton()->frame(), (Rect{146, 5.5, 19, 19}));
      EXPECT_EQ(text, (Rect{20, 0, 126, 30}));
    } else {
      EXPECT_EQ(text, (Rect{0, 0, 200, 30}));
    }
    field->resignFirstResponder();
    field->removeFromSuperview();
  }
  // Overridden rectangles decide where the parts go.
  auto gutter = std::make_shared<GutterField>(Rect{0, 0, 200, 30});
  auto icon = std::make_shared<View>(Rect{0, 0, 10, 10});
  gutter->setLeftView(icon);
  gutter->setLeftViewMode(TextFieldViewMode::Always);
  gutter->setText("abc");
  gutter->layoutIfNeeded();
  // The icon was made 10 by 10, so the override sets its size as well as its place.
  EXPECT_EQ(icon->frame(), (Rect{4, 5, 20, 20}));
  // The caret and the placeholder both start from the overridden text rectangle, so a subclass
  // needs to change just that one.
  EXPECT_EQ(gutter->caretRectForPosition(0).x(), 40);
  EXPECT_EQ(gutter->placeholderRectForBounds(gutter->bounds()).x(), 40);
}

// Taps the button twice, refused and then allowed. The delegate's answer alone decides whether the
// text goes, and the button disappears once the text is empty.
TEST_F(TextInputTest, TheClearButtonAsksShouldClear) {
  auto field = std::make_shared<TextField>(Rect{0, 0, 200, 30});
  auto rec = std::make_shared<FieldRecorder>();
  field->setDelegate(rec);
  field->setClearButtonMode(TextFieldViewMode::WhileEditing);
  window->addSubview(field);
  driver->tapView(*field);
  driver->typeText("abc");
  ASSERT_TRUE(field->clearButton());
  rec->allowClear = false;
  driver->tapView(*field->clearButton());
  EXPECT_EQ(field->text(), "abc");
  rec->allowClear = true;
  driver->tapView(*field->clearButton());
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(field->clearButton());
  // The refused tap counts as well, so there are two questions for one clearing.
  EXPECT_EQ(std::count(rec->calls.begin(), rec->calls.end(), "shouldClear"), 2);
}

namespace {

// Tells of content-height changes only, as a subclass overriding the setter would.
class HeightWatchingTextView : public TextView {
 public:
  using TextView::TextView;
  std::vector<double> heights;
  void setContentSize(Size s) override {
    // Must be read before the base call stores the new size, or the comparison would never find a
    // difference.
    double old = contentSize().height;
    TextView::setContentSize(s);
    if (s.height != old) heights.push_back(s.height);
  }
};

}  // namespace

// Counts lines through the content height, which is the line height times the number of lines plus
// 16. It then checks scrolling to the caret and how the return key passes through the delegate.
TEST_F(TextInputTest, TextViewContentSizeFollowsItsText) {
  auto tv = std::make_shared<HeightWatchingTextView>(Rect{0, 0, 110, 60});
  tv->setFont(Font::systemFont(10));
  double lh = Font::systemFont(10)->lineHeight();
  window->addSubview(tv);
  // Drops the heights reported during setup, so the list starts with the typed text.
  tv->heights.clear();
  driver->tapView(*tv);
  // 110 - 10 of padding: ten CJK characters per line.
  driver->typeText("一二三四五六七八九十");
  EXPECT_EQ(tv->contentSize(), (Size{110, lh + 16}));
  // The eleventh character no longer fits the 100 points available and wraps to a second line.
  driver->typeText("一");
  EXPECT_EQ(tv->contentSize(), (Size{110, 2 * lh + 16}));
  driver->pressReturn();
  driver->typeText("x");
  // The wrap and the return each add a line and an entry. The first ten characters and the "x"
  // stay on a line that already exists and add none.
  EXPECT_EQ(tv->heights, (std::vector<double>{2 * lh + 16, 3 * lh + 16}));
  // Taller than the view: the caret line is scrolled into view.
  driver->typeText("\n\n\n");
  // Subtracting the view's height of 60 puts the bottom of the caret line exactly at the bottom of
  // the view.
  EXPECT_EQ(tv->contentOffset().y, tv->caretRectForPosition(fnd::utf16Length(tv->text())).maxY() - 60);
  // Takes back the three line breaks and the "x". The break before the "x" remains, so an empty
  // third line still counts.
  driver->pressBackspace(4);
  EXPECT_EQ(tv->contentSize().height, 3 * lh + 16);
  // A width change alone keeps the height.
  tv->heights.clear();
  // At 130 wide a line holds twelve characters, so the eleven would no longer need to wrap; even
  // so, changing the frame must not report a new height.
  tv->setFrame({0, 0, 130, 60});
  EXPECT_TRUE(tv->heights.empty());
  // The return key is the text "\n" through the delegate; off on empty text
  // when it enables itself automatically.
  auto limiter = std::make_shared<LimitDelegate>();
  tv->setDelegate(limiter);
  tv->setText("");
  tv->setEnablesReturnKeyAutomatically(true);
  driver->pressReturn();
  // Still empty after both setText and the return key: text set from code asks no question, and
  // neither does a disabled key.
  EXPECT_EQ(limiter->log.str(), "");
  driver->typeText("a");
  driver->pressReturn();
  // Inserted text is logged in hex, so 61 is the letter a, while the "a" in the second line is the
  // line feed, code 10.
  EXPECT_EQ(limiter->log.str(), "0 0 61 1\n1 0 a 1\n");
  EXPECT_EQ(tv->text(), "a\n");
}

// Builds the list of offered actions for an empty text, a caret, a partial selection and a
// read-only selection.
TEST_F(TextInputTest, EditMenuActionsFollowTheSelection) {
  struct Case {
    const char* text;
    TextRange sel;
    bool editable;
    const char* offered;
  };
  // A caret offers select but neither cut nor copy, and a selection the reverse. The read-only
  // view, with all its text selected, keeps just the two actions that leave the text alone.
  const Case cases[] = {
      {"", {0, 0}, true, "paste"},
      {"abc", {3, 0}, true, "paste select selectAll"},
      {"abc", {1, 1}, true, "cut copy paste selectAll replace define"},
      {"abc", {0, 3}, false, "copy define"},
  };
  for (auto& c : cases) {
    auto tv = std::make_shared<TextView>(Rect{0, 0, 100, 100});
    window->addSubview(tv);
    tv->setEditable(c.editable);
    tv->setText(c.text);
    tv->becomeFirstResponder();
    tv->setSelectedRange(c.sel);
    std::string offered;
    // The actions are asked in this fixed order, which is also the order of the words in the
    // expected strings.
    for (const char* a : {EditAction::Cut, EditAction::Copy, EditAction::Paste, EditAction::Select,
                          EditAction::SelectAll, EditAction::Replace, EditAction::Define})
      if (tv->canPerformAction(a)) offered += std::string(offered.empty() ? "" : " ") + a;
    EXPECT_EQ(offered, c.offered) << c.text << " " << c.sel.location << "+" << c.sel.length;
    tv->resignFirstResponder();
    tv->removeFromSuperview();
  }
}

namespace {

// Records calls with their main argument in a single list, so their order can be checked. Heights
// are cut to whole numbers in the text, and the expected strings must be built with the same cast.
class GrowRecorder : public GrowingTextViewDelegate {
 public:
  std::vector<std::string> calls;
  std::vector<double> frameHeightsAtWill;
  GrowingTextView* view = nullptr;
  bool returnAllowed = true;
  bool growingTextViewShouldBeginEditing(GrowingTextView&) override {
    calls.push_back("shouldBegin");
    return true;
  }
  bool growingTextViewShouldChangeTextInRangeReplacementText(GrowingTextView&, TextRange r,
                                                             const std::string& t) override {
    calls.push_back("shouldChange " + std::to_string(r.location) + " " + t);
    return true;
  }
  void growingTextViewDidChange(GrowingTextView&) override { calls.push_back("didChange"); }
  void growingTextViewWillChangeHeight(GrowingTextView& v, double h) override {
    calls.push_back("willChangeHeight " + std::to_string(static_cast<int>(h)));
    // The frame is read inside the call, which shows whether the view still has its old height
    // when the delegate is told.
    frameHeightsAtWill.push_back(v.frame().height());
  }
  void growingTextViewDidChangeHeight(GrowingTextView&, double h) override {
    calls.push_back("didChangeHeight " + std::to_string(static_cast<int>(h)));
  }
  bool growingTextViewShouldReturn(GrowingTextView&) override {
    calls.push_back("shouldReturn");
    return returnAllowed;
  }
};

}  // namespace

// Types past the wrap and then past the line limit, and deletes back again. Up to the limit the
// frame grows with the text; beyond it the frame stays and the inner view scrolls.
TEST_F(TextInputTest, GrowingTextViewGrowsToItsLineLimitThenScrolls) {
  auto font = Font::systemFont(20);
  double lh = font->lineHeight();
  auto grow = std::make_shared<GrowingTextView>(Rect{10, 100, 120, lh + 16});
  grow->setFont(font);
  grow->setContentInset({0, 5, 0, 5});
  auto rec = std::make_shared<GrowRecorder>();
  grow->setDelegate(rec);
  window->addSubview(grow);
  ASSERT_TRUE(grow->becomeFirstResponder());
  // The insets of 5 on the left and right take 10 from the width of 120, leaving 110 for the inner
  // view.
  EXPECT_EQ(grow->internalTextView()->frame(), (Rect{5, 0, 110, lh + 16}));
  // 110 - 10 of padding: five CJK characters of 20 points per line.
  driver->typeText("一二三四五");
  EXPECT_EQ(grow->frame().height(), lh + 16);
  driver->typeText("六");
  EXPECT_EQ(rec->frameHeightsAtWill, (std::vector<double>{lh + 16}));  // told before the change
  // The origin stays where it was, so the view grows downwards.
  EXPECT_EQ(grow->frame(), (Rect{10, 100, 120, 2 * lh + 16}));
  EXPECT_EQ(AnimationLog::records().back().duration, GrowingTextView::kAnimationDuration);
  // The height change is still being animated here; didChangeHeight is recorded only after the run
  // loop has run.
  EXPECT_EQ(rec->calls.back(), "didChange");
  fnd::RunLoop::main().runFor(0.1);
  EXPECT_EQ(rec->calls.back(), "didChangeHeight " + std::to_string(static_cast<int>(2 * lh + 16)));
  // Thirteen more characters make 19, which at five per line need four lines, one more than the
  // three the view will show.
  driver->typeText("七八九十一二三四五六七八九");
  EXPECT_EQ(grow->frame().height(), 3 * lh + 16);  // the limit
  EXPECT_TRUE(grow->internalTextView()->isScrollEnabled());
  EXPECT_GT(grow->internalTextView()->contentOffset().y, 0);
  // Leaves 9 characters on two lines, below the limit, so the view shrinks and scrolling is
  // switched off again.
  driver->pressBackspace(10);
  EXPECT_EQ(grow->frame().height(), 2 * lh + 16);
  EXPECT_FALSE(grow->internalTextView()->isScrollEnabled());
  // The return key asks first; refused, it inserts nothing.
  rec->returnAllowed = false;
  std::string before = grow->text();
  driver->pressReturn();
  EXPECT_EQ(grow->text(), before);
  // The last call is the question itself: a refused return doesn't go on to ask about a text
  // change.
  EXPECT_EQ(rec->calls.back(), "shouldReturn");
  EXPECT_EQ(rec->calls.front(), "shouldBegin");
  EXPECT_EQ(rec->calls[1], "shouldChange 0 一");
}

// Goes through typing and backspace rather than setText, so the placeholder has to follow edits
// made by the user.
TEST_F(TextInputTest, PlaceholderShowsOnlyOnEmptyText) {
  auto tv = std::make_shared<PlaceholderTextView>(Rect{0, 0, 200, 80});
  tv->setPlaceholder("输入评论…");
  window->addSubview(tv);
  EXPECT_TRUE(tv->isShowingPlaceholder());
  tv->becomeFirstResponder();
  driver->typeText("a");
  EXPECT_FALSE(tv->isShowingPlaceholder());
  driver->pressBackspace();
  EXPECT_TRUE(tv->isShowingPlaceholder());
}

namespace {

class LinkRecorder : public AttributedLabelDelegate {
 public:
  std::vector<std::string> urls;
  void attributedLabelDidSelectLinkWithURL(AttributedLabel&, const std::string& url) override { urls.push_back(url); }
};

// Passes false to the base class whatever is asked, so a row that highlights its labels has no
// effect on this one.
class NeverHighlightedLabel : public AttributedLabel {
 public:
  using AttributedLabel::AttributedLabel;
  void setHighlighted(bool) override { AttributedLabel::setHighlighted(false); }
};

}  // namespace

// Checks links in turn as ranges, as places under a point, as tap targets and under each vertical
// alignment. The indexes are UTF-16 units throughout, so an emoji shifts everything after it by
// two.
TEST_F(TextInputTest, AttributedLabelLinksAreFoundDrawnAndTapped) {
  auto label = std::make_shared<AttributedLabel>(Rect{0, 0, 300, 100});
  label->setFont(Font::systemFont(20));
  auto rec = std::make_shared<LinkRecorder>();
  label->setDelegate(rec);
  label->setDetectsLinks(true);
  // UTF-16 ranges: the emoji counts two.
  label->setText("看😀 www.example.com/a, ok");
  ASSERT_EQ(label->links().size(), 1u);
  // 看 is unit 0, the emoji 1 and 2 and the space 3, so the address starts at 4. Its 17 characters
  // end at 20, which leaves the comma at 21 outside. The scheme is added to the URL but isn't part
  // of the range.
  EXPECT_EQ(label->links()[0], (AttributedLabel::Link{"http://www.example.com/a", {4, 17}}));
  label->addLinkToURLWithRange("user:42", {0, 1});
  window->addSubview(label);
  // Fixed metrics at 20 points: CJK and emoji 20 wide, Latin 10, space 5.
  struct Case {
    Point at;
    std::optional<size_t> index;
    const char* url;
  };
  double lh = Font::systemFont(20)->lineHeight();
  double y = 50;  // centred
  // Along the line, 看 covers 0 to 20, the emoji 20 to 40 and the space 40 to 45. The address runs
  // from 45 to 45 + 17 * 10 = 215, the comma to 225 and the next space to 230. So 214 still hits
  // the link and 220 does not. A point above the line, or past its end at 250, gives no index.
  const Case cases[] = {
      {{5, y}, 0, "user:42"},
      {{25, y}, 1, nullptr},
      {{42, y}, 3, nullptr},
      {{46, y}, 4, "http://www.example.com/a"},
      {{214, y}, 20, "http://www.example.com/a"},
      {{220, y}, 21, nullptr},
      {{226, y}, 22, nullptr},
      {{5, y - lh}, std::nullopt, nullptr},
      {{299, y}, std::nullopt, nullptr},
  };
  for (auto& c : cases) {
    EXPECT_EQ(label->characterIndexAtPoint(c.at), c.index) << c.at.x << "," << c.at.y;
    auto link = label->linkAtPoint(c.at);
    EXPECT_EQ(link ? link->url : std::string(), c.url ? c.url : "") << c.at.x;
  }
  driver->tap({100, y});
  driver->tap({5, y});
  driver->tap({25, y});
  // The third tap falls on the emoji, which belongs to no link, and adds nothing.
  EXPECT_EQ(rec->urls, (std::vector<std::string>{"http://www.example.com/a", "user:42"}));
  // Vertical alignment places the text.
  struct Align {
    AttributedLabelVerticalAlignment a;
    double top;
  };
  for (auto [a, top] :
       {Align{AttributedLabelVerticalAlignment::Top, 0}, Align{AttributedLabelVerticalAlignment::Bottom, 100 - lh},
        Align{AttributedLabelVerticalAlignment::Center, (100 - lh) / 2}}) {
    label->setVerticalAlignment(a);
    EXPECT_EQ(label->textRectForBounds(label->bounds(), 1).y(), top);
    // A point just below the top of the text must find the first character, so hit testing has to
    // move with the alignment.
    EXPECT_EQ(label->characterIndexAtPoint({5, top + 1}), 0u);
  }
  // A label that refuses highlighting keeps its colours in a selected row.
  auto cell = std::make_shared<TableViewCell>();
  auto caption = std::make_shared<NeverHighlightedLabel>(Rect{0, 0, 100, 20});
  cell->contentView()->addSubview(caption);
  cell->textLabel()->setText("title");
  cell->setSelected(true, false);
  EXPECT_FALSE(caption->isHighlighted());
  // The cell's own label is the counterpart: it shows that selecting the row really does highlight
  // labels.
  EXPECT_TRUE(cell->textLabel()->isHighlighted());
}

namespace {

// Red is the highest byte and the lowest is left out. The shift binds tighter than the mask. The
// result is a signed int, so the differences taken below can go negative before std::abs.
int keyboardRed(uint32_t rgba) { return static_cast<int>(rgba >> 24 & 0xFF); }
int keyboardGreen(uint32_t rgba) { return static_cast<int>(rgba >> 16 & 0xFF); }
int keyboardBlue(uint32_t rgba) { return static_cast<int>(rgba >> 8 & 0xFF); }
// The panel's grey, a key's white face, a letter's dark ink, the blue of an action's return key.
bool isPanelGrey(uint32_t c) {
  // Allows a difference of up to 5 in each channel, so small deviations in the drawn colour still
  // count as panel.
  return std::abs(keyboardRed(c) - 210) < 6 && std::abs(keyboardGreen(c) - 213) < 6 &&
         std::abs(keyboardBlue(c) - 219) < 6;
}
bool isKeyWhite(uint32_t c) { return keyboardRed(c) >= 250 && keyboardGreen(c) >= 250 && keyboardBlue(c) >= 250; }
bool isInk(uint32_t c) { return keyboardRed(c) < 90 && keyboardGreen(c) < 90 && keyboardBlue(c) < 90; }
// The limit on red is what separates this from white and from the panel's grey, whose blue is
// above 200 too.
bool isActionBlue(uint32_t c) { return keyboardBlue(c) > 200 && keyboardRed(c) < 60; }

// Pixels of a window-point rectangle of a scale-1 picture that satisfy pred.
int keyboardCountIn(const ImageRef& picture, const Rect& r, const std::function<bool(uint32_t)>& pred) {
  // The right and bottom edges are excluded, so adjoining rectangles count no pixel twice.
  // Coordinates are used directly as pixels, which holds only at scale 1.
  int n = 0;
  for (int y = static_cast<int>(r.y()); y < static_cast<int>(r.maxY()); ++y)
    for (int x = static_cast<int>(r.x()); x < static_cast<int>(r.maxX()); ++x)
      if (pred(picture->rgbaAt(x, y))) ++n;
  return n;
}

}  // namespace

// The keyboard the screens make room for is drawn there: grey with white
// keys and their letters, the return key named for the input; digits for a
// number field; it slides away with the focus and leaves nothing behind.
TEST_F(TextInputTest, TheKeyboardIsDrawnWhereItStandsAndGoesWithTheFocus) {
  Screen::main().setSize({320, 480});
  // A white window holds none of the panel's grey, so any grey that is counted comes from the
  // keyboard. White pixels alone would prove nothing.
  window->setBackgroundColor(Color::whiteColor());
  auto field = std::make_shared<TextField>(Rect{10, 10, 200, 30});
  field->setReturnKeyType(ReturnKeyType::Search);
  auto digits = std::make_shared<TextField>(Rect{10, 60, 200, 30});
  digits->setKeyboardType(KeyboardType::NumberPad);
  window->addSubview(field);
  window->addSubview(digits);
  const Rect area{0, 480 - Keyboard::kHeight, 320, Keyboard::kHeight};
  // Draws the window anew at each call, so a picture kept in a variable shows the moment it was
  // taken.
  auto picture = [&] { return FrameBuffer::renderFull(*window, 1); };
  EXPECT_EQ(keyboardCountIn(picture(), area, isPanelGrey), 0) << "no keyboard before a field has the focus";

  driver->tapView(*field);
  fnd::RunLoop::main().runFor(Keyboard::kAnimationDuration);
  ASSERT_TRUE(Keyboard::shared().view());
  EXPECT_EQ(Keyboard::shared().view()->frame(), area) << "where the notifications say it stands";
  auto shown = picture();
  // 320 * 216 = 69120 pixels, so more than 13824 must be grey and more than 17280 white. These are
  // lower bounds, which leave room for small changes in how keys are drawn.
  const int total = static_cast<int>(area.width() * area.height());
  EXPECT_GT(keyboardCountIn(shown, area, isPanelGrey), total / 5) << "the panel";
  EXPECT_GT(keyboardCountIn(shown, area, isKeyWhite), total / 4) << "the keys";
  EXPECT_GT(keyboardCountIn(shown, area, isInk), 400) << "their letters";
  EXPECT_GT(keyboardCountIn(shown, {220, area.maxY() - 50, 100, 50}, isActionBlue), 1000) << "a blue 搜索";
  // keyAt takes points within the panel, whose height is 216, so this one lies 20 above the bottom
  // edge.
  const auto* returnKey = Keyboard::shared().view()->keyAt({300, 216 - 20});
  ASSERT_TRUE(returnKey);
  EXPECT_EQ(returnKey->label, "搜索");

  // A tap on a drawn key types it into the field; the field under the panel is not reached.
  const auto* q = Keyboard::shared().view()->keyAt({10, 20});
  ASSERT_TRUE(q);
  EXPECT_EQ(q->label, "q");
  auto covered = std::make_shared<Button>(Rect{0, 400, 320, 40}, ButtonType::Custom);
  int coveredTaps = 0;
  covered->addTarget(
      nullptr, "tapped", [&](const fnd::ObjectRef&) { ++coveredTaps; }, ControlEvent::TouchUpInside);
  // Index 0 puts the button behind the fields that are already in the window.
  window->insertSubview(covered, 0);
  // Key frames are relative to the panel, so its top is added to get a window point; the panel
  // starts at x = 0, so x needs no shift.
  driver->tap({q->frame.midX(), area.y() + q->frame.midY()});
  const auto* space = Keyboard::shared().view()->keyAt({160, 216 - 20});
  ASSERT_TRUE(space);
  driver->tap({space->frame.midX(), area.y() + space->frame.midY()});
  EXPECT_EQ(field->text(), "q ");
  EXPECT_EQ(coveredTaps, 0);

  // Digits for a number field, without a hide between.
  driver->tapView(*digits);
  fnd::RunLoop::main().runFor(Keyboard::kAnimationDuration);
  // Moving the focus is enough to change the layout: the panel now carries the traits of the field
  // that took over.
  EXPECT_EQ(Keyboard::shared().view()->traits().keyboardType, KeyboardType::NumberPad);
  const auto* seven = Keyboard::shared().view()->keyAt({20, 216 - 70});
  ASSERT_TRUE(seven);
  EXPECT_EQ(seven->label, "7");
  driver->tap({seven->frame.midX(), area.y() + seven->frame.midY()});
  EXPECT_EQ(digits->text(), "7");

  digits->resignFirstResponder();
  fnd::RunLoop::main().runFor(Keyboard::kAnimationDuration);
  // The panel leaves the window only after the animation has run; the object itself remains and
  // can still be asked.
  EXPECT_FALSE(Keyboard::shared().view()->superview()) << "gone once down";
  EXPECT_EQ(keyboardCountIn(picture(), area, isPanelGrey), 0);
  // Falls inside the button, which covers 400 to 440, at a height where the panel had been
  // standing.
  driver->tap({160, 420});
  EXPECT_EQ(coveredTaps, 1) << "reached again once the keyboard is down";
}
