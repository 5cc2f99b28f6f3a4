// Singleton base and reflection.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/QVSingletonObject.h"

namespace {

// Checks two runtime services: the shared-instance base, which must hand out one object per
// subclass, and the registry behind NSObjectTools, which answers property and selector questions
// from registered tables. The fixture classes return from className() the same strings they are
// registered under, so the two sets of names have to be changed together. Both reflection tests
// fill the registry themselves before asking it anything, so either can run alone or first.
class FirstShared : public QVSingletonObject {
 public:
  static std::shared_ptr<FirstShared> getInstance() { return sharedInstance<FirstShared>(); }
};

class SecondShared : public QVSingletonObject {
 public:
  static std::shared_ptr<SecondShared> getInstance() { return sharedInstance<SecondShared>(); }
};

class Base : public fnd::Object {
 public:
  std::string className() const override { return "SingletonTestBase"; }
};

class Derived : public Base {
 public:
  std::string className() const override { return "SingletonTestDerived"; }
  int sent = 0;
};

void registerTestClasses() {
  // The type strings are Objective-C encodings: q is a 64-bit integer, B a bool, and @ with a
  // quoted name an object of that class.
  NSObjectTools::registerClass("SingletonTestBase", "", {{"c", "q"}});
  // The second argument names the superclass. This link is what lets the derived class report "c"
  // and answer the selector registered for the base.
  NSObjectTools::registerClass("SingletonTestDerived", "SingletonTestBase", {{"a", "@\"NSString\""}, {"b", "B"}});
  NSObjectTools::registerSelector("SingletonTestBase", "join:with:and:", [](fnd::Object& o, const fnd::Array& a) {
    static_cast<Derived&>(o).sent++;
    return fnd::Value(a[0].string() + a[1].string() + a[2].string());
  });
  NSObjectTools::registerSelector("SingletonTestDerived", "note:and:and:and:", [](fnd::Object& o, const fnd::Array&) {
    static_cast<Derived&>(o).sent++;
    return fnd::Value();  // returns nothing
  });
}

}  // namespace

TEST(Singleton, OneInstancePerSubclassEvenUnderRace) {
  std::vector<std::shared_ptr<FirstShared>> seen(8);
  std::vector<std::thread> threads;
  // Each thread writes only its own element of a vector that is already full size, so no lock is
  // needed. The index is captured by value because the loop goes on changing it.
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = FirstShared::getInstance(); });
  for (auto& t : threads) t.join();
  for (const auto& s : seen) EXPECT_EQ(s, seen[0]);
  // The two pointer types are unrelated, so the addresses are compared as void pointers.
  EXPECT_NE(static_cast<const void*>(FirstShared::getInstance().get()),
            static_cast<const void*>(SecondShared::getInstance().get()));
  FirstShared::getInstance()->pass();
}

TEST(Reflection, PropertiesOwnFirstThenSuperclasses) {
  registerTestClasses();
  EXPECT_EQ(NSObjectTools::allProperties("SingletonTestDerived"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(NSObjectTools::selfProperties("SingletonTestDerived"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(NSObjectTools::allProperties(NSObjectTools::kRootClassName).empty());
  EXPECT_EQ(NSObjectTools::propertyType("SingletonTestDerived", "a"), std::optional<std::string>("@\"NSString\""));
  EXPECT_EQ(NSObjectTools::propertyType("SingletonTestDerived", "c"), std::optional<std::string>("q"));
  EXPECT_EQ(NSObjectTools::propertyType("SingletonTestDerived", "nope"), std::nullopt);
  EXPECT_EQ(NSObjectTools::propertyType("SingletonTestUnknownClass", "a"), std::nullopt);
}

TEST(Reflection, PerformSendsOnlyWhatTheClassAnswers) {
  registerTestClasses();
  Derived d;
  // Inherited from the registered superclass.
  EXPECT_EQ(NSObjectTools::performSelector(d, "join:with:and:", fnd::Value("a"), fnd::Value("b"), fnd::Value("c")),
            fnd::Value("abc"));
  EXPECT_TRUE(
      NSObjectTools::performSelector(d, "note:and:and:and:", fnd::Value(1), fnd::Value(2), fnd::Value(3), fnd::Value(4))
          .isNil());
  EXPECT_EQ(d.sent, 2);
  // An unknown selector gives nil, just as the note handler does, so the result alone proves
  // nothing. The counter staying at 2 shows that no handler ran.
  EXPECT_TRUE(NSObjectTools::performSelector(d, "unknown:and:and:", fnd::Value(), fnd::Value(), fnd::Value()).isNil());
  EXPECT_EQ(d.sent, 2);
  Base b;
  // Lookup climbs to superclasses but not down to subclasses.
  EXPECT_FALSE(NSObjectTools::respondsToSelector(b, "note:and:and:and:"));
  EXPECT_TRUE(NSObjectTools::respondsToSelector(d, "note:and:and:and:"));
}
