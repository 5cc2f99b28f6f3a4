/*
 * Holds both ends of a post report: the sheet packs the post and a reason number into each row's
 * value, and the second function unpacks such a value into a request. The two must agree on the
 * order, post first and number second. Nothing here sends the request.
 */
#include "Class/Controllers/PostDetail/QVPostReportSheet.h"

#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVRXTActionSheet.h"
#include "Class/Controllers/RUXI-Common/QVRXTActionSheetItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"

namespace postreport {

void showReasonSheet(const std::shared_ptr<QVPostItem>& post, const fnd::ObjectRef& delegate, ui::View& view) {
  if (!post) return;
  const fnd::Value target(std::static_pointer_cast<fnd::Object>(post));
  std::vector<std::shared_ptr<QVRXTActionSheetItem>> items;
  const char* reasons[] = {"广告垃圾或色情淫秽信息", "骚扰或人身攻击", "疑似侵权内容", "激进时政、敏感内容"};
  // The number sent is the place in the array plus one, so the second reason goes out as 2.
  // Reordering the texts would change what each number means.
  for (int i = 0; i < 4; ++i)
    items.push_back(std::make_shared<QVRXTActionSheetItem>(
        reasons[i], "reportPostCont:", fnd::Value(fnd::Array{target, fnd::Value(static_cast<int64_t>(i + 1))})));
  items.push_back(QVRXTActionSheetItem::cancelActionSheetItem());
  auto sheet = QVRXTActionSheet::create("", items);
  sheet->setFwDelegate(delegate);
  sheet->showInView(view);
}

std::shared_ptr<WSQVReportPostRequestModel> reportRequestFromSheetInfo(const fnd::Value& info) {
  // The length is checked before both elements are read. A longer array is accepted and its extra
  // elements are ignored.
  if (!info.isArray() || !info.arrayPtr() || info.arrayPtr()->size() < 2) return nullptr;
  auto post = (*info.arrayPtr())[0].objectAs<QVPostItem>();
  const fnd::Value& reason = (*info.arrayPtr())[1];
  if (!post || !reason.isInteger()) return nullptr;
  auto model = std::make_shared<WSQVReportPostRequestModel>();
  model->setPostId(post->qvId());
  // The reason goes as its number in text.
  model->setType(std::to_string(reason.int64Value()));
  return model;
}

}  // namespace postreport
