// The caption editor: edit scripts typed into the field, checked as (visible
// text, mention ranges, posted text); the mention record read back by jq; the
// 800-unit limit against Python's UTF-16 length on random texts with astral
// emoji; a draft round trip; re-picking; the field drawn.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Class/Controllers/Publish/QVCaptionHandler.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVTPublishTextView.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/Controllers/Share/QVPersonTickItem.h"
#include "Class/Controllers/Share/QVTickedPersonsItem.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Label.h"
#include "tests/support/TestSupport.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"

namespace {

// Types edits into the caption field and compares three forms of one caption: the visible text,
// the mention ranges in UTF-16 units, and the posted text, where mentions become tokens. open
// gives each test, script or random round a fresh handler and field on the same screen. mention
// plays a whole pick: an "@" is typed, the owner is asked on a later turn, people are ticked in
// the handler's set, and the pick is handed back. The handler, the owner and the picker share that
// set, so ticks and mentions have to stay in step.
class CaptionHostScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(CaptionHostScreen, QVRXBaseViewController)
};

// The owner: opens "the picker" by recording the call; the test answers it.
class CaptionOwner : public QVCaptionDelegate {
 public:
  void captionHandlerMentionSymbolEnteredWithTickedPersonsItem(
      const std::shared_ptr<QVTickedPersonsItem>& set) override {
    ++asked;
    // Keeps the handler's own set, not a copy, so ticks made through it are seen by the handler.
    picked = set;
  }
  void captionDidChanged(QVCaptionHandler& handler) override { changes.push_back(handler.textForEdit()); }
  int asked = 0;
  std::shared_ptr<QVTickedPersonsItem> picked;
  std::vector<std::string> changes;
};

// The type decides the token's letter in the posted text: 1 gives {@_h:id}, 2 gives {@_s:id} and 8
// gives {@_t:id}. Without a name, the nickname serves as both.
std::shared_ptr<QVPersonTickItem> person(const std::string& id, const std::string& nick, int64_t type = 1,
                                         const std::string& name = "") {
  auto p = std::make_shared<QVPersonTickItem>();
  p->setQvId(id);
  p->setNickname(nick);
  p->setPersonName(name.empty() ? nick : name);
  p->setType(type);
  p->setTypeString(type == 1 ? "tamsel" : type == 2 ? "weibo" : "qqconnect");
  return p;
}

struct Range {
  size_t location, length;
  bool operator==(const Range&) const = default;
};

// The members are public because the edit scripts are lambdas that reach them through a
// QVCaptionHandlerTest reference, and protected members cannot be reached that way from the class
// TEST_F derives.
class QVCaptionHandlerTest : public testsupport::ScreenTest {
 public:
  void SetUp() override {
    screen = host.open<CaptionHostScreen>();
    open(nullptr);
  }
  void open(const std::shared_ptr<QVPostSession>& session) {
    handler = std::make_shared<QVCaptionHandler>();
    handler->initWithSession(session);
    handler->setDelegate(owner);
    // Fetched after initWithSession and valid for this handler until it resets, when the handler
    // makes a new text view and this pointer is left on the old one.
    field = handler->textView();
    field->setFrame({10, 100, 355, 120});
    field->addToSuperView(*screen->view());
    field->becomeFirstResponder();
    host.settle();
  }
  std::vector<Range> ranges() const {
    std::vector<Range> out;
    // Kept in the handler's order, in which mentions were made, and not sorted by place in the
    // text; a pick inserted before an earlier mention is therefore listed second.
    for (const auto& m : handler->mentions()) out.push_back({m->location(), m->length()});
    return out;
  }
  // Types "@" and picks the people (ticked into the handler's set, as the picker does).
  void mention(const std::vector<std::shared_ptr<QVPersonTickItem>>& people) {
    field->insertText("@");
    // The owner is asked on a later turn, so the run loop has to turn before the pick can be
    // answered.
    host.settle();
    for (const auto& p : people) handler->tickedPersonsItem()->tickAndAddItem(p);
    // Hands over everybody ticked so far, not just the new people, so a repeated call relies on
    // the handler adding only those it has no mention for.
    handler->atPersonsRootViewControllerDidSelectPersonItems(nullptr, handler->tickedPersonsItem()->orderedItems());
  }
  void settle() { host.settle(); }
  // Whether the toast drawn reads this text.
  ::testing::AssertionResult toastReads(const std::string& text) { return testsupport::toastReads(host, text); }

