#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "Platform/Foundation/ClassRegistry.h"

namespace NSObjectTools {

namespace {

// The class's description, kept in its entry of the class registry.
struct ClassDescription {
  std::string superclassName;
  std::vector<PropertyDescription> properties;
  std::map<std::string, std::shared_ptr<const Handler>, std::less<>> selectors;
};

using DescriptionRef = std::shared_ptr<const ClassDescription>;

// Serialises the read-change-write of a description; readers take the
// registry's immutable snapshots.
std::mutex& descriptionWriteMutex() {
  static std::mutex* m = new std::mutex();  // lives for the process
  return *m;
}

// The chain of descriptions from the class up to (not including) the root. A
// cycle in the registered superclasses ends the chain at the repeat.
std::vector<DescriptionRef> chain(std::string_view className) {
  std::vector<DescriptionRef> out;
  std::vector<std::string> seen;
  std::string name(className);
  while (!name.empty() && name != kRootClassName) {
    for (const std::string& s : seen) {
      if (s == name) return out;
    }
    seen.push_back(name);
    DescriptionRef c = fnd::classes::slot<ClassDescription>(name);
    if (!c) break;
    out.push_back(c);
    name = c->superclassName;
  }
  return out;
}

// Messages are inherited along the class's declared superclasses too: a class
// that registers none of its own (or only names the root) still answers its
// ancestors' messages. An explicitly described superclass comes first.
std::shared_ptr<const Handler> findHandler(const fnd::Object& receiver, std::string_view selector) {
  std::vector<std::string> seen;
  std::string name = receiver.className();
  while (!name.empty() && name != kRootClassName) {
    for (const std::string& s : seen) {
      if (s == name) return nullptr;
    }
    seen.push_back(name);
    DescriptionRef c = fnd::classes::slot<ClassDescription>(name);
    if (c) {
      auto it = c->selectors.find(selector);
      if (it != c->selectors.end()) return it->second;
    }
    std::string next = c ? c->superclassName : std::string();
    if (next.empty() || next == kRootClassName) {
      std::optional<std::string> declared = fnd::classes::superclassName(name);
      if (declared && !declared->empty()) next = *declared;
    }
    name = next;
  }
  return nullptr;
}

// Applies the change to a copy of the class's description and stores it.
template <class Change>
void changeDescription(const std::string& className, Change change) {
  std::lock_guard hold(descriptionWriteMutex());
  ClassDescription c;
  if (DescriptionRef old = fnd::classes::slot<ClassDescription>(className)) c = *old;
  change(c);
  fnd::classes::setSlot<ClassDescription>(className, std::move(c));
}

}  // namespace

void registerClass(const std::string& className, const std::string& superclassName,
                   std::vector<PropertyDescription> properties) {
  changeDescription(className, [&](ClassDescription& c) {
    c.superclassName = superclassName.empty() ? kRootClassName : superclassName;
    c.properties = std::move(properties);
  });
}

std::vector<std::string> allProperties(std::string_view className) {
  std::vector<std::string> out;
  for (const DescriptionRef& c : chain(className)) {
    for (const PropertyDescription& p : c->properties) out.push_back(p.name);
  }
  return out;
}

std::vector<std::string> selfProperties(std::string_view className) {
  std::vector<std::string> out;
  if (className == kRootClassName) return out;
  DescriptionRef c = fnd::classes::slot<ClassDescription>(className);
  if (!c) return out;
  for (const PropertyDescription& p : c->properties) out.push_back(p.name);
  return out;
}

std::optional<std::string> propertyType(std::string_view className, std::string_view propertyName) {
  for (const DescriptionRef& c : chain(className)) {
    for (const PropertyDescription& p : c->properties) {
      if (p.name == propertyName) return p.type;
    }
  }
  return std::nullopt;
}

void registerSelector(const std::string& className, const std::string& selector, Handler handler) {
  changeDescription(className, [&](ClassDescription& c) {
    if (c.superclassName.empty()) c.superclassName = kRootClassName;
    c.selectors[selector] = std::make_shared<const Handler>(std::move(handler));
  });
}

bool respondsToSelector(const fnd::Object& receiver, std::string_view selector) {
  return findHandler(receiver, selector) != nullptr;
}

fnd::Value performSelector(fnd::Object& receiver, std::string_view selector, const fnd::Array& arguments) {
  // The handler runs outside the registry lock: it may register or send in turn.
  std::shared_ptr<const Handler> handler = findHandler(receiver, selector);
  if (!handler || !*handler) return fnd::Value();
  return (*handler)(receiver, arguments);
}

fnd::Value performSelector(fnd::Object& receiver, std::string_view selector, const fnd::Value& object1,
                           const fnd::Value& object2, const fnd::Value& object3) {
  return performSelector(receiver, selector, fnd::Array{object1, object2, object3});
}

fnd::Value performSelector(fnd::Object& receiver, std::string_view selector, const fnd::Value& object1,
                           const fnd::Value& object2, const fnd::Value& object3, const fnd::Value& object4) {
  return performSelector(receiver, selector, fnd::Array{object1, object2, object3, object4});
}

}  // namespace NSObjectTools
