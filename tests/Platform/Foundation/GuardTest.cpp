// fnd::guard calls only while its owner lives, holding it for the call; the
// centre's owner observer calls the same way and its token removes it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Object.h"

namespace {

class GuardedCounter : public fnd::Object {
 public:
  void hit(int by) { total += by; }
  int twice(int v) const { return v * 2; }
  void heard(const fnd::Notification& n) { names.push_back(n.name); }
  int total = 0;
  std::vector<std::string> names;
};

TEST(Guard, CallsAMethodOnlyWhileTheOwnerLives) {
  auto owner = std::make_shared<GuardedCounter>();
  std::function<void(int)> call = fnd::guard(owner.get(), &GuardedCounter::hit);
  call(2);
  call(3);
  EXPECT_EQ(owner->total, 5);
  std::weak_ptr<GuardedCounter> gone = owner;
  owner.reset();
  call(4);  // nothing to call it on, and no crash
  EXPECT_TRUE(gone.expired());
}

TEST(Guard, GivesTheOwnerFirstWhenTheCallableTakesItAndAnswersADefaultWhenGone) {
  auto owner = std::make_shared<GuardedCounter>();
  auto withOwner = fnd::guard(std::weak_ptr<GuardedCounter>(owner), [](GuardedCounter& self, int v) {
    self.hit(v);
    return self.total;
  });
  int plain = 0;
  auto withoutOwner = fnd::guard(owner, [&plain](int v) { plain += v; });
  auto answer = fnd::guard(owner.get(), &GuardedCounter::twice);
  EXPECT_EQ(withOwner(7), 7);
  withoutOwner(5);
  EXPECT_EQ(plain, 5);
  EXPECT_EQ(answer(21), 42);
  owner.reset();
  EXPECT_EQ(withOwner(7), 0);
  withoutOwner(5);
  EXPECT_EQ(plain, 5);
  EXPECT_EQ(answer(21), 0);
}

TEST(Guard, HoldsTheOwnerWhileTheCallLetsItGo) {
  auto owner = std::make_shared<GuardedCounter>();
  std::weak_ptr<GuardedCounter> weak = owner;
  bool aliveInside = false;
  auto call = fnd::guard(owner.get(), [&](GuardedCounter& self) {
    owner.reset();  // the last outside reference goes during the call
    self.hit(1);
    aliveInside = !weak.expired();
  });
  call();
  EXPECT_TRUE(aliveInside);
  EXPECT_TRUE(weak.expired());
}

TEST(Guard, AnObjectNotYetOwnedIsNeverCalled) {
  GuardedCounter unowned;  // on the stack: no shared owner
  auto call = fnd::guard(&unowned, &GuardedCounter::hit);
  call(1);
  EXPECT_EQ(unowned.total, 0);
  auto fromEmpty = fnd::guard(std::weak_ptr<GuardedCounter>(), [](GuardedCounter& self) { self.hit(1); });
  fromEmpty();
}

TEST(Guard, AnOwnersObserverRunsWhileItLivesAndItsTokenRemovesIt) {
  fnd::NotificationCenter nc;
  auto owner = std::make_shared<GuardedCounter>();
  auto token = nc.observe("N", owner.get(), &GuardedCounter::heard);
  nc.post("N");
  EXPECT_EQ(owner->names, std::vector<std::string>{"N"});
  // The owner gone before its token: the post calls nothing.
  std::weak_ptr<GuardedCounter> weak = owner;
  auto keptToken = std::move(token);
  owner.reset();
  nc.post("N");
  EXPECT_EQ(nc.observerCount("N"), 1u);
  keptToken.reset();
  EXPECT_EQ(nc.observerCount("N"), 0u);
  EXPECT_TRUE(weak.expired());
}

}  // namespace
