/*
 * Extends the base profile editor with a QR code panel and the request that saves the edits.
 * viewDidLoad hangs the panel under the signature field, and its buttons save the code or share
 * it. Saving and sharing each draw a fresh 320-pixel code instead of reusing the smaller one on
 * screen. doUpdateUserInfo sends the fields through one lazily made request model, whose reply
 * comes back to the two webServiceCaller methods; these act only on that model and then pass every
 * call on to the base class.
 */
#include "Class/Controllers/Profile/QVUpdateProfileViewController.h"

#include <qrencode.h>

#include <cmath>
#include <vector>

#include "Class/Controllers/Publish/QVTPublishTextView.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/Controllers/Share/QVShareOperation.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Services/PhotoLibrary.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/TextField.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

std::shared_ptr<QVUpdateProfileViewController> QVUpdateProfileViewController::initWithPersonItem(
    const std::shared_ptr<QVPersonItem>& person) {
  // Only values the person has are set, so a missing name, avatar or signature is an absent key,
  // not an empty string. A null person gives an empty dictionary.
  fnd::Dictionary info;
  if (person && person->name()) info.set("name", fnd::Value(*person->name()));
  if (person && person->avatarUrlL()) info.set("avatar_url", fnd::Value(*person->avatarUrlL()));
  if (person && person->signature()) info.set("signature", fnd::Value(*person->signature()));
  auto screen = std::make_shared<QVUpdateProfileViewController>(std::move(info));
  screen->navigationItem()->setLeftBarButtonItem(nullptr);
  return screen;
}

QVUpdateProfileViewController::QVUpdateProfileViewController(fnd::Dictionary userInfo)
    : QVEditUserInfoViewController(std::move(userInfo)) {}

// Made on first use because shared_from_this needs the screen to be owned by a shared_ptr already,
// which is not so inside the constructor. Later calls return the same model, which lets the
// callbacks recognize it by pointer.
const std::shared_ptr<WSQVUpdateProfileRequestModel>& QVUpdateProfileViewController::updateProfileRequestModel() {
  if (!updateProfileRequestModel_) {
    updateProfileRequestModel_ = std::make_shared<WSQVUpdateProfileRequestModel>();
    updateProfileRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
  }
  return updateProfileRequestModel_;
}

// ---- The QR code ------------------------------------------------------------------------------------------

std::string QVUpdateProfileViewController::qrCodeText() {
  // Without a signed-in uid the text is empty, and the generator below then returns no image.
  auto uid = WSQVAccountItem::getInstance()->uid();
  return uid ? NSStringRUXI::stringWithRXUserId(*uid) : std::string();
}

// Each pixel is mapped back to the module under it, so the picture is exactly the asked size even
// when modules do not divide it evenly. With 130 pixels and 25 modules a cell is 130 / 33, about
// 3.94 pixels: x = 15 falls in cell 3, still quiet zone, and x = 16 in cell 4, which is module 0.
ui::ImageRef QVUpdateProfileViewController::generateQRCodeWithQrcodeImageDimension(double dimension) {
  const std::string text = qrCodeText();
  const int side = static_cast<int>(std::floor(dimension));
  if (text.empty() || side <= 0) return nullptr;
  // Version 0 leaves the choice of symbol size to libqrencode, so the module count is known only
  // from the result.
  QRcode* code = QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_L);
  if (!code) return nullptr;
  const int modules = code->width;
  const int quiet = 4;
  const double cell = static_cast<double>(side) / (modules + 2 * quiet);
  // Every byte starts at 255, opaque white. The loop only has to blacken dark modules, and the
  // quiet zone needs no drawing.
  std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4, 255);
  for (int y = 0; y < side; ++y) {
    const int my = static_cast<int>(std::floor(y / cell)) - quiet;
    for (int x = 0; x < side; ++x) {
      const int mx = static_cast<int>(std::floor(x / cell)) - quiet;
      // Skips the quiet zone on all four sides, which also keeps the index into code->data within
      // the symbol.
      if (mx < 0 || my < 0 || mx >= modules || my >= modules) continue;
      // The lowest bit of a libqrencode module byte tells dark from light; the other bits describe
      // the module's role and must be masked off.
      if (!(code->data[my * modules + mx] & 1)) continue;
      uint8_t* p = &rgba[(static_cast<size_t>(y) * side + x) * 4];
      p[0] = p[1] = p[2] = 0;
    }
  }
  // The symbol belongs to the caller and is released only after the last read of its data.
  QRcode_free(code);
  return ui::Image::fromRGBA(side, side, rgba.data());
}

