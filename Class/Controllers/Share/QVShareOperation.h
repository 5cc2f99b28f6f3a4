// QVShareOperation: the share steps other subsystems call directly, as far as
// they are used: sharing a post to WeChat moments or a WeChat conversation
// (its title, summary and link, with a picture file when one is given), and
// copying its link.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

class QVPostItem;

namespace QVShareOperation {

// Hands the post to WeChat moments; NO when WeChat cannot take it (the user
// is told "你还没有安装微信").
bool shareItemViaWeChatMoment(const std::shared_ptr<QVPostItem>& post, const std::optional<std::string>& imagePath);
// The same to a WeChat conversation.
bool shareItemViaWeChatSession(const std::shared_ptr<QVPostItem>& post, const std::optional<std::string>& imagePath);
// Puts the post's share link on the pasteboard and shows "复制成功".
void copyLinkToPastBoardWithShareItem(const std::shared_ptr<QVPostItem>& post);

}  // namespace QVShareOperation
