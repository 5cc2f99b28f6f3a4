// The declared table of data properties of an item class, used where items are
// filled or written by property name (the reflective fill of QVRawItem, the
// second family's QVHJBaseItem).
//
// Only what a class declares here can be set from a dictionary, and only with a
// value of a fitting kind: numbers (and numeric text) for numeric and Boolean
// properties, text for text, dates for dates, dictionaries and arrays for those,
// items of the declared class for nested items. Internal state (the fake flag,
// decorator links, caches) is never declared, so a reply can never set it.
//
// A table lists the properties the class itself declares and links to the table
// of its superclass; lookups walk from the class to its ancestors.
//
//   const items::PropertyTable& MyItem::propertyTable() const {
//     static const items::PropertyTable table =
//         items::PropertyTableBuilder<MyItem>(&QVHJBaseItem::basePropertyTable())
//             .add("count", &MyItem::count_)
//             .add("title", &MyItem::title_)
//             .build();
//     return table;
//   }
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "Platform/Foundation/Value.h"

namespace items {

// The platform's type codes of the kinds a property can have.
enum class PropertyKind : char {
  Int16 = 's',
  Int32 = 'i',
  Int64 = 'q',
  Float = 'f',
  Double = 'd',
  UInt64 = 'Q',
  Bool = 'B',
  String = '@',
  Date = 'D',
  Dictionary = '{',
  Array = '[',
  Any = '*',
  Item = 'O',
};

struct Property {
  std::string name;
  PropertyKind kind = PropertyKind::Any;
  bool readOnly = false;
  std::function<fnd::Value(const fnd::Object&)> get;
  // Stores a value of a fitting kind and answers YES; answers NO and changes
  // nothing for any other value. Empty for read-only properties.
  std::function<bool(fnd::Object&, const fnd::Value&)> set;

  // The numeric kinds s, i, q, f, d, Q (Booleans are not numeric).
  bool isNumeric() const;
};

class PropertyTable {
 public:
  PropertyTable() = default;
  PropertyTable(const PropertyTable* parent, std::vector<Property> own);

  // The property of that name declared by the class or an ancestor, or nullptr.
  const Property* find(std::string_view name) const;
  // Properties the class itself declares, in declaration order.
  const std::vector<Property>& own() const { return own_; }
  const PropertyTable* parent() const { return parent_; }
  // Every property, the class's own first, then each ancestor's.
  std::vector<const Property*> all() const;

 private:
  // Looks names up as views, so a lookup by a dictionary key copies nothing.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };

  const PropertyTable* parent_ = nullptr;
  std::vector<Property> own_;
  std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> index_;
};

// Value conversions for each member type.
namespace detail {

bool toInt16(const fnd::Value& v, int16_t& out);
bool toInt32(const fnd::Value& v, int32_t& out);
bool toInt64(const fnd::Value& v, int64_t& out);
bool toUInt64(const fnd::Value& v, uint64_t& out);
bool toFloat(const fnd::Value& v, float& out);
bool toDouble(const fnd::Value& v, double& out);
bool toBool(const fnd::Value& v, bool& out);
bool toString(const fnd::Value& v, std::optional<std::string>& out);

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
  using Element = T;
};

}  // namespace detail

template <class C>
class PropertyTableBuilder {
 public:
  explicit PropertyTableBuilder(const PropertyTable* parent) : parent_(parent) {}

  // A writable data member. Member types: int16_t, int32_t, int64_t, uint64_t,
  // float, double, bool, std::optional<std::string>, fnd::Value (any value),
  // std::shared_ptr<T> of an Object subclass (nested item).
  template <class M>
  PropertyTableBuilder& add(std::string name, M C::*member) {
    props_.push_back(make(std::move(name), member, false));
    return *this;
  }
  // A member that is written out but never set by name.
  template <class M>
  PropertyTableBuilder& addReadOnly(std::string name, M C::*member) {
    props_.push_back(make(std::move(name), member, true));
    return *this;
  }
  // A date member (seconds since 1970), set only from date values.
  PropertyTableBuilder& addDate(std::string name, std::optional<double> C::*member, bool readOnly = false) {
    Property p;
    p.name = std::move(name);
    p.kind = PropertyKind::Date;
    p.readOnly = readOnly;
    p.get = [member](const fnd::Object& o) {
      const auto& d = static_cast<const C&>(o).*member;
      return d ? fnd::Value::date(*d) : fnd::Value();
    };
    if (!readOnly) {
      p.set = [member](fnd::Object& o, const fnd::Value& v) {
        if (!v.isDate()) return false;
        static_cast<C&>(o).*member = v.dateValue();
        return true;
      };
    }
    props_.push_back(std::move(p));
    return *this;
  }
  // A fnd::Value member that accepts only dictionaries (or only arrays).
  PropertyTableBuilder& addDictionary(std::string name, fnd::Value C::*member) {
    props_.push_back(container(std::move(name), member, PropertyKind::Dictionary));
    return *this;
  }
  PropertyTableBuilder& addArray(std::string name, fnd::Value C::*member) {
    props_.push_back(container(std::move(name), member, PropertyKind::Array));
    return *this;
  }
  // A property with accessors of its own (for a setter with side effects).
  PropertyTableBuilder& addCustom(Property p) {
    props_.push_back(std::move(p));
    return *this;
  }

