#!/usr/bin/env python3
"""The convention and layering checkers, run on small trees: each passes on a
tree that follows the rules and fails, naming the place, on one fault."""
import os
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "layering"))

import check_conventions  # noqa: E402
import check_layering  # noqa: E402

# A tree that follows every rule: an object base, a declared class and a
# subclass, a singleton with its reset hook, a reader using the shared reads,
# an allowed upward include through a named exception.
GOOD = {
    "Platform/Foundation/Object.h": """
        namespace fnd {
        class Object : public std::enable_shared_from_this<Object> {
         public:
          virtual std::string className() const { return "Object"; }
        };
        }  // namespace fnd
    """,
    "Class/Items/QVThingItem.h": """
        #include "Platform/Foundation/Object.h"
        class QVThingItem : public fnd::Object {
          RUXI_CLASS(QVThingItem, fnd::Object)
          int count() const;
        };
        class QVSmallThingItem : public QVThingItem {
         public:
          RUXI_CLASS(QVSmallThingItem, QVThingItem)
          struct Part {
            int size = 0;
          };
        };
    """,
    "Class/Items/QVThingItem.cpp": """
        #include "Class/Items/QVThingItem.h"
        #include "Class/Items/ItemReads.h"
        namespace {
        std::optional<std::string> thingText(const fnd::Value& v) { return items::stringOf(v); }
        }  // namespace
        int QVThingItem::count() const { static const int kLimit = 3; return kLimit; }
    """,
    "Class/Items/QVThingCenter.cpp": """
        #include "Class/Items/QVThingItem.h"
        #include "Class/Screens/QVThingScreen.h"
        std::shared_ptr<QVThingCenter> QVThingCenter::getInstance() {
          static const auto instance = std::make_shared<QVThingCenter>();
          return instance;
        }
        RUXI_RESET_HOOK(QVThingCenter, 0) { QVThingCenter::getInstance()->reset(); }
    """,
    "Class/Items/QVThingCache.cpp": """
        #include <map>
        std::map<int, int>& thingCache() {
          static std::map<int, int> cache;  // filled once from constants
          return cache;
        }
        RUXI_STATELESS(QVThingCache, "holds the constants' table, the same in every test");
    """,
    "Class/Items/ItemReads.cpp": """
        namespace items {
        std::optional<std::string> stringOf(const fnd::Value& v) {
          if (!v.isString()) return std::nullopt;
          return v.string();
        }
        }  // namespace items
    """,
    "Class/Screens/QVThingScreen.h": """
        #include <Class/Items/QVThingItem.h>
        class QVThingScreen : public QVThingItem {
          RUXI_CLASS(QVThingScreen, QVThingItem)
        };
    """,
    "docs/ARCHITECTURE.md": """
        <!-- layering: rows -->
        | row | library | folders | peers |
        |---|---|---|---|
        | 0 | `Platform_Foundation` | `Platform/Foundation` | |
        | 1 | `Items` | `Class/Items` | |
        | 2 | `Screens` | `Class/Screens` | |

        <!-- layering: exceptions -->
        | from | to | why |
        |---|---|---|
        | `Class/Items/QVThingCenter.cpp` | `Class/Screens/QVThingScreen.h` | the centre opens the screen |
    """,
}


def dedent(text):
    lines = text.split("\n")
    indents = [len(line) - len(line.lstrip()) for line in lines if line.strip()]
    cut = min(indents) if indents else 0
    return "\n".join(line[cut:] for line in lines).strip("\n") + "\n"


GOOD = {rel: dedent(text) for rel, text in GOOD.items()}


class TreeCase(unittest.TestCase):

    def tree(self, changes=None):
        """A temporary tree: GOOD with the changes (path: text, or None to
        leave a file out)."""
        files = dict(GOOD)
        files.update(changes or {})
        root = tempfile.mkdtemp(prefix="ruxi-conventions-")
        self.addCleanup(lambda: __import__("shutil").rmtree(root))
        for rel, text in files.items():
            if text is None:
                continue
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(dedent(text))
        return root

    def conventions(self, changes=None):
        return check_conventions.check(self.tree(changes))

    def layering(self, changes=None):
        return check_layering.check(self.tree(changes))

    def assertOneProblem(self, problems, *fragments):
        self.assertEqual(len(problems), 1, "\n".join(problems))
        for fragment in fragments:
            self.assertIn(fragment, problems[0])


