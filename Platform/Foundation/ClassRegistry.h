// ClassRegistry: one entry per program class, keyed by the class name as the
// system spells it. Every table that looks a class up by its name (reflective
// descriptions, controller factories, item makers, property tables, the rule
// that picks a cell for an item) reads and writes a slot of this one entry, so
// a class is described in one place and its name is written once.
//
// A class declares itself inside its body:
//
//   class QVPostItem : public QVRawItem {
//     RUXI_CLASS(QVPostItem, QVRawItem)
//     ...
//
// which gives className() (the name, for keys, save paths and logs),
// staticClassName() (the same, without an instance) and the registry entry,
// made before main for every class the program links (the entry is reached
// from className(), which every instance's virtual table carries). The macro
// leaves the class body in its public section.
//
// Slots: facts other layers attach to an entry, one per slot type (a struct
// the layer owns). Setting a slot on an undeclared name declares that name.
//
// Threading: declaring, setting slots and looking up are safe from any thread.
// A slot, once read, is an immutable snapshot.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "Platform/Foundation/Object.h"

namespace fnd::classes {

// Declares the class under its name with its superclass's name (empty for a
// class whose base declares no name). Declaring again keeps the first
// superclass; an empty one never replaces a known one. Answers true.
bool declare(std::string_view name, std::string_view superclassName);
bool isDeclared(std::string_view name);
// The declared superclass's name; nullopt for an undeclared class, "" for a root.
std::optional<std::string> superclassName(std::string_view name);
// Every declared name, sorted.
std::vector<std::string> declaredNames();

// A fresh object of a declared class that can be made without arguments; nil
// for an unknown name or a class that cannot be made so.
ObjectRef make(std::string_view name);

namespace detail {
void setSlot(std::string_view name, std::type_index type, std::shared_ptr<const void> value);
std::shared_ptr<const void> slot(std::string_view name, std::type_index type);
void setMaker(std::string_view name, ObjectRef (*maker)());
}  // namespace detail

template <class Slot>
void setSlot(std::string_view name, Slot value) {
  detail::setSlot(name, std::type_index(typeid(Slot)), std::make_shared<const Slot>(std::move(value)));
}
// The class's own slot of that type (never an ancestor's); nil when unset.
template <class Slot>
std::shared_ptr<const Slot> slot(std::string_view name) {
  return std::static_pointer_cast<const Slot>(detail::slot(name, std::type_index(typeid(Slot))));
}

template <class T, class = void>
struct HasStaticClassName : std::false_type {};
template <class T>
struct HasStaticClassName<T, std::void_t<decltype(T::staticClassName())>> : std::true_type {};

template <class T, class = void>
struct DeclaresOwnName : std::false_type {};
template <class T>
struct DeclaresOwnName<T, std::void_t<typename T::RuxiDeclaredClass>> : std::is_same<typename T::RuxiDeclaredClass, T> {
};

// The class name of T: the declared one without making an instance, else the
// name a fresh instance answers (a class that writes className() itself).
template <class T>
std::string nameOf() {
  if constexpr (DeclaresOwnName<T>::value) {
    return std::string(T::staticClassName());
  } else {
    return std::make_shared<T>()->className();
  }
}

// The entry of a declared class, made during static initialisation.
template <class T, class Super>
struct Declaration {
  static const bool declared;
  static ObjectRef makeOne() {
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      return std::static_pointer_cast<Object>(std::make_shared<T>());
    } else {
      return nullptr;
    }
  }
  static bool run() {
    std::string_view super;
    if constexpr (HasStaticClassName<Super>::value) super = Super::staticClassName();
    declare(T::staticClassName(), super);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      detail::setMaker(T::staticClassName(), &makeOne);
    }
    return true;
  }
};
template <class T, class Super>
const bool Declaration<T, Super>::declared = Declaration<T, Super>::run();

}  // namespace fnd::classes

// The name given must be the class the macro stands in: a declaration copied
// into another class with its old name fails to compile instead of answering
// the wrong name.
#define RUXI_CLASS(Name, Super)                                                      \
 public:                                                                             \
  using RuxiDeclaredClass = Name;                                                    \
  static constexpr std::string_view staticClassName() { return #Name; }              \
  std::string className() const override {                                           \
    static_assert(std::is_same_v<std::remove_cvref_t<decltype(*this)>, Name>,        \
                  "RUXI_CLASS: the name given is not the class it stands in");       \
    static_assert(std::is_base_of_v<Super, Name>, "RUXI_CLASS: not the superclass"); \
    (void)&::fnd::classes::Declaration<Name, Super>::declared;                       \
    return std::string(staticClassName());                                           \
  }