  PropertyTable build() { return PropertyTable(parent_, std::move(props_)); }

 private:
  static Property container(std::string name, fnd::Value C::*member, PropertyKind kind) {
    Property p;
    p.name = std::move(name);
    p.kind = kind;
    p.get = [member](const fnd::Object& o) { return static_cast<const C&>(o).*member; };
    p.set = [member, kind](fnd::Object& o, const fnd::Value& v) {
      if (kind == PropertyKind::Dictionary ? !v.isDict() : !v.isArray()) return false;
      static_cast<C&>(o).*member = v;
      return true;
    };
    return p;
  }

  template <class M>
  static Property make(std::string name, M C::*member, bool readOnly) {
    Property p;
    p.name = std::move(name);
    p.readOnly = readOnly;
    p.get = [member](const fnd::Object& o) -> fnd::Value {
      const M& m = static_cast<const C&>(o).*member;
      if constexpr (std::is_same_v<M, std::optional<std::string>>) {
        return m ? fnd::Value(*m) : fnd::Value();
      } else if constexpr (std::is_same_v<M, fnd::Value>) {
        return m;
      } else if constexpr (detail::IsSharedPtr<M>::value) {
        return m ? fnd::Value(std::static_pointer_cast<fnd::Object>(m)) : fnd::Value();
      } else if constexpr (std::is_same_v<M, int16_t> || std::is_same_v<M, int32_t>) {
        return fnd::Value(static_cast<long>(m));
      } else if constexpr (std::is_same_v<M, uint64_t>) {
        // Above the signed range (the -1 preset sets every bit) the value is
        // written as its signed twin, which property lists can carry and which
        // reads back to the same bits.
        if (m > static_cast<uint64_t>(INT64_MAX)) return fnd::Value(static_cast<long>(m));
        return fnd::Value(m);
      } else {
        return fnd::Value(m);
      }
    };
    using detail::toBool, detail::toDouble, detail::toFloat, detail::toInt16, detail::toInt32, detail::toInt64,
        detail::toString, detail::toUInt64;
    if constexpr (std::is_same_v<M, bool>) {
      p.kind = PropertyKind::Bool;
    } else if constexpr (std::is_same_v<M, int16_t>) {
      p.kind = PropertyKind::Int16;
    } else if constexpr (std::is_same_v<M, int32_t>) {
      p.kind = PropertyKind::Int32;
    } else if constexpr (std::is_same_v<M, int64_t>) {
      p.kind = PropertyKind::Int64;
    } else if constexpr (std::is_same_v<M, uint64_t>) {
      p.kind = PropertyKind::UInt64;
    } else if constexpr (std::is_same_v<M, float>) {
      p.kind = PropertyKind::Float;
    } else if constexpr (std::is_same_v<M, double>) {
      p.kind = PropertyKind::Double;
    } else if constexpr (std::is_same_v<M, std::optional<std::string>>) {
      p.kind = PropertyKind::String;
    } else if constexpr (std::is_same_v<M, fnd::Value>) {
      p.kind = PropertyKind::Any;
    } else if constexpr (detail::IsSharedPtr<M>::value) {
      p.kind = PropertyKind::Item;
    } else {
      static_assert(sizeof(M) == 0, "unsupported property member type");
    }
    if (readOnly) return p;
    p.set = [member](fnd::Object& o, const fnd::Value& v) -> bool {
      M& m = static_cast<C&>(o).*member;
      if constexpr (std::is_same_v<M, bool>) {
        return toBool(v, m);
      } else if constexpr (std::is_same_v<M, int16_t>) {
        return toInt16(v, m);
      } else if constexpr (std::is_same_v<M, int32_t>) {
        return toInt32(v, m);
      } else if constexpr (std::is_same_v<M, int64_t>) {
        return toInt64(v, m);
      } else if constexpr (std::is_same_v<M, uint64_t>) {
        return toUInt64(v, m);
      } else if constexpr (std::is_same_v<M, float>) {
        return toFloat(v, m);
      } else if constexpr (std::is_same_v<M, double>) {
        return toDouble(v, m);
      } else if constexpr (std::is_same_v<M, std::optional<std::string>>) {
        return toString(v, m);
      } else if constexpr (std::is_same_v<M, fnd::Value>) {
        if (v.isNil()) return false;
        m = v;
        return true;
      } else {
        using T = typename detail::IsSharedPtr<M>::Element;
        auto obj = v.objectAs<T>();
        if (!obj) return false;
        m = std::move(obj);
        return true;
      }
    };
    return p;
  }

  const PropertyTable* parent_;
  std::vector<Property> props_;
};

}  // namespace items