class GoodTree(TreeCase):

    def test_the_good_tree_passes_both_checks(self):
        self.assertEqual(self.conventions(), [])
        self.assertEqual(self.layering(), [])


class Classes(TreeCase):

    def test_a_stale_declared_name_fails(self):
        problems = self.conventions({"Class/Screens/QVThingScreen.h": """
            class QVThingScreen : public QVThingItem {
              RUXI_CLASS(QVThingItem, fnd::Object)
            };
        """})
        self.assertOneProblem(problems, "Class/Screens/QVThingScreen.h:2", "RUXI_CLASS(QVThingItem",
                              "stands in class QVThingScreen")

    def test_a_derived_class_without_a_declaration_fails(self):
        problems = self.conventions({"Class/Screens/QVThingScreen.h": """
            #include "Class/Items/QVThingItem.h"
            // A grandchild of the object base, two files away from it.
            class QVThingScreen
                : public QVSmallThingItem {
             public:
              int rows() const;
            };
        """})
        self.assertOneProblem(problems, "Class/Screens/QVThingScreen.h:3", "class QVThingScreen",
                              "declares no RUXI_CLASS")

    def test_a_hand_written_class_name_fails(self):
        problems = self.conventions({"Class/Screens/QVThingScreen.h": """
            class QVThingScreen : public QVThingItem {
              RUXI_CLASS(QVThingScreen, QVThingItem)
              std::string className() const override { return "QVThingScreen"; }
            };
        """})
        self.assertOneProblem(problems, "Class/Screens/QVThingScreen.h:3", "className() written by hand")

    def test_a_class_made_by_a_macro_is_declared_by_the_macro(self):
        changes = {"Class/Screens/QVThingScreen.h": """
            #define THING_SCREEN(Name)                \\
              class Name : public QVThingItem {       \\
                RUXI_CLASS(Name, QVThingItem)         \\
              };
            THING_SCREEN(QVThingScreen)
        """}
        self.assertEqual(self.conventions(changes), [])
        changes["Class/Screens/QVThingScreen.h"] = changes["Class/Screens/QVThingScreen.h"].replace(
            "RUXI_CLASS(Name, QVThingItem)", "int rows() const;       ")
        self.assertOneProblem(self.conventions(changes), "class QVThingScreen", "macro declares no RUXI_CLASS")

    def test_classes_outside_the_object_base_need_no_declaration(self):
        problems = self.conventions({"Class/Screens/QVThingScreen.h": """
            class QVThingDelegate {
             public:
              virtual ~QVThingDelegate() = default;
            };
            struct QVThingRow : QVThingDelegate {
              int height = 0;
            };
        """})
        self.assertEqual(problems, [])


