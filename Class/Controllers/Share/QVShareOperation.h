// QVShareOperation: carries out a share once the user picked a target. An item
// that adopts QVShareable (a post, an album, a picture) becomes the message of
// an outside service and goes to its kit: a WeChat chat or moments, a QQ chat
// or QZone, the microblog app; or a text message in the SMS composer; or its
// link goes onto the pasteboard; or, for the microblog service, QQ microblog
// and QZone through the server's share proxy, the share compose screen, the
// account being bound to the network first when it is not.
//
// The one instance (getInstance) owns the request of the server's text
// templates (loadShareTemplates stores what it fetches in the user settings)
// and hears the end of the SMS composers it opens.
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

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/MessageComposeViewController.h"

class QVShareable;
class WSQVTemplatesRequestModel;
namespace ui {
class ViewController;
}

class QVShareOperation : public fnd::Object, public ui::MessageComposeViewControllerDelegate {
 public:
  RUXI_CLASS(QVShareOperation, fnd::Object)

  // WeChat scenes and QQ scenes.
  static constexpr int kWeChatSceneSession = 0;
  static constexpr int kWeChatSceneTimeline = 1;
  static constexpr int kQQSceneChat = 0;
  static constexpr int kQQSceneQZone = 1;
  // The two thumbnail limits of a WeChat message: the picture is scaled to fit
  // 160 x 160 when its JPEG is above 32 KB, and encoded again when its JPEG is
  // longer than 32768 bytes.
  static constexpr double kThumbnailKilobytes = 32;
  static constexpr size_t kThumbnailBytes = 32768;
  // The longest QQ description and microblog text, in characters.
  static constexpr size_t kQQDescriptionLimit = 90;
  static constexpr size_t kWeiboTextLimit = 140;
  static constexpr size_t kWeChatChatDescriptionLimit = 12;

  // The one instance; made with its template request.
  static const std::shared_ptr<QVShareOperation>& getInstance();
  QVShareOperation();
  const std::shared_ptr<WSQVTemplatesRequestModel>& templatesRequestModel() const { return templatesRequestModel_; }
  // Fetches the server's text templates; a reply is stored in the user
  // settings (in force from the next launch), a failure changes nothing.
  static void loadShareTemplates();

  // Through the server's share proxy (2 microblog, 8 QQ microblog, 16 QZone):
  // the compose screen presented by the controller in a navigation stack of
  // its own when the account is bound to the network; otherwise the binding
  // first, "已成功绑定" after it, and the share again when the controller is
  // the application's top screen.
  static void shareItemViaPlatformWithViewController(const std::shared_ptr<QVShareable>& item, unsigned platform,
                                                     const std::shared_ptr<ui::ViewController>& controller);
  // The SMS composer with "<summary> <link>", presented by the controller
  // (counted "shareSMSBeginCount"); the alert "无法操作" on a device that cannot
  // send text messages. A sent message counts "shareSMSSuccessCount" and
  // toasts "分享成功".
  static void shareItemViaMessageWithViewController(const std::shared_ptr<QVShareable>& item,
                                                    const std::shared_ptr<ui::ViewController>& controller);
  void messageComposeViewControllerDidFinishWithResult(ui::MessageComposeViewController& controller,
                                                       ui::MessageComposeResult result) override;

  // The WeChat thumbnail of a picture: JPEG at quality 1.0 of the picture,
  // scaled to fit 160 x 160 first when its JPEG is above 32 KB; when that is
  // longer than 32768 bytes, encoded once more at 0.8 * 32768 / length (single
  // precision), which is used whatever its length. Nil for bytes that are no picture.
  static std::optional<fnd::Bytes> weChatThumbnailWithImageData(const fnd::Bytes& imageData);
  // The description a WeChat message carries (nil: none is set): title and
  // summary joined; moments get the whole text ("" without a title), a chat a
  // text of up to 12 characters unchanged or its first 12 with "...".
  static std::optional<std::string> weChatDescription(const std::optional<std::string>& title,
                                                      const std::optional<std::string>& summary, int scene);

  // The WeChat share itself: nothing when the WeChat app is missing; the picture
  // from the file at imagePath when it exists, else the item's cached picture;
  // an alert "同步微信失败" when WeChat refuses. A file given and sent is deleted.
  // YES when WeChat took the message.
  static bool shareItemWithSpecifiedImagePathViaWechatWithScence(const std::shared_ptr<QVShareable>& item,
                                                                 const std::optional<std::string>& imagePath,
                                                                 int scene);
  // Counted as "shareWechatFriendsBeginCount" / "shareWechatMomentsBeginCount", then the WeChat share.
  static void shareItemViaWeChatFriendsWithViewController(const std::shared_ptr<QVShareable>& item,
                                                          const std::shared_ptr<ui::ViewController>& controller);
  static void shareItemViaWeChatMomentWithViewController(const std::shared_ptr<QVShareable>& item,
                                                         const std::shared_ptr<ui::ViewController>& controller);
  // Moments, or a chat, with the picture of a file when one is given (no counter).
  static bool shareItemViaWeChatMoment(const std::shared_ptr<QVShareable>& item,
                                       const std::optional<std::string>& imagePath);
  static bool shareItemViaWeChatSession(const std::shared_ptr<QVShareable>& item,
                                        const std::optional<std::string>& imagePath);

  // The QQ share itself: an alert when QQ is missing, the toast without a
  // picture; a news message with the item's link, the common title, the
  // description (title and summary, at most 90 characters) and the picture.
  // QZone's result code is answered with its text; a chat is counted.
  static void shareItemWithSpecifiedImagePathViaQQWithScence(const std::shared_ptr<QVShareable>& item,
                                                             const std::optional<std::string>& imagePath, int scene);
  // Counted as "shareQQFriendsBeginCount" / "shareQZoneBeginCount", then the QQ share.
  static void shareItemViaQQFriendsWithViewController(const std::shared_ptr<QVShareable>& item,
                                                      const std::shared_ptr<ui::ViewController>& controller);
  static void shareItemViaQZoneWithViewController(const std::shared_ptr<QVShareable>& item,
                                                  const std::shared_ptr<ui::ViewController>& controller);

  // The microblog app: the common title with the link appended, at most 140
  // characters, and the picture as JPEG.
  static void shareItemViaWeiBoWithViewController(const std::shared_ptr<QVShareable>& item,
                                                  const std::shared_ptr<ui::ViewController>& controller);

  // Puts the item's link on the pasteboard and shows "复制成功".
  static void copyLinkToPastBoardWithShareItem(const std::shared_ptr<QVShareable>& item);

  // What a share sheet's target type asks, as the sheet's delegates answer it:
  // 0 the microblog service through the server, 1 WeChat chat, 2 WeChat moments,
  // 3 QQ chat, 4 copy link.
  static void shareItemWithShareActivityType(const std::shared_ptr<QVShareable>& item, unsigned long type,
                                             const std::shared_ptr<ui::ViewController>& controller);

 private:
  std::shared_ptr<WSQVTemplatesRequestModel> templatesRequestModel_;
};
