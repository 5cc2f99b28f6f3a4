// The post report sheet both post menus show: the four reasons and "取消";
// a reason reaches the screen as "reportPostCont:" with (post, reason 1-4),
// from which reportRequestFromSheetInfo builds the report request.
//
// Main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/Value.h"

class QVPostItem;
class WSQVReportPostRequestModel;
namespace ui {
class View;
}

namespace postreport {

// Shows the reasons over the view; the delegate (the screen) answers "reportPostCont:".
void showReasonSheet(const std::shared_ptr<QVPostItem>& post, const fnd::ObjectRef& delegate, ui::View& view);
// The report of the sheet's answer; nil for anything but (post, whole-number reason).
std::shared_ptr<WSQVReportPostRequestModel> reportRequestFromSheetInfo(const fnd::Value& info);

}  // namespace postreport
