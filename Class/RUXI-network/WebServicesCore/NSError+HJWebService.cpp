/*
 * Makes the second family's numbered errors and classifies them for the code that handles a failed
 * load. The fixed errors go through one helper that localizes the user text, while a status sent
 * by the server goes through serverStatusError, which adds a mark to the error. The predicates at
 * the end test code and mark together, because a server may send a number that is also in the
 * fixed table.
 */
#include "Class/RUXI-network/WebServicesCore/NSError+HJWebService.h"

#include <optional>
#include <string>

#include "Class/RUXI-network/WebServicesCore/NSError+Tools.h"
#include "Platform/Foundation/Localization.h"

namespace NSErrorHJWebService {

namespace {

constexpr const char* kServerErrorText = "服务器出错了\n请将错误反馈给我们";

// A null text leaves the detail unset instead of storing an empty string, so a reader of the
// detail can tell that there is nothing to show. The title is not localized.
fnd::ErrorRef make(int64_t code, const char* title, const char* text) {
  std::optional<std::string> detail;
  if (text) detail = fnd::localizedString(text);
  return NSErrorTools::errorWithCodeTitleDetail(code, std::string(title), detail);
}

}  // namespace

fnd::ErrorRef wsNetworkNotAvalableError() {
  return make(800, "wsNetworkNotAvalableError", "当前网络不可用\n请检查网络");
}
fnd::ErrorRef wsNoLocalResultError() { return make(801, "wsNoLocalResultError", nullptr); }
fnd::ErrorRef wsRequestTimeoutError() { return make(802, "wsRequestTimeoutError", "网络连接超时\n请稍后重试"); }
fnd::ErrorRef wsRequestDidCancelledError() { return make(803, "wsRequestDidCancelledError", nullptr); }
fnd::ErrorRef wsRequestParamError() { return make(804, "wsRequestParamError", nullptr); }
fnd::ErrorRef wsJSONParserError() { return make(805, "wsJSONParserError", kServerErrorText); }
fnd::ErrorRef wsMetaEmptyError() { return make(806, "wsMetaEmptyError", kServerErrorText); }
fnd::ErrorRef wsMetaCodeError() { return make(807, "wsMetaCodeError", kServerErrorText); }
fnd::ErrorRef wsResponseDataFormatError() { return make(808, "wsResponseDataFormatError", kServerErrorText); }
fnd::ErrorRef wsResponseFormatError() { return make(809, "wsResponseFormatError", kServerErrorText); }
fnd::ErrorRef wsResponseEmptyError() { return make(810, "wsResponseEmptyError", kServerErrorText); }
fnd::ErrorRef wsHttpResponseStatusError() { return make(811, "wsHttpResponseStatusError", kServerErrorText); }
fnd::ErrorRef wsHttpResponseAcceptContentTypeError() {
  return make(812, "wsHttpResponseAcceptContentTypeError", kServerErrorText);
}
fnd::ErrorRef wsNeedLoginError() { return make(813, "wsNeedLoginError", "需要登录才能使用"); }
fnd::ErrorRef wsUnknownError() { return make(814, "wsUnknownError", kServerErrorText); }
fnd::ErrorRef wsNoResponseError() {
  return make(815, "wsNoResponseError", "网络连接超时,cann't connect to server\n请稍后重试");
}

namespace {
constexpr const char* kServerStatusKey = "serverStatus";
}

// The status becomes the error's code unchanged, and no title is given. The mark travels in the
// nested user info, which is where isServerStatusError looks for it.
fnd::ErrorRef serverStatusError(int64_t status, const std::optional<std::string>& message) {
  return NSErrorTools::errorWithCodeTitleDetailUserInfo(status, std::nullopt, message,
                                                        fnd::Value::dict({{kServerStatusKey, true}}));
}

// Two lookups are needed because NSErrorTools stores the caller's dictionary under its own
// "userInfo" key and does not merge it. Errors from make() pass no such dictionary, so they count
// as unmarked.
bool isServerStatusError(const fnd::Error& error) { return error.userInfo()["userInfo"][kServerStatusKey].boolValue(); }

bool shouldIgnoreError(const fnd::Error& error) {
  // Clearing the bit of value 2 folds 803 onto 801, so one comparison covers both: 803 becomes 801
  // and 801 stays, while 802 becomes 800 and fails. A server status of 801 passes the comparison
  // but is turned down by its mark.
  return (error.code() & ~int64_t{2}) == 801 && !isServerStatusError(error);
}

bool shouldRetryError(const fnd::Error& error) { return error.code() == 801 && !isServerStatusError(error); }

bool isCancelError(const fnd::Error& error) { return error.code() == 803 && !isServerStatusError(error); }

}  // namespace NSErrorHJWebService
