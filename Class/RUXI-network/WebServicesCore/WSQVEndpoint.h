// WSQVEndpoint: an endpoint of the product API described as data, so that a
// first-family request model is a short declaration. The base
// (WSQVBaseRequestModel) applies the description when the model is made and
// again after every initialiser form, so an initialiser can never leave a model
// with its base's settings. It also does what the inputs declare:
//
//   - a required input that is nil fails the load with 802 before anything is
//     sent;
//   - a query input is written into the URL parameters, a form input into the
//     form body (POST only), each when it is set; an array value gives one pair
//     per element, in order;
//   - "response" is checked against the declared shape once (805 otherwise)
//     and handed to the model's readResponse().
//
// A model declares itself with WSQV_MODEL in its class body and WSQV_ENDPOINT
// in its source file, its inputs with WSQV_STRING and friends (a property with
// a getter and a setter), and names them in the description with WSQV_IN:
//
//   class WSQVPostInfoRequestModel : public WSQVBaseRequestModel {
//     WSQV_MODEL(WSQVPostInfoRequestModel, WSQVBaseRequestModel)
//     WSQV_STRING(postId, setPostId)
//     ...
//   WSQV_ENDPOINT(WSQVPostInfoRequestModel, {.path = "v2/post", .flags = wsqv::kNoLogin | wsqv::kSilent,
//                 .response = wsqv::Shape::Dictionary, .inputs = {WSQV_IN(postId, "post", wsqv::kQuery | wsqv::kRequired)}})
//
// Inputs are readable and writable by key (valueForInput / setInputValue), so a
// model can be filled from outside data (the developer tester, the tests).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "Platform/Foundation/Value.h"

class WSQVBaseRequestModel;

namespace wsqv {

// Settings of a description that differ from the root's defaults.
enum Flag : uint32_t {
  kNoLogin = 1u << 0,                       // needLogin NO
  kSilent = 1u << 1,                        // displayErrorInfo NO
  kForbidIfNotLogin = 1u << 2,              // forbidLoadIfNotLogin YES: no token, no load, no callback
  kMain = 1u << 3,                          // mainRequestForCurrentVC YES
  kCustomHandle = 1u << 4,                  // the list screen leaves row building to the screen
  kSignedInUser = 1u << 5,                  // query "ruxi" = the signed-in user's id, when signed in
  kForbidIfNotLoginUnlessBlocks = 1u << 6,  // kForbidIfNotLogin for a model not made with blocks
};

// What "response" must be before readResponse() sees it; anything else is 805.
enum class Shape : uint8_t { Any, Dictionary, Number };

// An input with neither kQuery nor kForm is declared (checked when required,
// readable and writable by key) and written by the model itself.
enum InputFlag : uint8_t {
  kQuery = 1u << 0,
  kForm = 1u << 1,
  kRequired = 1u << 2,
};

struct Input {
  const char* key = nullptr;
  uint8_t flags = 0;
  const char* property = nullptr;
  // nil when the input is not set (the key is then left out).
  fnd::Value (*get)(const WSQVBaseRequestModel&) = nullptr;
  void (*set)(WSQVBaseRequestModel&, const fnd::Value&) = nullptr;
};

struct Endpoint {
  const char* path = nullptr;  // nullptr: a base that leaves it to its leaves
  const char* method = "GET";
  int64_t count = 0;
  const char* listKeyword = nullptr;
  uint32_t flags = 0;
  Shape response = Shape::Any;
  double timeout = 0;
  std::vector<Input> inputs = {};
  std::vector<std::string> listKeywords = {};
  // The path of a model made with blocks (initWithSuccessBlockFailureBlock),
  // when that differs from `path`. A model whose only path is this one has no
  // path when made without blocks, and fails with 802 instead of asking the
  // API's root.
  const char* blockPath = nullptr;
};

// ---- Input values: a property's value as text (or an array of texts), nil when unset ----
inline fnd::Value inputValueOf(const std::optional<std::string>& v) { return v ? fnd::Value(*v) : fnd::Value(); }
// A Boolean input is sent as "true" and left out when NO.
inline fnd::Value inputValueOf(bool v) { return v ? fnd::Value("true") : fnd::Value(); }
inline fnd::Value inputValueOf(int64_t v) { return fnd::Value(std::to_string(v)); }
fnd::Value inputValueOf(double v);  // "%f"
fnd::Value inputValueOf(const std::optional<std::vector<std::string>>& v);

inline void inputAssign(std::optional<std::string>& to, const fnd::Value& v) {
  if (v.isString()) {
    to = v.string();
  } else if (v.isNumber()) {
    to = v.description();
  } else {
    to.reset();
  }
}
inline void inputAssign(bool& to, const fnd::Value& v) { to = v.boolValue(); }
void inputAssign(int64_t& to, const fnd::Value& v);
void inputAssign(double& to, const fnd::Value& v);
void inputAssign(std::optional<std::vector<std::string>>& to, const fnd::Value& v);

// Time-out of a first-family upload of that many bytes: the size over the
// server constant timeoutBandwidth (bytes a second, single precision), at least 60 s.
double uploadTimeout(uint64_t bytes);

template <class C, class T>
C inputClassOf(T C::*);

template <auto Member>
Input input(const char* key, uint8_t flags, const char* property) {
  using C = decltype(inputClassOf(Member));
  return Input{key, flags, property,
               [](const WSQVBaseRequestModel& m) { return inputValueOf(static_cast<const C&>(m).*Member); },
               [](WSQVBaseRequestModel& m, const fnd::Value& v) { inputAssign(static_cast<C&>(m).*Member, v); }};
}

template <class C, class R, class A>
C inputSetterClassOf(R (C::*)(A));

// An input whose writes go through the model's setter (a setter with side
// effects: a target that clears another, a path chosen by the input).
template <auto Member, auto Setter>
Input inputWithSetter(const char* key, uint8_t flags, const char* property) {
  using C = decltype(inputClassOf(Member));
  using S = decltype(inputSetterClassOf(Setter));
  return Input{key, flags, property,
               [](const WSQVBaseRequestModel& m) { return inputValueOf(static_cast<const C&>(m).*Member); },
               [](WSQVBaseRequestModel& m, const fnd::Value& v) {
                 std::remove_cvref_t<decltype(static_cast<C&>(m).*Member)> value{};
                 inputAssign(value, v);
                 (static_cast<S&>(m).*Setter)(std::move(value));
               }};
}

}  // namespace wsqv

