/*
 * Turns a numeric code into an error object that carries a title, a text and the code itself. A
 * switch picks the two strings, the text then goes through the localized-string table, and one
 * factory builds the result. Text from an OAuth reply takes a separate path without the switch or
 * the lookup.
 */
#include "Class/RUXI-network/WebServicesCore/WSRequestErrors.h"

#include <optional>
#include <string>

#include "Class/RUXI-network/WebServicesCore/NSError+VeynWebService.h"
#include "Platform/Foundation/Localization.h"

namespace WSRequestErrors {

namespace {

// The Chinese text itself is what localizedString receives, so an edit here, even to the line
// break, changes the lookup.
const char* const kServerError = "服务器出错了\n请将错误反馈给我们";
const char* const kNeedRelogin = "需要重新登录";

}  // namespace

fnd::ErrorRef errorWithCode(int64_t code) {
  std::optional<std::string> title;
  std::optional<std::string> text;
  switch (code) {
    case kOAuthResponseFormatError:
      title = "OAuth Response Format Error";
      text = kNeedRelogin;
      break;
    case kOAuthRefreshError:
      title = "OAuth Refresh Error";
      text = kNeedRelogin;
      break;
    case kNetworkError:
      title = "Network Error";
      text = "当前网络不可用\n请检查网络";
      break;
    case kConnectionError:
      title = "Connection Error";
      text = "网络连接超时\n请稍后重试";
      break;
    case kRequestParamError:
      title = "Request Param Error";
      text = kServerError;
      break;
    case kJSONParserError:
      title = "JSON Parser Error";
      text = kServerError;
      break;
    case kResponseFormatError:
      title = "Response Format Error";
      text = kServerError;
      break;
    case kResponseEmptyContentError:
      title = "Response Empty Content Error";
      text = kServerError;
      break;
    case kResponseHTTPStatusError:
      title = "Response HTTP Status NOT 200 Error";
      text = kServerError;
      break;
    case kNeedLoginError:
      title = "Need Login Error";
      text = "需要登录才能使用";
      break;
    case kUnknownError:
      title = "Quvane Request Unkown Error";
      text = kServerError;
      break;
    case kBatchRequestError:
      // Not a user text: shown as it stands.
      return NSErrorVeynWebService::errorWithErroTitleDescriptionErrorCode("Batch Request Error", "Batch Request Error",
                                                                           code);
    default: break;
  }
  // A code without a case, such as 804, arrives with both strings unset: the guard skips the
  // lookup, and the error still carries the code.
  if (text) text = fnd::localizedString(*text);
  return NSErrorVeynWebService::errorWithErroTitleDescriptionErrorCode(title, text, code);
}

// The text is passed on unlocalized and may be absent; the code is then still 804.
fnd::ErrorRef errorWithOAuthText(const std::optional<std::string>& text) {
  return NSErrorVeynWebService::errorWithErroTitleDescriptionErrorCode(std::nullopt, text, kOAuthError);
}

}  // namespace WSRequestErrors