  std::shared_ptr<CaptionHostScreen> screen;
  std::shared_ptr<CaptionOwner> owner = std::make_shared<CaptionOwner>();
  std::shared_ptr<QVCaptionHandler> handler;
  std::shared_ptr<QVTPublishTextView> field;
};

TEST_F(QVCaptionHandlerTest, AtAsksTheOwnerOnceOnTheNextTurn) {
  field->insertText("你好");
  field->insertText("@");
  EXPECT_EQ(owner->asked, 0) << "heard on a later turn, after the @ is in the text";
  // The "@" is recorded at once as a pending mention of one unit, before the owner hears of it;
  // the two characters before it put it at 2.
  EXPECT_EQ(ranges(), (std::vector<Range>{{2, 1}}));
  host.settle();
  EXPECT_EQ(owner->asked, 1);
  EXPECT_EQ(owner->picked, handler->tickedPersonsItem());
  // Cancelling keeps a typed "@" and drops the pending mention.
  handler->atPersonsRootViewControllerDidCancel(nullptr);
  EXPECT_EQ(field->text(), "你好@");
  EXPECT_TRUE(handler->mentions().empty());
  // An "@" the owner inserted (its mention button) goes again on cancel.
  field->replaceNSRange(1, 0, "@");
  // Set after the "@" is in the text and before the owner answers. It makes cancel remove that "@"
  // as well, and cancel then clears the flag.
  handler->setNeedBack(true);
  host.settle();
  EXPECT_EQ(owner->asked, 2);
  EXPECT_EQ(field->text(), "你@好@");
  handler->atPersonsRootViewControllerDidCancel(nullptr);
  EXPECT_EQ(field->text(), "你好@");
  EXPECT_FALSE(handler->needBack());
  EXPECT_TRUE(handler->mentions().empty());
}

TEST_F(QVCaptionHandlerTest, TwoPicksReplaceTheAtByBothTextsCaretAfterTheSecond) {
  field->insertText("听");
  mention({person("11", "Alice"), person("12", "小明")});
  EXPECT_EQ(field->text(), "听@Alice @小明 ");
  // A mention's range includes the "@" and the space after it: "@Alice " is 7 units from 1, so the
  // next starts at 8, takes 4, and the caret lands at 12.
  EXPECT_EQ(ranges(), (std::vector<Range>{{1, 7}, {8, 4}}));
  EXPECT_EQ(field->selectedRange(), (ui::TextRange{12, 0}));
  // The token replaces the name, but the trailing space is kept after it as ordinary text.
  EXPECT_EQ(handler->textForPost(), "听{@_h:11} {@_h:12} ");
  EXPECT_EQ(owner->changes.back(), "听@Alice @小明 ");
  // The record, read by jq.
  testsupport::TempDir dir;
  ASSERT_TRUE(fnd::FileManager::writeFile(dir.file("m.json"), handler->captionMemtions(), false));
  std::string out;
  // An outside JSON reader checks the field names and types of the record, with the range stored
  // as a pair of location and length.
  ASSERT_EQ(testsupport::runCommand(
                "jq -c '[.[] | [.range[0], .range[1], .person.qvId, .person.type, .person.personNickName, "
                ".person.typeString]]' " +
                    dir.file("m.json"),
                &out),
            0);
  EXPECT_EQ(out, "[[1,7,\"11\",1,\"Alice\",\"tamsel\"],[8,4,\"12\",1,\"小明\",\"tamsel\"]]\n");
}