// ---- Declaration helpers ----

// In the class body of a model: the class's registry entry, its description and
// its constructors (the second one for leaves of a family base).
#define WSQV_MODEL(Name, Super)                                      \
  RUXI_CLASS(Name, Super)                                            \
  using Self = Name;                                                 \
  Name();                                                            \
  explicit Name(const wsqv::Endpoint& endpoint) : Super(endpoint) {} \
  static const wsqv::Endpoint& endpointDescription();

// In the model's source file: the description and the constructor that applies it.
#define WSQV_ENDPOINT(Name, ...)                           \
  const wsqv::Endpoint& Name::endpointDescription() {      \
    static const wsqv::Endpoint description = __VA_ARGS__; \
    return description;                                    \
  }                                                        \
  Name::Name() : Name(endpointDescription()) {}

// An input of the description: the property, the key it is sent under, flags.
#define WSQV_IN(property, key, flags) wsqv::input<&Self::property##_>(key, flags, #property)
// The same, written through the setter.
#define WSQV_IN_SET(property, setter, key, flags) \
  wsqv::inputWithSetter<&Self::property##_, &Self::setter>(key, flags, #property)

// Properties: getter, setter and the protected member `name_` (leaves of a
// family base name their base's inputs too). The class body goes on public.
#define WSQV_PROPERTY(Type, name, setter, init)   \
 public:                                          \
  const Type& name() const { return name##_; }    \
  void setter(Type v) { name##_ = std::move(v); } \
                                                  \
 protected:                                       \
  Type name##_ init;                              \
                                                  \
 public:
#define WSQV_STRING(name, setter) WSQV_PROPERTY(std::optional<std::string>, name, setter, )
#define WSQV_BOOL(name, setter) WSQV_PROPERTY(bool, name, setter, = false)
#define WSQV_INT(name, setter) WSQV_PROPERTY(int64_t, name, setter, = 0)
#define WSQV_DOUBLE(name, setter) WSQV_PROPERTY(double, name, setter, = 0)
#define WSQV_STRINGS(name, setter) WSQV_PROPERTY(std::optional<std::vector<std::string>>, name, setter, )
