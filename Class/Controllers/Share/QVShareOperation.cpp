/*
 * Carries a shareable item to WeChat, QQ, QZone, microblogs, SMS or the pasteboard; a null item
 * ends every route early. The kit routes collect picture, title and link from the item, fill a
 * message and report a missing picture in an alert. Two routes present a screen: the server one,
 * which binds the account first if needed, and SMS, whose composer reports back to the shared
 * instance. That instance also owns the request for the message templates, which word the titles
 * once they are loaded.
 */
#include "Class/Controllers/Share/QVShareOperation.h"

#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/RUXI-Common/QVAppShellServices.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/Controllers/Share/QVShareViewController.h"
#include "Class/Controllers/Share/QVShareable.h"
#include "Class/Controllers/Share/RXShareActivityViewItem.h"
#include "Class/Controllers/Share/WSQVTemplates.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Images/UIImage+size.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAppServiceRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Kits/QQApiInterface.h"
#include "Platform/Kits/TencentOAuth.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/Kits/WeiboKit.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Pasteboard.h"

namespace {

constexpr const char* kNoPictureMessage = "图片未加载完成，请稍后";
// Where a user reports a QZone failure.
constexpr const char* kFeedbackMail = "feedback@ruxi.example";

void countShare(const char* counter) { FWStat::getInstance()->addStatObjectForType(fnd::Value(counter), 14); }

// The title of WeChat, QQ and microblog messages (no caption).
std::string commonTitle(const QVShareable& item) {
  // The templates may not have arrived from the server yet; default-constructed ones then supply
  // the wording.
  auto templates = WSQVUserSettings::getInstance()->templates();
  if (!templates) templates = std::make_shared<WSQVTemplates>();
  return templates->commonShareMessageWithMediaTypeAuthorCaption(item.shareableMediaType(), item.shareableAuthorName(),
                                                                 std::nullopt);
}

// "title summary", "title", or nil without a title.
std::optional<std::string> titleAndSummary(const QVShareable& item) {
  const std::string title = item.shareableTitle().value_or("");
  if (title.empty()) return std::nullopt;
  const std::string summary = item.shareableSummary().value_or("");
  return summary.empty() ? title : title + " " + summary;
}

// The first `limit` UTF-16 units of a text, never half a character.
std::string cutText(const std::string& text, size_t limit) {
  // Both the test and the cut count UTF-16 units, in which many emoji take two, so the limit is
  // not a number of visible characters.
  return fnd::utf16Length(text) > limit ? fnd::utf16SubstringTo(text, limit) : text;
}

void showAlert(const std::string& title, const std::string& message, const std::string& button) {
  ui::AlertView::make(title, message, button)->show();
}

}  // namespace

// ---- The instance and the templates ----

const std::shared_ptr<QVShareOperation>& QVShareOperation::getInstance() {
  // Built on first use and kept to the end of the program, which the raw this captured in the
  // constructor relies on.
  static const std::shared_ptr<QVShareOperation> instance = std::make_shared<QVShareOperation>();
  return instance;
}

QVShareOperation::QVShareOperation() {
  // The request is only prepared here; loadShareTemplates starts it. The failure block is empty,
  // so the templates already in the settings stay in use.
  templatesRequestModel_ = WSQVBaseRequestModel::createWithSuccessBlockFailureBlock<WSQVTemplatesRequestModel>(
      [this] {
        if (templatesRequestModel_) WSQVUserSettings::getInstance()->setTemplates(templatesRequestModel_->templates());
      },
      [] {});
}

void QVShareOperation::loadShareTemplates() { getInstance()->templatesRequestModel()->load(); }

// ---- Through the server ----

void QVShareOperation::shareItemViaPlatformWithViewController(const std::shared_ptr<QVShareable>& item,
                                                              unsigned platform,
                                                              const std::shared_ptr<ui::ViewController>& controller) {
  fnd::assertMainThread();
  if (!item || !controller) return;
  // A bound account opens the share screen at once. Otherwise binding comes first, and its success
  // block calls this method again, so that the second pass can take this branch.
  if (WSQVUserSettings::getInstance()->connectedToPlatform(platform)) {
    auto nav =
        std::make_shared<QVRXNavigationController>(QVShareViewController::initWithShareItemPlatform(item, platform));
    controller->presentViewController(nav, true);
    return;
  }
  QVLoginManager::getInstance()->bindToPlatform(
      platform, controller,
      fnd::guard(controller,
                 [item, platform](ui::ViewController& presenter) {
                   // The binding screen is closed before the retry, since the retry presents a new
                   // screen from the same controller.
                   presenter.dismissViewController(true);
                   UIAlertViewRUXI::postAlertWithMessage("已成功绑定");
                   // Shared again only from the application's top screen (a navigation
                   // controller is not one: its user picks the target again).
                   if (QVAppShellServices::topBaseViewController().get() == &presenter)
                     shareItemViaPlatformWithViewController(
                         item, platform, std::static_pointer_cast<ui::ViewController>(presenter.shared_from_this()));
                 }),
      [] {});
}