TEST_F(QVCaptionHandlerTest, EditScripts) {
  // Each script: steps on a fresh handler; then the visible text, the mention
  // ranges and the posted text.
  struct Script {
    const char* name;
    std::function<void(QVCaptionHandlerTest&)> steps;
    std::string text;
    std::vector<Range> mentions;
    std::string post;
  };
  const std::vector<Script> scripts = {
      {"backspace after a mention deletes it whole",
       [](QVCaptionHandlerTest& t) {
         t.field->insertText("a");
         t.mention({person("7", "Bo")});
         // One backspace at the end takes all four units of "@Bo " and not just its space.
         t.field->deleteBackward();
       },
       "a",
       {},
       "a"},
      {"deleting the unit before a mention keeps it",
       [](QVCaptionHandlerTest& t) {
         t.field->insertText("ab");
         t.mention({person("7", "Bo")});
         // The caret stands exactly at the mention's start, which counts as outside: "b" goes, and
         // the mention moves from 2 to 1.
         t.field->setSelectedRange({2, 0});
         t.field->deleteBackward();
       },
       "a@Bo ",
       {{1, 4}},
       "a{@_h:7} "},
      {"typing before a mention moves it",
       [](QVCaptionHandlerTest& t) {
         t.mention({person("7", "Bo")});
         t.field->setSelectedRange({0, 0});
         // The first character is one unit and the emoji is a surrogate pair, so the mention at 0
         // moves by 3.
         t.field->insertText("新😀");
       },
       "新😀@Bo ",
       {{3, 4}},
       "新😀{@_h:7} "},
      {"#⃣ is refused",
       [](QVCaptionHandlerTest& t) {
         t.field->insertText("x");
         // The number sign comes with a combining keycap mark; the insertion is refused as a
         // whole, so no bare "#" is left behind.
         t.field->insertText("#\u20E3");
       },
       "x",
       {},
       "x"},
      {"Return is not inserted",
       [](QVCaptionHandlerTest& t) {
         t.field->insertText("x");
         t.field->insertText("\n");
       },
       "x",
       {},
       "x"},
      {"an @ typed before a mention shifts it; cancel keeps both consistent",
       [](QVCaptionHandlerTest& t) {
         t.mention({person("7", "Bo")});
         t.field->setSelectedRange({0, 0});
         t.field->insertText("@");
         t.settle();
         // Typing the "@" has moved the mention from 0 to 1. Cancel drops the pending mention
         // alone, and the "@" remains and is posted as plain text.
         t.handler->atPersonsRootViewControllerDidCancel(nullptr);
       },
       "@@Bo ",
       {{1, 4}},
       "@{@_h:7} "},
      {"a pick before an earlier mention",
       [](QVCaptionHandlerTest& t) {
         t.mention({person("7", "Bo")});
         t.field->setSelectedRange({0, 0});
         t.field->insertText("@");
         t.settle();
         // The set already holds the first person, so the pick returns both, yet only the new one
         // is inserted at the "@". Its 4 units push the older mention from 0 to 4.
         t.handler->tickedPersonsItem()->tickAndAddItem(person("8", "Cy"));
         t.handler->atPersonsRootViewControllerDidSelectPersonItems(nullptr,
                                                                    t.handler->tickedPersonsItem()->orderedItems());
       },
       "@Cy @Bo ",
       {{4, 4}, {0, 4}},
       "{@_h:8} {@_h:7} "},
      {"a microblog person's token",
       [](QVCaptionHandlerTest& t) { t.mention({person("w9", "微博人", 2)}); },
       "@微博人 ",
       {{0, 5}},
       "{@_s:w9} "},
  };
  for (const auto& s : scripts) {
    SCOPED_TRACE(s.name);
    // A new handler per script, so neither text nor ticks carry over from the script before.
    open(nullptr);
    s.steps(*this);
    EXPECT_EQ(field->text(), s.text);
    EXPECT_EQ(ranges(), s.mentions);
    EXPECT_EQ(handler->textForPost(), s.post);
  }
}

