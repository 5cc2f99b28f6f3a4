// The coded errors of the first request family, each with its developer title
// and its Chinese user text (through the localized-string table).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Foundation/Error.h"

namespace WSRequestErrors {

enum Code : int64_t {
  kOAuthResponseFormatError = 700,   // "OAuth Response Format Error"
  kOAuthRefreshError = 701,          // "OAuth Refresh Error"
  kNetworkError = 800,               // "Network Error"
  kConnectionError = 801,            // "Connection Error"
  kRequestParamError = 802,          // "Request Param Error"
  kJSONParserError = 803,            // "JSON Parser Error"
  kOAuthError = 804,                 // no title; the reply's OAuth error text
  kResponseFormatError = 805,        // "Response Format Error"
  kResponseEmptyContentError = 806,  // "Response Empty Content Error"
  kResponseHTTPStatusError = 807,    // "Response HTTP Status NOT 200 Error"
  kNeedLoginError = 808,             // "Need Login Error"
  kUnknownError = 809,               // "Quvane Request Unkown Error"
  kBatchRequestError = 900,          // "Batch Request Error"
};

// The error of a table code. 804 carries no title and no text here; callers with
// a reply use errorWithOAuthText.
fnd::ErrorRef errorWithCode(int64_t code);
fnd::ErrorRef errorWithOAuthText(const std::optional<std::string>& text);

}  // namespace WSRequestErrors
