#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"

#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>

namespace NSObjectTools {

namespace {

struct ClassDescription {
  std::string superclassName;
  std::vector<PropertyDescription> properties;
  std::map<std::string, std::shared_ptr<const Handler>, std::less<>> selectors;
};

struct Registry {
  std::shared_mutex mutex;
  std::map<std::string, ClassDescription, std::less<>> classes;
};

Registry& registry() {
  static Registry* r = new Registry();  // lives for the process
  return *r;
}

// The chain of class names from the class up to (not including) the root. A cycle
// in the registered superclasses ends the chain at the repeat.
std::vector<const ClassDescription*> chain(const Registry& r, std::string_view className) {
  std::vector<const ClassDescription*> out;
  std::vector<std::string_view> seen;
  std::string_view name = className;
  while (!name.empty() && name != kRootClassName) {
    for (std::string_view s : seen) {
      if (s == name) return out;
    }
    seen.push_back(name);
    auto it = r.classes.find(name);
    if (it == r.classes.end()) break;
    out.push_back(&it->second);
    name = it->second.superclassName;
  }
  return out;
}

std::shared_ptr<const Handler> findHandler(const fnd::Object& receiver, std::string_view selector) {
  Registry& r = registry();
  std::shared_lock lock(r.mutex);
  for (const ClassDescription* c : chain(r, receiver.className())) {
    auto it = c->selectors.find(selector);
    if (it != c->selectors.end()) return it->second;
  }
  return nullptr;
}

}  // namespace

void registerClass(const std::string& className, const std::string& superclassName,
                   std::vector<PropertyDescription> properties) {
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  ClassDescription& c = r.classes[className];
  c.superclassName = superclassName.empty() ? kRootClassName : superclassName;
  c.properties = std::move(properties);
}

std::vector<std::string> allProperties(std::string_view className) {
  Registry& r = registry();
  std::shared_lock lock(r.mutex);
  std::vector<std::string> out;
  for (const ClassDescription* c : chain(r, className)) {
    for (const PropertyDescription& p : c->properties) out.push_back(p.name);
  }
  return out;
}

std::vector<std::string> selfProperties(std::string_view className) {
  Registry& r = registry();
  std::shared_lock lock(r.mutex);
  std::vector<std::string> out;
  auto it = r.classes.find(className);
  if (it == r.classes.end() || className == kRootClassName) return out;
  for (const PropertyDescription& p : it->second.properties) out.push_back(p.name);
  return out;
}

std::optional<std::string> propertyType(std::string_view className, std::string_view propertyName) {
  Registry& r = registry();
  std::shared_lock lock(r.mutex);
  for (const ClassDescription* c : chain(r, className)) {
    for (const PropertyDescription& p : c->properties) {
      if (p.name == propertyName) return p.type;
    }
  }
  return std::nullopt;
}

void registerSelector(const std::string& className, const std::string& selector, Handler handler) {
  Registry& r = registry();
  std::unique_lock lock(r.mutex);
  ClassDescription& c = r.classes[className];
  if (c.superclassName.empty()) c.superclassName = kRootClassName;
  c.selectors[selector] = std::make_shared<const Handler>(std::move(handler));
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