TEST_F(QVCaptionHandlerTest, BackspaceUnticksAndReturnHidesTheKeyboard) {
  auto bo = person("7", "Bo");
  mention({bo});
  EXPECT_TRUE(bo->ticked());
  field->deleteBackward();
  // The set holds this very object, so deleting the mention shows on the caller's person as well
  // as in the count.
  EXPECT_FALSE(bo->ticked());
  EXPECT_EQ(handler->tickedPersonsItem()->count(), 0u);
  EXPECT_EQ(field->selectedRange(), (ui::TextRange{0, 0}));
  // Without this precondition the check after Return would also pass for a field that never had
  // the focus.
  ASSERT_TRUE(field->isFirstResponder());
  field->insertText("\n");
  EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(QVCaptionHandlerTest, CaretNeverRestsInsideAMention) {
  field->insertText("ab");
  mention({person("7", "Bobby")});  // "ab@Bobby " (2, 7)
  field->insertText("cd");
  field->setSelectedRange({4, 0});
  EXPECT_EQ(field->selectedRange(), (ui::TextRange{9, 0})) << "a caret inside moves to the end";
  field->setSelectedRange({1, 3});
  // The mention covers units 2 to 9. The selection from 1 ended at 4, inside it, so it is
  // stretched to 9, a length of 8.
  EXPECT_EQ(field->selectedRange(), (ui::TextRange{1, 8})) << "a selection ending inside grows to the end";
  field->setSelectedRange({2, 7});
  EXPECT_EQ(field->selectedRange(), (ui::TextRange{2, 7})) << "covering it wholly is left alone";
  field->setSelectedRange({5, 1});
  EXPECT_EQ(field->selectedRange(), (ui::TextRange{5, 1})) << "one unit is left alone";
}

// Random captions and pastes with astral emoji and joined sequences: the
// field never holds more than 800 UTF-16 units (Python's count), keeps
// whole characters, and inserts exactly what fits.
TEST_F(QVCaptionHandlerTest, PastesAreCutTo800UnitsAsPythonCounts) {
  // Pieces of different lengths in UTF-16 units: the letter has 1, the single emoji 2, the flag 4
  // and the joined family 8, so a cut can fall inside a character.
  const std::vector<std::string> pieces = {"a", "听", "😀", "👨‍👩‍👧", "🇨🇳", "é", " ", "é"};
  // A fixed seed gives the same captions and pastes on each run, so a failing round can be
  // repeated.
  std::mt19937 rng(55);
  auto randomText = [&](size_t units) {
    // Adds whole pieces until the length is reached, so the result can be up to 7 units longer
    // than asked for.
    std::string s;
    while (fnd::utf16Length(s) < units) s += pieces[rng() % pieces.size()];
    return s;
  };
  testsupport::TempDir dir;
  std::string lines;
  for (int round = 0; round < 12; ++round) {
    open(nullptr);
    // Clears the toasts, so that one from an earlier round cannot satisfy this round's check.
    TZAlertCenter::resetForTesting();
    // At most 789 units are asked for, and a last piece of 8 can bring that to 796, so the caption
    // before the paste is always below the limit.
    const std::string before = round == 0 ? "" : randomText(rng() % 790);
    if (!before.empty()) field->setText(before);
    const std::string paste = randomText(round == 0 ? 900 : 20 + rng() % 900);
    field->insertText(paste);
    const std::string after = field->text();
    const size_t rest = fnd::utf16Length(before);
    if (rest + fnd::utf16Length(paste) <= 800) {
      EXPECT_EQ(after, before + paste);
    } else {
      EXPECT_TRUE(toastReads("你最多只能输入800个字"));
      // An empty caption is a case of its own: a paste that is too long is refused entirely, not
      // cut. Round 0 forces this with at least 900 units.
      if (rest == 0) {
        EXPECT_EQ(after, "") << "an empty caption takes nothing";
      }
    }
    // One JSON array per line for the Python script: units before, units pasted, the paste and the
    // result. Quotation marks are the one thing escaped, which is enough for the pieces used.
    lines += "[" + std::to_string(rest) + ", " + std::to_string(fnd::utf16Length(paste)) + ", \"" +
             fnd::replaceAll(paste, "\"", "\\\"") + "\", \"" + fnd::replaceAll(after, "\"", "\\\"") + "\"]\n";
  }
  ASSERT_TRUE(fnd::FileManager::writeFile(dir.file("cases.txt"), std::string_view(lines), false));
  // Counts the units independently by encoding to UTF-16. For a cut paste it also allows at most 8
  // unused units, the length of the longest piece, so cutting far too early is noticed too.
  ASSERT_TRUE(fnd::FileManager::writeFile(dir.file("check.py"), std::string_view(R"PY(
import json, sys, unicodedata
def units(s): return len(s.encode('utf-16-le')) // 2
bad = 0
for line in open(sys.argv[1], encoding='utf-8'):
    rest, plen, paste, after = json.loads(line)
    n = units(after)
    if n > 800: bad += 1; print('too long', n)
    if units(paste) != plen: bad += 1; print('paste length', plen, units(paste))
    if rest + plen > 800 and 1 <= rest < 800:
        inserted = units(after) - rest
        # the longest whole-character prefix: never more than what fits, and
        # the next character would not have fitted
        if inserted > 800 - rest: bad += 1; print('over', inserted)
        if inserted < 800 - rest - 8: bad += 1; print('cut too short', inserted, 800 - rest)
print('bad', bad)
)PY"),
                                          false));
  std::string out;
  ASSERT_EQ(testsupport::runCommand("python3 " + dir.file("check.py") + " " + dir.file("cases.txt"), &out), 0);
  EXPECT_EQ(out, "bad 0\n");
}

TEST_F(QVCaptionHandlerTest, PasteOf900Into100InsertsThe700ThatFit) {
  // 100 units leave room for 700, and each pasted character is one unit, though three bytes in
  // UTF-8, so the result is exactly 800.
  const std::string hundred(100, 'a');
  field->setText(hundred);
  TZAlertCenter::resetForTesting();
  std::string paste;
  for (int i = 0; i < 900; ++i) paste += "字";
  field->insertText(paste);
  EXPECT_EQ(fnd::utf16Length(field->text()), 800u);
  EXPECT_TRUE(toastReads("你最多只能输入800个字"));
  // An emoji across unit 700 is left out whole.
  open(nullptr);
  // An odd 101 leaves 699 units. 349 emoji of 2 units take 698, and the next would need two where
  // one is left.
  field->setText(std::string(101, 'a'));
  std::string emoji;
  for (int i = 0; i < 450; ++i) emoji += "😀";
  field->insertText(emoji);
  EXPECT_EQ(fnd::utf16Length(field->text()), 101u + 698u);
}

TEST_F(QVCaptionHandlerTest, TwentyFiveMentionsGiveTwentyTokens) {
  // The set grows with each call, so the last one hands back all 25 people while just one is new.
  for (int i = 0; i < 25; ++i) mention({person(std::to_string(100 + i), "p" + std::to_string(i))});
  ASSERT_EQ(handler->mentions().size(), 25u);
  const std::string post = handler->textForPost();
  size_t tokens = 0;
  // Starting again one byte after each hit finds every token once.
  for (size_t at = post.find("{@_h:"); at != std::string::npos; at = post.find("{@_h:", at + 1)) ++tokens;
  EXPECT_EQ(tokens, 20u);
  // Ids 100 to 119 use up the twenty tokens; the five mentions after them are posted as the text
  // seen in the field.
  EXPECT_TRUE(fnd::hasSuffix(post, "{@_h:119} @p20 @p21 @p22 @p23 @p24 "));
  // The limit applies to the tokens in the posted text and not to the list of people mentioned.
  EXPECT_EQ(handler->atPersons().size(), 25u);
}

TEST_F(QVCaptionHandlerTest, SyncTextNamesTencentPeopleByAccount) {
  field->insertText("听 ");
  mention({person("t1", "QQ小王", 8, "wang_qq")});
  EXPECT_EQ(handler->textForPost(), "听 {@_t:t1} ");
  // The synced text uses the person's name, here the account, while the field shows the nickname
  // and the posted text carries the id.
  EXPECT_EQ(handler->textForSync(), "听 @wang_qq ");
}

TEST_F(QVCaptionHandlerTest, ADraftReopensWithItsMentionsTicked) {
  field->insertText("开头");
  mention({person("7", "Bo"), person("8", "Cy")});
  field->insertText("结尾");
  auto session = std::make_shared<QVPostSession>();
  session->setCaption(handler->textForEdit());
  // The caption is saved as plain text, so its mentions come back only through this record, which
  // goes into the session beside it.
  session->setCaptionMemtions(handler->captionMemtions());
  open(session);
  EXPECT_EQ(field->text(), "开头@Bo @Cy 结尾");
  EXPECT_EQ(ranges(), (std::vector<Range>{{2, 4}, {6, 4}}));
  EXPECT_EQ(handler->textForPost(), "开头{@_h:7} {@_h:8} 结尾");
  ASSERT_EQ(handler->tickedPersonsItem()->count(), 2u);
  // The set is rebuilt from the record and keyed by the person's id, so a reopened picker can show
  // these people as ticked.
  EXPECT_TRUE(handler->tickedPersonsItem()->itemForKey("7")->ticked());
  // A record that is not JSON gives no mentions.
  session->setCaptionMemtions(std::string("[{"));
  open(session);
  EXPECT_TRUE(handler->mentions().empty());
  session->giveup();
}

TEST_F(QVCaptionHandlerTest, RePickingRemovesUnboundMentionsOnly) {
  auto bound = person("99", "配乐人");
  // Appends a bound mention and a tag in number signs. The mention takes 5 units and the tag 4, so
  // the next pick starts at 9.
  handler->appendAtPersonsTags({bound}, {"旅行"});
  EXPECT_EQ(field->text(), "@配乐人 #旅行#");
  mention({person("7", "Bo"), person("8", "Cy")});
  // The picker comes back without Bo.
  field->insertText("@");
  host.settle();
  auto set = handler->tickedPersonsItem();
  // Stands in for the picker: the person is removed from the shared set before the remaining ones
  // are handed back.
  set->untickAndRemoveItem(set->itemForKey("7"));
  handler->atPersonsRootViewControllerDidSelectPersonItems(nullptr, set->orderedItems());
  EXPECT_EQ(field->text(), "@配乐人 #旅行#@Cy @");
  // Dropping "@Bo " moves the other pick from 13 to 9, and the bound mention at 0 stays. Nobody
  // new was picked, so the last "@" remains as plain text.
  EXPECT_EQ(ranges(), (std::vector<Range>{{0, 5}, {9, 4}}));
  EXPECT_EQ(handler->textForPost(), "{@_h:99} #旅行#{@_h:8} @");
  EXPECT_EQ(handler->tags(), (std::vector<std::string>{"旅行"}));
}

TEST_F(QVCaptionHandlerTest, ResetOnCancelCommittingAndTheFieldDrawn) {
  field->insertText("今天的声音");
  auto picture = host.render();
  picture.write("caption");
  // The rectangle is converted to window coordinates to match the rendered picture.
  auto box = field->convertRectToView(field->bounds(), nullptr);
  EXPECT_GT(picture.countWhere(box, [](uint32_t p) { return testsupport::pixels::red(p) < 120; }), 30u)
      << "the typed text is drawn";
  // The handler resets during the post itself: the caption is read as empty right after it, with
  // no turn of the run loop between.
  fnd::NotificationCenter::defaultCenter().post(kQVCancelCommittingNotification);
  EXPECT_EQ(handler->textForEdit(), "");
  EXPECT_NE(handler->textView(), field) << "a fresh field after a reset";
}

}  // namespace
