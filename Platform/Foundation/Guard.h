// Guard: a stored callback that runs only while its owner lives.
//
// A block kept by a timer, an animation, a control or a notification centre
// may fire after the object that made it is gone. Instead of capturing a weak
// pointer and checking it by hand in every block, wrap the callback:
//
//   fnd::RunLoop::main().performAfterDelay(this, 0.3, fnd::guard(this, &QVRXTableViewController::loadImages));
//   auto item = std::make_shared<ui::BarButtonItem>(title, style, nullptr, "clear:", fnd::guard(this, &QVFoo::clear));
//   view->animate(..., fnd::guard(weakCell, [](QVRXSwipeCell& cell, bool) { cell.close(); }));
//
// guard(owner, fn) gives a callable taking any arguments. When the owner is
// gone it does nothing and answers a default value. Otherwise it holds the
// owner for the length of the call (so a callback that lets its owner go,
// popping its own screen, still finishes on a live object) and calls fn with
// the owner first when fn takes it (a method pointer, a lambda taking Owner&),
// else with the arguments alone.
//
// The owner is given as a weak_ptr, a shared_ptr (kept weakly) or `this` of an
// object owned by a shared_ptr (fnd::Object or any enable_shared_from_this);
// a `this` not yet owned (inside a constructor) gives a guard that never calls.
//
// Threading: the guard calls on whichever thread invokes it; the owner check is
// atomic, what fn touches keeps its own rules.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace fnd {

namespace guard_detail {

template <class Target, class Fn, class... Args>
decltype(auto) call(Target& target, Fn& fn, Args&&... args) {
  if constexpr (std::is_invocable_v<Fn&, Target&, Args&&...>) {
    return std::invoke(fn, target, std::forward<Args>(args)...);
  } else {
    static_assert(std::is_invocable_v<Fn&, Args&&...>, "fnd::guard: fn takes neither (owner, args...) nor (args...)");
    return std::invoke(fn, std::forward<Args>(args)...);
  }
}

template <class Target, class Fn, class... Args>
using Result = decltype(call(std::declval<Target&>(), std::declval<Fn&>(), std::declval<Args>()...));

// Held: the weak reference that says whether the owner lives, and the object fn
// is called on (the owner itself, or `this` of a class whose shared base is
// another type).
template <class Target, class Fn, class Weak>
auto make(Weak weak, Target* target, Fn fn) {
  return [weak = std::move(weak), target,
          fn = std::move(fn)](auto&&... args) mutable -> Result<Target, Fn, decltype(args)...> {
    using R = Result<Target, Fn, decltype(args)...>;
    auto held = weak.lock();
    if (!held) {
      if constexpr (std::is_void_v<R>) {
        return;
      } else {
        return std::remove_cvref_t<R>{};
      }
    }
    return call(*target, fn, std::forward<decltype(args)>(args)...);
  };
}

}  // namespace guard_detail

template <class Owner, class Fn>
auto guard(std::weak_ptr<Owner> owner, Fn fn) {
  // The target pointer is only followed while the lock holds the owner.
  Owner* target = nullptr;
  if (auto held = owner.lock()) target = held.get();
  return guard_detail::make<Owner>(std::move(owner), target, std::move(fn));
}

template <class Owner, class Fn>
auto guard(const std::shared_ptr<Owner>& owner, Fn fn) {
  return guard_detail::make<Owner>(std::weak_ptr<Owner>(owner), owner.get(), std::move(fn));
}

template <class Self, class Fn>
auto guard(Self* self, Fn fn) {
  return guard_detail::make<Self>(self->weak_from_this(), self, std::move(fn));
}

}  // namespace fnd
