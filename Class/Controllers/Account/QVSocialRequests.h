// What the outside sign-in engines share about their own requests to the
// services: such a request is never kept (no download cache, no stored
// cookies: its address and reply carry tokens and secrets) and its reply is
// read as UTF-8 unless it names another charset; and the check that a
// credential is present and not empty.
//
// Threading: any thread (the request is not yet started).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Platform/Foundation/Value.h"

class NQHTTPRequest;

namespace QVSocialRequests {

void prepareRequest(NQHTTPRequest& request);
bool hasText(const std::optional<std::string>& s);
// What a finished read of the user's information answered: its JSON object
// (an empty dictionary when the body is none), or nothing when the read was
// refused (a status other than 200, or an address without `path`).
std::optional<fnd::Value> userInfoOfReply(const NQHTTPRequest& request, std::string_view path);

}  // namespace QVSocialRequests
