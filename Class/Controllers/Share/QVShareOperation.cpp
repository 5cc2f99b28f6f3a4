#include "Class/Controllers/Share/QVShareOperation.h"

#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/UI/Pasteboard.h"

namespace {

bool shareItemViaWeChat(const std::shared_ptr<QVPostItem>& post, const std::optional<std::string>& imagePath,
                        int scene) {
  fnd::assertMainThread();
  if (!post) return false;
  kits::WeChatMessageRequest request;
  request.scene = scene;
  request.title = post->shareableTitle().value_or("");
  request.description = post->shareableSummary().value_or("");
  request.webpageUrl = post->shareableUrlString().value_or("");
  request.thumbnailPath = imagePath.value_or("");
  if (kits::WeChatKit::sendMessageRequest(request)) return true;
  UIAlertViewRUXI::postAlertWithMessage("你还没有安装微信");
  return false;
}

}  // namespace

namespace QVShareOperation {

bool shareItemViaWeChatMoment(const std::shared_ptr<QVPostItem>& post, const std::optional<std::string>& imagePath) {
  return shareItemViaWeChat(post, imagePath, kits::WeChatKit::kSceneTimeline);
}

bool shareItemViaWeChatSession(const std::shared_ptr<QVPostItem>& post, const std::optional<std::string>& imagePath) {
  return shareItemViaWeChat(post, imagePath, kits::WeChatKit::kSceneSession);
}

void copyLinkToPastBoardWithShareItem(const std::shared_ptr<QVPostItem>& post) {
  fnd::assertMainThread();
  if (!post) return;
  ui::Pasteboard::generalPasteboard().setString(post->shareableUrlString());
  UIAlertViewRUXI::postAlertWithMessage("复制成功");
}

}  // namespace QVShareOperation