class Singletons(TreeCase):

    def test_a_singleton_without_a_hook_fails(self):
        problems = self.conventions({"Class/Items/QVThingCenter.cpp": """
            #include "Class/Items/QVThingItem.h"
            std::shared_ptr<QVThingCenter> QVThingCenter::getInstance() {
              static const auto instance = std::make_shared<QVThingCenter>();
              return instance;
            }
        """})
        self.assertOneProblem(problems, "Class/Items/QVThingCenter.cpp:3", "static const auto instance",
                              "no RUXI_RESET_HOOK")

    def test_every_kind_of_process_wide_object_is_found(self):
        kinds = {
            "a pointer made once": "Thing* thing() { static Thing* t = new Thing(); return t; }",
            "an object in a function": "Thing& thing() { static Thing t; return t; }",
            "a table at file level": "static std::map<int, int> gThings;",
            "a setting in an anonymous namespace": "namespace {\nstd::optional<std::string> gForcedThing;\n}",
            "a flag of a namespace": "namespace things {\nstd::atomic<bool> gThingsOn{false};\n}",
            "a text set by a test": "std::string& host() { static std::string h; return h; }",
            "an object made by a lambda": "Thing& thing() { static Thing* t = [] { return new Thing(); }(); "
                                          "return *t; }",
        }
        for kind, code in kinds.items():
            with self.subTest(kind):
                problems = self.conventions({"Class/Items/QVThingState.cpp": code})
                self.assertOneProblem(problems, "Class/Items/QVThingState.cpp:", "process-wide object")

    def test_constants_locks_functions_and_per_thread_objects_are_no_state(self):
        problems = self.conventions({"Class/Items/QVThingState.cpp": """
            static const std::string kThingName = "thing";
            static constexpr int kThings = 3;
            static int thingCount(const Thing& t) { return t.count(); }
            std::mutex& thingMutex() { static std::mutex m; return m; }
            Scratch& scratch() { thread_local Scratch s; return s; }
            const Value& none() { static const Value v{}; return v; }
            namespace {
            const int kThingLimit = 4;
            std::mutex gThingMutex;
            using ThingMap = std::map<int, Thing>;
            }  // namespace
            Thing::Thing(int n) : size_(n ? Size{n, n} : Size{}), parts_{} {}
            class Thing {
              static Thing make(int n);
              static constexpr int kSize = 2;
            };
        """})
        self.assertEqual(problems, [])

    def test_a_hook_in_the_header_covers_its_source(self):
        changes = {
            "Class/Items/QVThingCenter.cpp": """
                QVThingCenter& QVThingCenter::shared() { static QVThingCenter c; return c; }
            """,
            "Class/Items/QVThingCenter.h": """
                RUXI_RESET_HOOK(QVThingCenter, 0) { QVThingCenter::shared().reset(); }
            """,
        }
        self.assertEqual(self.conventions(changes), [])


class Readers(TreeCase):

    def test_a_local_reader_fails(self):
        problems = self.conventions({"Class/Items/QVThingItem.cpp": """
            #include "Class/Items/QVThingItem.h"
            namespace {
            // The same rule as the shared one, copied.
            std::optional<std::string> thingText(const fnd::Value& v) {
              if (v.isString()) return v.string();
              if (v.isNumber()) return v.description();
              return std::nullopt;
            }
            }  // namespace
        """})
        self.assertOneProblem(problems, "Class/Items/QVThingItem.cpp:4", "thingText",
                              "outside the shared typed reads")

    def test_readers_of_every_result_kind_are_found(self):
        kinds = {
            "bool": "value.boolValue()",
            "int64_t": "value.int64Value()",
            "double": "static_cast<double>(value.doubleValue())",
            "OptString": "value.string()",
            "std::optional<std::string>": "std::optional<std::string>(value.description())",
        }
        for result, content in kinds.items():
            with self.subTest(result):
                problems = self.conventions({"Class/Items/QVThingRead.cpp": f"""
                    {result} QVThing::flagOf(const fnd::Value& value) const {{
                      if (value.kind() != fnd::Value::Kind::Bool) return {{}};
                      return {content};
                    }}
                """})
                self.assertOneProblem(problems, "Class/Items/QVThingRead.cpp:1", "QVThing::flagOf")

    def test_functions_that_pass_values_on_are_no_readers(self):
        problems = self.conventions({"Class/Items/QVThingRead.cpp": """
            void QVThing::setInfo(const fnd::Value& info) { if (info.isDict()) info_ = info; }
            fnd::Value copyOf(const fnd::Value& v) { return v.isString() ? v : fnd::Value(); }
            std::optional<std::string> nameOf(const fnd::Value& v) { return items::stringOf(v); }
            // Reads the value to decide something of its own: no copy of a rule.
            uint64_t stateOf(const fnd::Value& text) {
              if (!text.isString()) return 0;
              if (fnd::caseInsensitiveEquals(text.string(), "bound")) return 2;
              return 1;
            }
            bool isShort(const fnd::Value& stamp) { return stamp.isString() && stamp.string().size() < 3; }
        """})
        self.assertEqual(problems, [])