std::optional<fnd::Bytes> QVUpdateProfileViewController::shareableImageData() const {
  auto image = generateQRCodeWithQrcodeImageDimension(320);
  if (!image) return std::nullopt;
  return image->jpegData(1.0);
}

void QVUpdateProfileViewController::saveQRCodeImage() {
  auto image = generateQRCodeWithQrcodeImageDimension(320);
  svc::PhotoLibrary library;
  // A missing image skips the library write and ends in the failure message, the same as a failed
  // write.
  const bool saved = image && library.writeImageDataToSavedPhotosAlbum(image->pngData(), "PNG").has_value();
  UIAlertViewRUXI::postAlertWithMessage(saved ? "已保存至系统相册" : "保存至系统相册失败");
}

// The shared message is the picture of the code (shareableImageData).
void QVUpdateProfileViewController::shareToWeChatMoment() {
  // The screen goes in twice because it is both the QVShareable item and the view controller.
  auto self = std::static_pointer_cast<QVUpdateProfileViewController>(shared_from_this());
  QVShareOperation::shareItemViaWeChatMomentWithViewController(self, self);
}

void QVUpdateProfileViewController::shareToWeChatFriends() {
  auto self = std::static_pointer_cast<QVUpdateProfileViewController>(shared_from_this());
  QVShareOperation::shareItemViaWeChatFriendsWithViewController(self, self);
}

// ---- Layout -------------------------------------------------------------------------------------------------

void QVUpdateProfileViewController::viewDidLoad() {
  // The base class must load first: the signature field and the panel view used below come from
  // it.
  QVEditUserInfoViewController::viewDidLoad();
  // Screens shorter than 568 points get a 150-point panel with an 80-point code instead of 200 and
  // 130.
  const bool tall = UIDeviceTools::screenHeight() >= 568;
  const double width = view()->bounds().width();
  const double height = tall ? 200 : 150;
  qrContenterView_ = std::make_shared<ui::View>(ui::Rect{0, UIViewTools::bottom(*signatureTextView()), width, height});
  const double q = tall ? 130 : 80;
  QRCodeImageView_ = std::make_shared<QVTImageView>(ui::Rect{(width - q) / 2, 10, q, q}, false);
  QRCodeImageView_->setImage(generateQRCodeWithQrcodeImageDimension(q));
  qrContenterView_->addSubview(QRCodeImageView_);

  auto label = std::make_shared<ui::Label>(ui::Rect{10, 0, 45, 33});
  label->setText("分享到:");
  label->setTextAlignment(ui::TextAlignment::Left);
  label->setFont(ui::Font::systemFont(13));
  label->setTextColor(ui::Color::blackColor());
  UIViewTools::setBottom(*label, height - 10);
  qrContenterView_->addSubview(label);

  // The label ends at 55, so the first share button starts at 67 and the second at 67 + 33 + 12 =
  // 112.
  double left = UIViewTools::right(*label) + 12;
  struct ShareButton {
    const char* image;
    void (QVUpdateProfileViewController::*action)();
  };
  for (const ShareButton& share :
       {ShareButton{"publish_share_weixin_timeline", &QVUpdateProfileViewController::shareToWeChatMoment},
        ShareButton{"publish_share_weixin_friend", &QVUpdateProfileViewController::shareToWeChatFriends}}) {
    auto button = std::make_shared<ui::Button>(ui::Rect{left, 0, 33, 33});
    button->setImage(ui::Image::imageNamed(share.image), ui::ControlState::Normal);
    // Negative insets widen the touch area beyond the 33-point picture, to 53 points a side.
    button->setHitTestEdgeInsets({-10, -10, -10, -10});
    UIViewTools::setBottom(*button, height - 10);
    // Copied out because share refers to an element of a temporary list that is gone once the loop
    // ends, while the handler runs much later.
    auto action = share.action;
    button->addTarget(
        nullptr, share.image,
        fnd::guard(this, [action](QVUpdateProfileViewController& self, const fnd::ObjectRef&) { (self.*action)(); }),
        ui::ControlEvent::TouchUpInside);
    qrContenterView_->addSubview(button);
    left = UIViewTools::right(*button) + 12;
  }

  auto save = std::make_shared<ui::Button>(ui::Rect{0, 0, 80, 30});
  save->setTitle("保存到相册", ui::ControlState::Normal);
  save->titleLabel()->setFont(ui::Font::systemFont(15));
  save->setTitleColor(ui::Color::blackColor(), ui::ControlState::Normal);
  UIViewTools::setRight(*save, width - 20);
  // Read after the label has its final bottom, so the button lines up with the share row.
  UIViewTools::setMiddleY(*save, label->center().y);
  save->addTarget(
      nullptr, "saveQRCodeImage",
      fnd::guard(this, [](QVUpdateProfileViewController& self, const fnd::ObjectRef&) { self.saveQRCodeImage(); }),
      ui::ControlEvent::TouchUpInside);
  qrContenterView_->addSubview(save);
  panelView()->addSubview(qrContenterView_);
}

