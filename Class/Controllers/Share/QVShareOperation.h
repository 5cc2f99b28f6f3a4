// QVShareOperation: carries out a share once the user picked a target. An item
// that adopts QVShareable (a post, an album, a picture) becomes the message of
// an outside service and goes to its kit: a WeChat chat or moments, a QQ chat
// or QZone, the microblog app; or its link goes onto the pasteboard.
//
// Messages are titled by the common share title of the stored templates. A
// share needs the item's picture (a given file, else the item's cached
// picture): without one the toast "图片未加载完成，请稍后" says so and nothing
// is sent. Every share is fire-and-forget; the counters go to the statistics
// centre as named counters.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/Value.h"

class QVShareable;
namespace ui {
class ViewController;
}

namespace QVShareOperation {

// WeChat scenes and QQ scenes.
constexpr int kWeChatSceneSession = 0;
constexpr int kWeChatSceneTimeline = 1;
constexpr int kQQSceneChat = 0;
constexpr int kQQSceneQZone = 1;
// The two thumbnail limits of a WeChat message: the picture is scaled to fit
// 160 x 160 when its JPEG is above 32 KB, and encoded again when its JPEG is
// longer than 32768 bytes.
constexpr double kThumbnailKilobytes = 32;
constexpr size_t kThumbnailBytes = 32768;
// The longest QQ description and microblog text, in characters.
constexpr size_t kQQDescriptionLimit = 90;
constexpr size_t kWeiboTextLimit = 140;
constexpr size_t kWeChatChatDescriptionLimit = 12;

// The WeChat thumbnail of a picture: JPEG at quality 1.0 of the picture,
// scaled to fit 160 x 160 first when its JPEG is above 32 KB; when that is
// longer than 32768 bytes, encoded once more at 0.8 * 32768 / length (single
// precision), which is used whatever its length. Nil for bytes that are no picture.
std::optional<fnd::Bytes> weChatThumbnailWithImageData(const fnd::Bytes& imageData);
// The description a WeChat message carries (nil: none is set): title and
// summary joined; moments get the whole text ("" without a title), a chat a
// text of up to 12 characters unchanged or its first 12 with "...".
std::optional<std::string> weChatDescription(const std::optional<std::string>& title,
                                             const std::optional<std::string>& summary, int scene);

// The WeChat share itself: nothing when the WeChat app is missing; the picture
// from the file at imagePath when it exists, else the item's cached picture;
// an alert "同步微信失败" when WeChat refuses. A file given and sent is deleted.
// YES when WeChat took the message.
bool shareItemWithSpecifiedImagePathViaWechatWithScence(const std::shared_ptr<QVShareable>& item,
                                                        const std::optional<std::string>& imagePath, int scene);
// Counted as "shareWechatFriendsBeginCount" / "shareWechatMomentsBeginCount", then the WeChat share.
void shareItemViaWeChatFriendsWithViewController(const std::shared_ptr<QVShareable>& item,
                                                 const std::shared_ptr<ui::ViewController>& controller);
void shareItemViaWeChatMomentWithViewController(const std::shared_ptr<QVShareable>& item,
                                                const std::shared_ptr<ui::ViewController>& controller);
// Moments, or a chat, with the picture of a file when one is given (no counter).
bool shareItemViaWeChatMoment(const std::shared_ptr<QVShareable>& item, const std::optional<std::string>& imagePath);
bool shareItemViaWeChatSession(const std::shared_ptr<QVShareable>& item, const std::optional<std::string>& imagePath);

// The QQ share itself: an alert when QQ is missing, the toast without a
// picture; a news message with the item's link, the common title, the
// description (title and summary, at most 90 characters) and the picture.
// QZone's result code is answered with its text; a chat is counted.
void shareItemWithSpecifiedImagePathViaQQWithScence(const std::shared_ptr<QVShareable>& item,
                                                    const std::optional<std::string>& imagePath, int scene);
// Counted as "shareQQFriendsBeginCount" / "shareQZoneBeginCount", then the QQ share.
void shareItemViaQQFriendsWithViewController(const std::shared_ptr<QVShareable>& item,
                                             const std::shared_ptr<ui::ViewController>& controller);
void shareItemViaQZoneWithViewController(const std::shared_ptr<QVShareable>& item,
                                         const std::shared_ptr<ui::ViewController>& controller);

// The microblog app: the common title with the link appended, at most 140
// characters, and the picture as JPEG.
void shareItemViaWeiBoWithViewController(const std::shared_ptr<QVShareable>& item,
                                         const std::shared_ptr<ui::ViewController>& controller);

// Puts the item's link on the pasteboard and shows "复制成功".
void copyLinkToPastBoardWithShareItem(const std::shared_ptr<QVShareable>& item);

// What a share sheet's target type asks (1 WeChat chat, 2 WeChat moments, 3 QQ
// chat, 4 copy link), as the sheet's delegates answer it; the microblog through
// the server (0) is not available yet and is logged.
void shareItemWithShareActivityType(const std::shared_ptr<QVShareable>& item, unsigned long type,
                                    const std::shared_ptr<ui::ViewController>& controller);

}  // namespace QVShareOperation