class Layering(TreeCase):

    def test_an_upward_include_in_angle_brackets_fails(self):
        problems = self.layering({"Class/Items/QVThingItem.cpp": """
            #include <Class/Screens/QVThingScreen.h>
        """})
        self.assertOneProblem(problems, "Class/Items/QVThingItem.cpp:1", "Class/Screens/QVThingScreen.h",
                              "not in the layering table")

    def test_an_upward_include_in_quotes_fails(self):
        problems = self.layering({"Class/Items/QVThingItem.cpp": """
            #include "Class/Screens/QVThingScreen.h"
        """})
        self.assertOneProblem(problems, "Class/Items/QVThingItem.cpp:1", "not in the layering table")

    def test_outside_headers_in_angle_brackets_pass(self):
        problems = self.layering({"Class/Items/QVThingItem.cpp": """
            #include <map>
            #include <gtest/gtest.h>
            #include <Class/Items/QVThingItem.h>
        """})
        self.assertEqual(problems, [])

    def test_an_exception_nothing_uses_fails(self):
        problems = self.layering({"Class/Items/QVThingCenter.cpp": """
            #include "Class/Items/QVThingItem.h"
        """})
        self.assertOneProblem(problems, "unused exception", "Class/Items/QVThingCenter.cpp",
                              "Class/Screens/QVThingScreen.h")

    def test_an_exception_without_a_reason_fails(self):
        doc = GOOD["docs/ARCHITECTURE.md"].replace("| the centre opens the screen |", "| |")
        problems = self.layering({"docs/ARCHITECTURE.md": doc})
        self.assertOneProblem(problems, "names no reason", "Class/Items/QVThingCenter.cpp")

    def test_a_library_by_pattern_takes_its_files_from_the_folders_around_it(self):
        doc = GOOD["docs/ARCHITECTURE.md"].replace(
            "| 1 | `Items` | `Class/Items` | |",
            "| 1 | `Items` | `Class/Items` | `ScreenItems` |\n"
            "| 1 | `ScreenItems` | `Class/Screens/*Item.*` | `Items` |").replace(
                "| `Class/Items/QVThingCenter.cpp` | `Class/Screens/QVThingScreen.h` | the centre opens the screen |",
                "| `Class/Items/QVThingCenter.cpp` | `Class/Screens/QVThingScreen.h` | the centre opens the screen |\n"
                "| `Class/Screens/QVThingListItem.h` | `Class/Screens/QVThingScreen.h` | the item names its screen |")
        changes = {
            "docs/ARCHITECTURE.md": doc,
            "Class/Items/QVThingItem.h": GOOD["Class/Items/QVThingItem.h"] + """
                #include "Class/Screens/QVThingListItem.h"
            """,
            "Class/Screens/QVThingListItem.h": """
                #include "Class/Items/QVThingItem.h"
                #include "Class/Screens/QVThingScreen.h"
            """,
        }
        self.assertEqual(self.layering(changes), [])
        # Without the pattern row, the item is a screen file the items include.
        changes["docs/ARCHITECTURE.md"] = GOOD["docs/ARCHITECTURE.md"]
        problems = self.layering(changes)
        self.assertOneProblem(problems, "Class/Items/QVThingItem.h", "Class/Screens/QVThingListItem.h")


class Images(TreeCase):

    def test_a_named_picture_needs_its_resource(self):
        screen = """
            #include "Class/Items/QVThingItem.h"
            void drawThing() {
              auto tick = ui::Image::imageNamed("thing_tick.png");
              auto dot = ui::Image::imageNamed("thing_dot");
            }
        """
        present = {"Class/Screens/QVThingDrawing.cpp": screen, "resources/thing_tick@2x.png": "x",
                   "resources/thing_dot.png": "x"}
        self.assertEqual(self.conventions(present), [])
        # Without its picture the tick is named as missing, at its line.
        present["resources/thing_tick@2x.png"] = None
        self.assertOneProblem(self.conventions(present), "Class/Screens/QVThingDrawing.cpp:3", "thing_tick.png")


if __name__ == "__main__":
    unittest.main()
