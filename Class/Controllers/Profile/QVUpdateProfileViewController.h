// QVUpdateProfileViewController: the signed-in user's profile editor: the
// avatar, name and signature of the base editor, then "v1/update" with "name",
// "signature" and "avatar"; below the signature the user's profile QR code
// (the profile's web address, level L, the smallest version that holds it)
// with "保存到相册" and the share buttons. A successful update merges the
// reply into the live person of the user's id (every screen holding it shows
// the change) and the account's, stores it and pops the screen with "更新成功".
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/Controllers/Profile/QVEditUserInfoViewController.h"
#include "Class/Controllers/Share/QVShareable.h"

class QVPersonItem;
class QVTImageView;
class WSQVUpdateProfileRequestModel;

class QVUpdateProfileViewController : public QVEditUserInfoViewController, public QVShareable {
 public:
  static std::shared_ptr<QVUpdateProfileViewController> initWithPersonItem(const std::shared_ptr<QVPersonItem>& person);
  explicit QVUpdateProfileViewController(fnd::Dictionary userInfo = {});
  RUXI_CLASS(QVUpdateProfileViewController, QVEditUserInfoViewController)

  const std::shared_ptr<WSQVUpdateProfileRequestModel>& updateProfileRequestModel();
  const std::shared_ptr<ui::View>& qrContenterView() const { return qrContenterView_; }
  const std::shared_ptr<QVTImageView>& QRCodeImageView() const { return QRCodeImageView_; }

  // The text the code holds: the signed-in person's profile address.
  static std::string qrCodeText();
  // The code as a square picture D points wide (4 modules of quiet zone); nil
  // when there is nothing to encode.
  static ui::ImageRef generateQRCodeWithQrcodeImageDimension(double dimension);
  void saveQRCodeImage();
  void shareToWeChatMoment();
  void shareToWeChatFriends();

  int64_t shareableMediaType() const override { return 2; }
  std::optional<std::string> shareableTitle() const override { return std::string(); }
  std::optional<std::string> shareableSummary() const override { return std::string(); }
  std::optional<std::string> shareableAuthorName() const override { return std::string(); }
  std::optional<fnd::Bytes> shareableImageData() const override;

  void viewDidLoad() override;
  void doUpdateUserInfo() override;
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 private:
  std::shared_ptr<WSQVUpdateProfileRequestModel> updateProfileRequestModel_;
  std::shared_ptr<ui::View> qrContenterView_;
  std::shared_ptr<QVTImageView> QRCodeImageView_;
};
