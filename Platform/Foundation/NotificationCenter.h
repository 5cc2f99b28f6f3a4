// NotificationCenter: named notifications, delivered synchronously on the posting
// thread to every observer registered for the name (and, when given, the sender).
//
// Observers register under an owner key (usually `this`) and are removed with
// removeObserver(owner); or they keep the returned token, whose destruction
// removes them. An observer removed while a post is running is not called after
// its removal.
//
// A screen or any object owned by a shared_ptr observes with a method and keeps
// the token as a member: the handler runs only while the object lives (a guard,
// Guard.h) and the object's end removes it, with no removal to write.
//
//   tokens_.push_back(center.observe(kApplicationDidBecomeActiveNotification, this, &Screen::didBecomeActive));
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Value.h"

namespace fnd {

struct Notification {
  std::string name;
  ObjectRef object;  // the sender, may be nil
  Dictionary userInfo;
};

class NotificationCenter {
 public:
  using Handler = std::function<void(const Notification&)>;

  class Token {
   public:
    Token() = default;
    explicit Token(std::function<void()> remove) : remove_(std::move(remove)) {}
    Token(Token&&) noexcept = default;
    Token& operator=(Token&& o) noexcept {
      reset();
      remove_ = std::move(o.remove_);
      return *this;
    }
    ~Token() { reset(); }
    void reset() {
      if (remove_) remove_();
      remove_ = nullptr;
    }

   private:
    std::function<void()> remove_;
  };

  static NotificationCenter& defaultCenter();

  // sender: only notifications from this object (nullptr: from anyone).
  void addObserver(const void* owner, const std::string& name, Handler handler, const void* sender = nullptr);
  [[nodiscard]] Token observe(const std::string& name, Handler handler, const void* sender = nullptr);
  // The same for an owner's handler (a method, or a callable taking the owner
  // first), run only while the owner lives (fnd::guard).
  template <class Owner, class Fn>
  [[nodiscard]] Token observe(const std::string& name, Owner* owner, Fn fn, const void* sender = nullptr) {
    return observe(name, Handler(guard(owner, std::move(fn))), sender);
  }
  void removeObserver(const void* owner);
  void removeObserver(const void* owner, const std::string& name);

  void post(const std::string& name, ObjectRef object = nullptr, Dictionary userInfo = {});
  void post(const Notification& n);

  // Observers registered for a name (tests).
  size_t observerCount(const std::string& name) const;

 private:
  struct Entry {
    const void* owner;
    std::string name;
    const void* sender;
    std::shared_ptr<Handler> handler;
    std::shared_ptr<std::atomic<bool>> alive;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  uint64_t nextTokenOwner_ = 1;
};

// Names posted by the application stand-in.
inline constexpr const char* kApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* kApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";
inline constexpr const char* kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* kApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* kApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";

}  // namespace fnd
