// Routes: a registered message sent on to a typed method.
//
// A cell sends its action by name to the screen that lists it (a selector string
// with the cell's info as the one argument); the screen's class registers the
// names it answers (NSObjectTools::registerSelector). route gives the handler
// that calls one method of the receiver with that argument:
//
//   using L = QVFeedsTableViewController;
//   NSObjectTools::registerRoute<L>(QVPostFeedCell::kDoubleTap, &L::postFeedCellDoubleTapWithInfo);
//
// registers it on L's own class name; route<L>(&L::method) is the handler alone.
//
// The method may be one of a base of Receiver (a mixin's action). A receiver
// that is no Receiver gets nothing; the message answers nil either way.
#pragma once

#include <string>
#include <type_traits>

#include "Platform/Foundation/Value.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"

namespace NSObjectTools {

template <class Receiver, class Owner>
Handler route(void (Owner::*method)(const fnd::Value&)) {
  static_assert(std::is_base_of_v<Owner, Receiver>, "route: the method is no member of the receiver's class");
  return [method](fnd::Object& receiver, const fnd::Array& args) {
    if (auto* target = dynamic_cast<Receiver*>(&receiver))
      (target->*method)(args.empty() ? fnd::Value() : args.front());
    return fnd::Value();
  };
}

// Registers the message on Receiver's own class name.
template <class Receiver, class Owner>
void registerRoute(const std::string& selector, void (Owner::*method)(const fnd::Value&)) {
  registerSelector(std::string(Receiver::staticClassName()), selector, route<Receiver>(method));
}

}  // namespace NSObjectTools
