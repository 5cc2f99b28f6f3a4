// Reflection on the program's objects: declared properties of a class and its
// superclasses, and sending a named message with object arguments.
//
// C++ has no run-time class description, so a class that takes part describes
// itself once (registerClass) with its superclass and its declared properties
// in declaration order, and names the messages it answers (registerSelector).
// Nothing is ever dispatched on a name a class did not register. A description
// is a slot of the class's entry in the class registry (ClassRegistry.h).
//
// Threading: registration and queries are safe from any thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Foundation/Value.h"

namespace NSObjectTools {

// A declared property: its name and the type part of its attribute text
// ("@\"NSString\"" for a string, "q" for a 64-bit integer, "B" for a boolean).
struct PropertyDescription {
  std::string name;
  std::string type;
};

// The root class; it declares no properties and ends every superclass chain.
inline constexpr const char* kRootClassName = "NSObject";

// Describes a class. An empty superclass name means the root class. Registering a
// class again replaces its description.
void registerClass(const std::string& className, const std::string& superclassName,
                   std::vector<PropertyDescription> properties);

// Names of the declared properties of the class and of each superclass up to the
// root: the class's own first, then its superclass's, and so on.
std::vector<std::string> allProperties(std::string_view className);
// The class's own declared properties only.
std::vector<std::string> selfProperties(std::string_view className);
// The type part of the named property's attribute text; nullopt when the class
// (with its superclasses) declares no such property.
std::optional<std::string> propertyType(std::string_view className, std::string_view propertyName);

// A message handler: gets the receiver and the argument objects in order, and
// returns the result object (nil for a message that returns nothing).
using Handler = std::function<fnd::Value(fnd::Object& receiver, const fnd::Array& arguments)>;
void registerSelector(const std::string& className, const std::string& selector, Handler handler);

// True when the receiver's class, or one of its registered superclasses, answers
// the message.
bool respondsToSelector(const fnd::Object& receiver, std::string_view selector);

// Sends the message with the arguments; nil (and nothing sent) when the receiver
// does not answer it.
fnd::Value performSelector(fnd::Object& receiver, std::string_view selector, const fnd::Array& arguments);
fnd::Value performSelector(fnd::Object& receiver, std::string_view selector, const fnd::Value& object1,
                           const fnd::Value& object2, const fnd::Value& object3);
fnd::Value performSelector(fnd::Object& receiver, std::string_view selector, const fnd::Value& object1,
                           const fnd::Value& object2, const fnd::Value& object3, const fnd::Value& object4);

}  // namespace NSObjectTools
