// Shared setup of the data-item suites: a private app home, a chosen screen
// scale, empty identity maps and local state, nobody signed in, and the
// recorded reply fixtures of tests/fixtures/items.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "Platform/Foundation/Value.h"
#include "tests/support/TestSupport.h"

namespace fnd {
// Readable values in assertion messages.
inline void PrintTo(const Value& v, std::ostream* os) { *os << v.description(); }
}  // namespace fnd

namespace itemstest {

// The parsed fixture reply (the whole {"meta", "response"} object).
fnd::Value loadFixture(const std::string& name);
// The fixture's "response".
fnd::Value fixtureResponse(const std::string& name);
// Parses JSON written in a test.
fnd::Value json(const std::string& text);

// Screen scale of the device facts.
void setScreenScale(double scale);
// Signs a user in as the account record does (nil signs out).
void setSignedInUser(const std::optional<std::string>& uid);

class ItemsEnvironment {
 public:
  explicit ItemsEnvironment(double scale = 2);
  ~ItemsEnvironment();
  const std::string& home() const { return home_.path(); }
  testsupport::VirtualTime& time() { return time_; }

 private:
  testsupport::VirtualTime time_;
  testsupport::TempDir home_;
};

}  // namespace itemstest
