/*
 * Checks that observers are matched by name and optional sender, and that removal, by owner or by
 * resetting a token, holds from that moment on, even in the middle of a post.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/NotificationCenter.h"

using fnd::Notification;
using fnd::NotificationCenter;

TEST(NotificationCenter, DeliversByNameAndSender) {
  NotificationCenter nc;
  int any = 0, fromSender = 0;
  auto sender = std::make_shared<fnd::Object>();
  int owner;
  nc.addObserver(&owner, "X", [&](const Notification&) { ++any; });
  nc.addObserver(
      &owner, "X", [&](const Notification&) { ++fromSender; }, sender.get());
  // Without a sender this reaches only the first observer, so with the next post any becomes 2 and
  // fromSender 1.
  nc.post("X");
  nc.post("X", sender);
  nc.post("Y");
  EXPECT_EQ(any, 2);
  EXPECT_EQ(fromSender, 1);
  nc.removeObserver(&owner);
  nc.post("X");
  EXPECT_EQ(any, 2);
}

TEST(NotificationCenter, TokenRemovesAndRemovalDuringPostIsHonoured) {
  NotificationCenter nc;
  int first = 0, second = 0;
  NotificationCenter::Token t2;
  auto t1 = nc.observe("N", [&](const Notification&) {
    ++first;
    t2.reset();  // the second observer must not run after this
  });
  t2 = nc.observe("N", [&](const Notification&) { ++second; });
  nc.post("N");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  t1.reset();
  nc.post("N");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(nc.observerCount("N"), 0u);
}
