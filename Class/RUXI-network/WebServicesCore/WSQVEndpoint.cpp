/*
 * Converts endpoint inputs between C++ fields and the dynamic values requests carry, and derives
 * upload timeouts from the configured bandwidth.
 */
#include "Class/RUXI-network/WebServicesCore/WSQVEndpoint.h"

#include <cstdio>
#include <algorithm>
#include <cstdlib>

#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"

namespace wsqv {

double uploadTimeout(uint64_t bytes) {
  auto constants = WSQVUserSettings::getInstance()->constantItem();
  float bandwidth = constants ? constants->timeoutBandwidth() : 0.0f;
  // Without a positive bandwidth this is 0, so the 60-second floor applies; 6,000,000 bytes at
  // 50,000 gives 120.
  float seconds = bandwidth > 0 ? static_cast<float>(bytes) / bandwidth : 0.0f;
  return std::max(60.0, static_cast<double>(seconds));
}

fnd::Value inputValueOf(double v) {
  char text[64];
  // Six decimals are always written: 0.5 becomes "0.500000".
  std::snprintf(text, sizeof text, "%f", v);
  return fnd::Value(text);
}

fnd::Value inputValueOf(const std::optional<std::vector<std::string>>& v) {
  // Unset becomes nil, whereas an empty list stays an empty array.
  if (!v) return fnd::Value();
  fnd::Array out;
  out.reserve(v->size());
  for (const auto& text : *v) out.emplace_back(text);
  return fnd::Value(std::move(out));
}

void inputAssign(int64_t& to, const fnd::Value& v) {
  if (v.isString()) {
    // Parsing stops at the first non-digit: "12ab" gives 12, "abc" gives 0.
    to = std::strtoll(v.string().c_str(), nullptr, 10);
  } else {
    to = v.int64Value();
  }
}

void inputAssign(double& to, const fnd::Value& v) {
  if (v.isString()) {
    to = std::strtod(v.string().c_str(), nullptr);
  } else {
    to = v.doubleValue();
  }
}

void inputAssign(std::optional<std::vector<std::string>>& to, const fnd::Value& v) {
  const fnd::Array* list = v.arrayPtr();
  if (!list) {
    to.reset();
    return;
  }
  std::vector<std::string> out;
  for (const auto& element : *list) {
    // Non-string elements are dropped, so the result may be shorter, or empty yet still set.
    if (element.isString()) out.push_back(element.string());
  }
  to = std::move(out);
}

}  // namespace wsqv