// ---- SMS ----

void QVShareOperation::shareItemViaMessageWithViewController(const std::shared_ptr<QVShareable>& item,
                                                             const std::shared_ptr<ui::ViewController>& controller) {
  fnd::assertMainThread();
  // The item can be null here, because the provider runs the SMS target without checking it.
  if (!item || !controller) return;
  if (!ui::MessageComposeViewController::canSendText()) {
    showAlert("无法操作", "该设备还没有配置短信或iMessage", "确定");
    return;
  }
  auto composer = std::make_shared<ui::MessageComposeViewController>();
  // The shared instance serves as delegate because it outlives any single composer.
  composer->setMessageComposeDelegate(getInstance());
  // A missing summary or link counts as empty, but the space between them stays.
  composer->setBody(item->shareableSummary().value_or("") + " " + item->shareableUrlString().value_or(""));
  controller->presentViewController(composer, true);
  // Counted after the composer is presented, so devices that cannot send text are left out of this
  // counter.
  countShare("shareSMSBeginCount");
}

void QVShareOperation::messageComposeViewControllerDidFinishWithResult(ui::MessageComposeViewController& controller,
                                                                       ui::MessageComposeResult result) {
  // The composer closes whatever the result; a message that was not sent ends without a notice or
  // a count.
  controller.dismissViewController(true);
  if (result != ui::MessageComposeResult::Sent) return;
  countShare("shareSMSSuccessCount");
  UIAlertViewRUXI::postAlertWithMessage("分享成功");
}

// Makes a JPEG in at most two encodings: full quality first, then once more at a lower quality if
// that is too long. Nil means that the data could not be decoded or that resizing gave no picture.
std::optional<fnd::Bytes> QVShareOperation::weChatThumbnailWithImageData(const fnd::Bytes& imageData) {
  ui::ImageRef picture = ui::Image::fromData(imageData);
  if (!picture) return std::nullopt;
  // The pixel size is reduced before encoding, so that less has to be gained by lowering the
  // quality; smaller pictures keep their size.
  if (UIImagesize::dataSizeOfK(*picture) > kThumbnailKilobytes)
    picture = UIImageDrawing::reSize(picture, ui::Size{160, 160});
  if (!picture) return std::nullopt;
  fnd::Bytes thumbnail = picture->jpegData(1.0);
  if (thumbnail.size() > kThumbnailBytes) {
    // 0.8 * 32768 / length, in single precision.
    const float quality = 26214.4f / static_cast<float>(thumbnail.size());
    // The quality falls as the first encoding grows: a length of 65536 gives 0.4 and 131072 gives
    // 0.2.
    thumbnail = picture->jpegData(static_cast<double>(quality));
  }
  return thumbnail;
}

// Outside the chat scene the joined text is returned uncut, and without a title it is empty rather
// than nil. In a chat, no title gives nil, and the caller then leaves the request's description
// untouched.
std::optional<std::string> QVShareOperation::weChatDescription(const std::optional<std::string>& title,
                                                               const std::optional<std::string>& summary, int scene) {
  const std::string t = title.value_or("");
  const std::string s = summary.value_or("");
  const std::string text = t.empty() ? std::string() : (s.empty() ? t : t + " " + s);
  if (scene != kWeChatSceneSession) return text;
  if (t.empty()) return std::nullopt;
  if (fnd::utf16Length(text) <= kWeChatChatDescriptionLimit) return text;
  // The dots are added after the cut, so a shortened text can be three units longer than the
  // limit.
  return cutText(text, kWeChatChatDescriptionLimit) + "...";
}

