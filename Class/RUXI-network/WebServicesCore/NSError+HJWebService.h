// NSError(HJWebService): the errors of the second request family, codes 800 to
// 815, each made by NSErrorTools (so the engine passes it on unchanged) with the
// name of its maker as title and a Chinese user text as detail (none for 801,
// 803 and 804). The codes mean other things in the first family.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/Foundation/Error.h"

namespace NSErrorHJWebService {

fnd::ErrorRef wsNetworkNotAvalableError();             // 800
fnd::ErrorRef wsNoLocalResultError();                  // 801
fnd::ErrorRef wsRequestTimeoutError();                 // 802
fnd::ErrorRef wsRequestDidCancelledError();            // 803
fnd::ErrorRef wsRequestParamError();                   // 804
fnd::ErrorRef wsJSONParserError();                     // 805
fnd::ErrorRef wsMetaEmptyError();                      // 806
fnd::ErrorRef wsMetaCodeError();                       // 807
fnd::ErrorRef wsResponseDataFormatError();             // 808
fnd::ErrorRef wsResponseFormatError();                 // 809
fnd::ErrorRef wsResponseEmptyError();                  // 810
fnd::ErrorRef wsHttpResponseStatusError();             // 811
fnd::ErrorRef wsHttpResponseAcceptContentTypeError();  // 812
fnd::ErrorRef wsNeedLoginError();                      // 813
fnd::ErrorRef wsUnknownError();                        // 814
fnd::ErrorRef wsNoResponseError();                     // 815

// The status and text of a reply's meta block, as the server's own error: made
// by NSErrorTools (passed on unchanged) and marked, so that a server status
// equal to one of the codes above keeps the server's meaning.
fnd::ErrorRef serverStatusError(int64_t status, const std::optional<std::string>& message);
bool isServerStatusError(const fnd::Error& error);

// The engine's 801 and 803: no alert, no failure block (803 goes to the cancel
// block). A server status is never ignored.
bool shouldIgnoreError(const fnd::Error& error);
// The engine's 801 only: a model whose first load found nothing stored loads page one.
bool shouldRetryError(const fnd::Error& error);
// The engine's 803: the load was cancelled.
bool isCancelError(const fnd::Error& error);

}  // namespace NSErrorHJWebService
