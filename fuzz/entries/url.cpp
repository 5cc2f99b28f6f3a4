// URL parsing and relative resolution. Input: a base URL, a newline, a
// reference. A parsed URL parses again from its own text to the same parts; a
// resolved target has no dot segments, parses again to itself, and resolving
// it against the base again (as an absolute reference) gives it back.
#include "Platform/Foundation/URL.h"
#include "fuzz/FuzzSupport.h"

namespace {

void checkParts(const fnd::URL& u) {
  auto again = fnd::URL::parse(u.absoluteString());
  FUZZ_CHECK(again.has_value(), "a URL's own text parses: " + u.absoluteString());
  FUZZ_CHECK(again->scheme() == u.scheme() && again->rawPath() == u.rawPath() && again->query() == u.query() &&
                 again->fragment() == u.fragment() && again->host() == u.host() && again->port() == u.port() &&
                 again->hasQuery() == u.hasQuery() && again->hasFragment() == u.hasFragment() &&
                 again->hasAuthority() == u.hasAuthority() && again->user() == u.user() &&
                 again->password() == u.password(),
             "parts survive a second parse: " + u.absoluteString());
  // Readers of the parts answer without failing.
  (void)u.path();
  (void)u.pathExtension();
  (void)u.lastPathComponent();
  (void)u.origin();
}

bool hasDotSegment(const std::string& path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (seg == "." || seg == "..") return true;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  std::string_view input = fuzzsupport::text(data, size);
  size_t nl = input.find('\n');
  std::string_view baseText = input.substr(0, nl);
  std::string_view reference = nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1);

  auto base = fnd::URL::parse(baseText);
  if (!base) return 0;
  checkParts(*base);
  if (auto parsed = fnd::URL::parse(reference)) checkParts(*parsed);

  auto target = base->resolve(reference);
  if (!target) return 0;
  FUZZ_CHECK(!base->scheme().empty(), "only a URL with a scheme resolves references");
  checkParts(*target);
  FUZZ_CHECK(!target->scheme().empty(), "a resolved target has a scheme: " + target->absoluteString());
  // A reference without a path keeps the base's path as it is (RFC 3986 5.2.2);
  // any other target has its dot segments removed.
  auto ref = fnd::URL::parse(reference);
  if (ref && !ref->rawPath().empty())
    FUZZ_CHECK(!hasDotSegment(target->rawPath()), "dot segments are removed: " + target->absoluteString());
  if (hasDotSegment(target->rawPath())) return 0;
  auto twice = base->resolve(target->absoluteString());
  FUZZ_CHECK(twice && *twice == *target, "an absolute target resolves to itself: " + target->absoluteString() + " -> " +
                                             (twice ? twice->absoluteString() : std::string("(none)")));
  return 0;
}
