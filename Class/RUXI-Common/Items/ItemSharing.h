// Helpers of the items' share answers.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

#include "Platform/Foundation/Value.h"

namespace items {

// The cached reply body of the first of the URLs that the HTTP client's
// response cache holds; nil when none is cached. Nothing is downloaded.
std::optional<fnd::Bytes> cachedImageData(std::initializer_list<const std::optional<std::string>*> urls);

}  // namespace items