// Returns true only when the send call succeeded. A null item or a missing WeChat app gives false
// without an alert, while a missing picture or a failed send shows one.
bool QVShareOperation::shareItemWithSpecifiedImagePathViaWechatWithScence(const std::shared_ptr<QVShareable>& item,
                                                                          const std::optional<std::string>& imagePath,
                                                                          int scene) {
  fnd::assertMainThread();
  if (!item || !kits::WeChatKit::isAppInstalled()) return false;
  std::optional<fnd::Bytes> picture;
  const bool fileGiven = imagePath && fnd::FileManager::fileExists(*imagePath);
  if (fileGiven) picture = fnd::FileManager::readFile(*imagePath);
  // A given file that cannot be read or is empty is not an error: the item's own picture takes its
  // place.
  if (!picture || picture->empty()) picture = item->shareableImageData();
  if (!picture || picture->empty()) {
    UIAlertViewRUXI::postAlertWithMessage(kNoPictureMessage);
    return false;
  }
  kits::WeChatMessageRequest request;
  request.scene = scene;
  request.title = commonTitle(*item);
  if (auto description = weChatDescription(item->shareableTitle(), item->shareableSummary(), scene))
    request.description = *description;
  // If no thumbnail can be made, an empty one is set and the share goes on.
  request.thumbData = weChatThumbnailWithImageData(*picture).value_or(fnd::Bytes{});
  using Kind = kits::WeChatMessageRequest::MediaKind;
  switch (item->shareableMediaType()) {
    case 0:
      // A post with sound goes out as music with its audio url. A silent one goes out as a picture
      // whose url depends on the scene: the item's own link in a chat, the image's link in the
      // timeline.
      if (!item->shareableObjectIsMute()) {
        request.mediaKind = Kind::Music;
        request.mediaUrl = item->shareableAudioUrlString().value_or("");
      } else {
        request.mediaKind = Kind::Image;
        request.mediaUrl =
            (scene == kWeChatSceneSession ? item->shareableUrlString() : item->shareableImageUrlString()).value_or("");
      }
      break;
    case 1:
      request.mediaKind = Kind::WebPage;
      request.mediaUrl = item->shareableUrlString().value_or("");
      break;
    case 2:
      request.mediaKind = Kind::Image;
      // Of the listed types this is the one that sends the picture's bytes; the others send a url
      // and use the picture just for the thumbnail.
      request.imageData = *picture;
      break;
    case 3:
      request.mediaKind = Kind::Music;
      request.mediaUrl = item->shareableUrlString().value_or("");
      break;
    default: break;
  }
  // A failed send returns before the given file is removed, so the caller can try again with the
  // same path.
  if (!kits::WeChatKit::sendMessageRequest(request)) {
    showAlert("同步微信失败", "请稍后重试", "好");
    return false;
  }
  // The file given for the share belongs to it once sent.
  if (fileGiven) fnd::FileManager::removeItem(*imagePath);
  return true;
}

bool QVShareOperation::shareItemViaWeChatMoment(const std::shared_ptr<QVShareable>& item,
                                                const std::optional<std::string>& imagePath) {
  return shareItemWithSpecifiedImagePathViaWechatWithScence(item, imagePath, kWeChatSceneTimeline);
}

bool QVShareOperation::shareItemViaWeChatSession(const std::shared_ptr<QVShareable>& item,
                                                 const std::optional<std::string>& imagePath) {
  return shareItemWithSpecifiedImagePathViaWechatWithScence(item, imagePath, kWeChatSceneSession);
}

void QVShareOperation::shareItemViaWeChatFriendsWithViewController(const std::shared_ptr<QVShareable>& item,
                                                                   const std::shared_ptr<ui::ViewController>&) {
  // Counted before any check, so attempts without WeChat or without a picture are included. The
  // result of the share is not used.
  countShare("shareWechatFriendsBeginCount");
  shareItemWithSpecifiedImagePathViaWechatWithScence(item, std::nullopt, kWeChatSceneSession);
}

void QVShareOperation::shareItemViaWeChatMomentWithViewController(const std::shared_ptr<QVShareable>& item,
                                                                  const std::shared_ptr<ui::ViewController>&) {
  countShare("shareWechatMomentsBeginCount");
  shareItemWithSpecifiedImagePathViaWechatWithScence(item, std::nullopt, kWeChatSceneTimeline);
}

// Unlike the WeChat route, this one ignores the image path: the picture comes from the item in
// every case. The scene decides between QZone and a chat, which also differ in how the outcome is
// handled.
void QVShareOperation::shareItemWithSpecifiedImagePathViaQQWithScence(const std::shared_ptr<QVShareable>& item,
                                                                      const std::optional<std::string>&, int scene) {
  fnd::assertMainThread();
  if (!item) return;
  if (!kits::TencentOAuth::iphoneQQInstalled()) {
    showAlert("该设备还没有安装QQ", "现在就去安装，与好友一起互动吧", "好");
    return;
  }
  auto picture = item->shareableImageData();
  if (!picture || picture->empty()) {
    UIAlertViewRUXI::postAlertWithMessage(kNoPictureMessage);
    return;
  }
  kits::QQApiNewsObject news;
  news.url = item->shareableUrlString().value_or("");
  news.title = commonTitle(*item);
  // Without a title titleAndSummary gives nil, so the description is empty even if the item has a
  // summary.
  news.description = cutText(titleAndSummary(*item).value_or(""), kQQDescriptionLimit);
  news.previewImageData = *picture;
  // A chat share is counted as soon as the request is handed over, while QZone is counted only for
  // result 0.
  if (scene != kQQSceneQZone) {
    kits::QQApiInterface::sendReq(news);
    countShare("shareQQFriendsSuccessCount");
    return;
  }
  switch (kits::QQApiInterface::SendReqToQZone(news)) {
    case 0: countShare("shareQZoneSuccessCount"); break;
    case 1: UIAlertViewRUXI::postAlertWithMessage("该设备未安装QQ客户端\n或该QQ版本暂不支持\n无法分享"); break;
    case 6: showAlert("Error", "App未注册", "取消"); break;
    case -1: UIAlertViewRUXI::postAlertWithMessage(std::string("分享失败，请联系") + kFeedbackMail); break;
    // Results 2 to 5 share one message asking the user to send in the error; a result that is not
    // listed passes silently.
    case 2:
    case 3:
    case 4:
    case 5: UIAlertViewRUXI::postAlertWithMessage(std::string("分享失败，请将错误信息发送到") + kFeedbackMail); break;
    default: break;
  }
}