// ---- The update -------------------------------------------------------------------------------------------------

void QVUpdateProfileViewController::doUpdateUserInfo() {
  QVEditUserInfoViewController::doUpdateUserInfo();
  ui::ProgressHUD::show();
  auto& model = updateProfileRequestModel();
  model->setName(nameTextField()->text());
  model->setSignature(signatureTextView()->text());
  // Without an uploaded avatar's id the model's avatar id is left untouched.
  if (avatarResponseId()) model->setAvatarId(avatarResponseId());
  model->loadWithIsLoadingMore(false);
  setReadyToUpdateUserInfo(false);
}

void QVUpdateProfileViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                  const fnd::Value& results) {
  // Compares with the field, not the accessor, which would create a model just for the comparison.
  if (caller && caller == updateProfileRequestModel_) {
    auto account = WSQVAccountItem::getInstance();
    if (auto person = updateProfileRequestModel_->personItem()) {
      // The reply's values go into the live person of the id (the identity
      // map's, which the screen below shows and opens this editor with) and
      // into the account's, rather than a new person swapped into the
      // account: the profile kept showing the old values, and an editor
      // opened from it again wrote them back.
      const auto id = person->qvId() ? person->qvId() : account->uid();
      auto live = QVPersonItemFactory::getInstance()->personItemWithPersonId(id);
      // With no live person to merge into, the reply's own person takes that role and the copy
      // below is skipped.
      if (!live) live = person;
      if (live != person) live->copyValuesFromItem(*person);
      auto mine = account->myselfPersonItem();
      // The account can hold a separate object for the same id, which needs its own copy of the
      // values. One that is missing or has another id is replaced by the live person instead.
      if (mine && mine != live && mine->qvId() == live->qvId()) mine->copyValuesFromItem(*person);
      if (!mine || mine->qvId() != live->qvId()) account->setMyselfPersonItem(live);
      // Runs after the merge so that the stored record has the new values.
      account->updateMyselfInfo2DB();
    }
    ui::ProgressHUD::dismiss();
    // Also reached when the reply carries no person: the merge is skipped, but the update still
    // counts as done.
    UIAlertViewRUXI::postAlertWithMessage("更新成功");
    setDoneEnabled(true);
    setUpdatingUserInfo(false);
    if (auto nav = navigationController()) nav->popViewController(true);
  }
  QVEditUserInfoViewController::webServiceCallerDidGetResults(caller, results);
}

void QVUpdateProfileViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  // The screen stays open on failure with its Done button enabled again, so the typed values are
  // kept for another try.
  if (caller && caller == updateProfileRequestModel_) {
    UIAlertViewRUXI::postAlertWithMessage("更新失败");
    setDoneEnabled(true);
    setUpdatingUserInfo(false);
  }
  QVEditUserInfoViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
}
