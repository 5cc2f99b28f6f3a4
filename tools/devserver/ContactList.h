// The address book a person sends: a JSON list of phone numbers, read by a
// reader of its own, and the numbers it holds as plain digits.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace devserver {

// A phone number as digits only (spaces, signs and brackets dropped, the
// country prefix 86 of an 11-digit number too); empty when it holds no usable number.
std::string phoneDigits(const std::string& text);

// Reads the JSON of an address-book part: an array of strings, or an object
// whose "contact" is one. Nothing (no value) for any other text.
std::optional<std::vector<std::string>> readContactList(const std::string& text);

}  // namespace devserver