void QVShareOperation::shareItemViaQQFriendsWithViewController(const std::shared_ptr<QVShareable>& item,
                                                               const std::shared_ptr<ui::ViewController>&) {
  // As with WeChat, this counts presses: the checks for the app and the picture come later.
  countShare("shareQQFriendsBeginCount");
  shareItemWithSpecifiedImagePathViaQQWithScence(item, std::nullopt, kQQSceneChat);
}

void QVShareOperation::shareItemViaQZoneWithViewController(const std::shared_ptr<QVShareable>& item,
                                                           const std::shared_ptr<ui::ViewController>&) {
  countShare("shareQZoneBeginCount");
  shareItemWithSpecifiedImagePathViaQQWithScence(item, std::nullopt, kQQSceneQZone);
}

void QVShareOperation::shareItemViaWeiBoWithViewController(const std::shared_ptr<QVShareable>& item,
                                                           const std::shared_ptr<ui::ViewController>&) {
  fnd::assertMainThread();
  if (!item) return;
  auto picture = item->shareableImageData();
  // Decoding doubles as the check for a usable picture: absent and undecodable data lead to the
  // same alert. The decoded image is then encoded again, so the message carries a JPEG whatever
  // the source format was.
  ui::ImageRef image = picture ? ui::Image::fromData(*picture) : nullptr;
  if (!image) {
    UIAlertViewRUXI::postAlertWithMessage(kNoPictureMessage);
    return;
  }
  kits::WeiboMessage message;
  // Title and link are joined first and cut together, so the limit covers both.
  message.text = cutText(commonTitle(*item) + item->shareableUrlString().value_or(""), kWeiboTextLimit);
  message.imageData = image->jpegData(1.0);
  kits::WeiboKit::shared().sendMessageRequest(message);
}

void QVShareOperation::copyLinkToPastBoardWithShareItem(const std::shared_ptr<QVShareable>& item) {
  fnd::assertMainThread();
  // The provider's link target runs without its item check, so null has to be caught here; nothing
  // is copied and no message appears.
  if (!item) return;
  ui::Pasteboard::generalPasteboard().setString(item->shareableUrlString());
  UIAlertViewRUXI::postAlertWithMessage("复制成功");
}

void QVShareOperation::shareItemWithShareActivityType(const std::shared_ptr<QVShareable>& item, unsigned long type,
                                                      const std::shared_ptr<ui::ViewController>& controller) {
  switch (type) {
    // Weibo takes the server route with code 2, not shareItemViaWeiBoWithViewController. It is the
    // one choice here that needs the controller; the WeChat and QQ methods ignore theirs.
    case RXShareActivityViewItem::kShareWeibo: shareItemViaPlatformWithViewController(item, 2, controller); break;
    case RXShareActivityViewItem::kShareWeChatFriends:
      shareItemViaWeChatFriendsWithViewController(item, controller);
      break;
    case RXShareActivityViewItem::kShareWeChatMoment:
      shareItemViaWeChatMomentWithViewController(item, controller);
      break;
    case RXShareActivityViewItem::kShareQQFriends: shareItemViaQQFriendsWithViewController(item, controller); break;
    case RXShareActivityViewItem::kShareCopyLink: copyLinkToPastBoardWithShareItem(item); break;
    // An unknown type does nothing, without an alert.
    default: break;
  }
}

RUXI_RESET_HOOK(QVShareOperation, 0) {
  // getInstance creates the instance if nothing has used it yet, in which case the model is
  // cancelled without ever having been loaded.
  if (auto model = QVShareOperation::getInstance()->templatesRequestModel()) model->clearDelegateAndCancel();
}
