#include "Class/Controllers/Account/QVLoginManager.h"

#include "Class/App/QVDataHelper.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAccountRequestModels.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"

std::shared_ptr<QVLoginManager> QVLoginManager::getInstance() {
  static const auto instance = std::make_shared<QVLoginManager>();
  return instance;
}

bool QVLoginManager::isLoggedIn() const {
  auto account = WSQVAccountItem::getInstance();
  return account->accessToken().has_value() && account->uid().has_value();
}

void QVLoginManager::logout(const std::optional<std::string>& message) {
  auto settings = WSQVUserSettings::getInstance();
  auto account = WSQVAccountItem::getInstance();
  settings->setRecommendPersonIntroShown(false);
  // The phone number and code belong to the user signing out: cleared while the
  // per-user keys still name that user.
  settings->setMobileNumber(std::nullopt);
  settings->setMobileVerifyCode(std::nullopt);
  settings->setUserSource(0);
  QVDataHelper::getInstance()->clearMessage();
  account->reset();
  settings->setShouldShowTabUpdateBadge(false);
  if (!message) {
    // A sign-out by choice tells the server; its reply is not read.
    logoutRequestModel_ = std::make_shared<WSQVLogoutRequestModel>();
    logoutRequestModel_->load();
  }
  fnd::NotificationCenter::defaultCenter().post(kQVRUXIDidLogoutNotification);
  // Observers may have written the session back: cleared again.
  account->reset();

  fnd::RunLoop::main().performAfterDelay(this, kCleanUpDelay, [] {
    QVDataHelper::getInstance()->clearMessage();
    QVPersonItemFactory::getInstance()->reset();
    auto db = DatabaseManager::getInstance();
    db->cleanAllDatabase();
    db->commitDatabase();
  });
  if (message) UIAlertViewRUXI::postAlertWithMessage(*message);
}

void QVLoginManager::viewControllerViewDidAppear() {
  if (!pendingForcedLogoutMessage_) return;
  std::string message = *pendingForcedLogoutMessage_;
  pendingForcedLogoutMessage_.reset();
  logout(message);
}

// ---- Phone number ----

void QVLoginManager::checkMobileNumberStatues(const std::string& number, StatusBlock success, Block failure) {
  auto model = std::make_shared<WSQVMoblieStatusRequestModel>();
  std::weak_ptr<WSQVMoblieStatusRequestModel> weakModel = model;
  model->initWithSuccessBlockFailureBlock(
      [weakModel, success] {
        auto held = weakModel.lock();
        if (held && success) success(held->rawDataDictionary()["response"]);
      },
      [failure] {
        if (failure) failure();
      });
  model->setMobileNumber(number);
  model->setDisplayErrorInfo(true);
  mobileStatusRequestModel_ = model;
  model->load();
}

// ---- Binding ----

void QVLoginManager::bindWithModel(const std::shared_ptr<WSQVBaseRequestModel>& model,
                                   void (WSQVUserSettings::*setConnected)(bool)) {
  std::weak_ptr<QVLoginManager> weakSelf = std::static_pointer_cast<QVLoginManager>(shared_from_this());
  std::weak_ptr<WSQVBaseRequestModel> weakModel = model;
  model->initWithSuccessBlockFailureBlock(
      [weakSelf, weakModel, setConnected] {
        auto self = weakSelf.lock();
        auto held = std::dynamic_pointer_cast<WSQVBindSourceRequestModel>(weakModel.lock());
        if (!self || !held) return;
        (WSQVUserSettings::getInstance().get()->*setConnected)(true);
        QVDataHelper::setFirstTimeBind(held->firstTimeBind());
        // The outside sign-in engines, which would be signed out after a
        // failure, and the pushed screens of their kit step are not built.
        if (auto block = self->successBlock_) block();
      },
      [weakSelf] {
        auto self = weakSelf.lock();
        if (!self) return;
        if (auto block = self->failureBlock_) block();
      });
  lastBindRequestModel_ = model;
}

void QVLoginManager::bindSinaWithAccessTokenUserID(const std::optional<std::string>& accessToken,
                                                   const std::optional<std::string>& userID) {
  auto model = std::make_shared<WSQVBindSinaRequestModel>();
  bindWithModel(model, &WSQVUserSettings::setConnectedToSina);
  model->setSinaAccessToken(accessToken);
  model->setUserID(userID);
  bindSinaRequestModel_ = model;
  model->load();
}

void QVLoginManager::bindTencentWithAccessTokenOpenId(const std::optional<std::string>& accessToken,
                                                      const std::optional<std::string>& openId) {
  auto model = std::make_shared<WSQVBindQQRequestModel>();
  bindWithModel(model, &WSQVUserSettings::setConnectedToTencent);
  model->setQqAccessToken(accessToken);
  model->setOpenId(openId);
  bindQQRequestModel_ = model;
  model->load();
}

void QVLoginManager::bindWechatWithAccessTokenOpenID(const std::optional<std::string>& accessToken,
                                                     const std::optional<std::string>& openID) {
  auto model = std::make_shared<WSQVBindWechatRequestModel>();
  bindWithModel(model, &WSQVUserSettings::setConnectedToWechat);
  model->setWechatAccessToken(accessToken);
  model->setOpenID(openID);
  bindWechatRequestModel_ = model;
  model->load();
}

void QVLoginManager::unBindWithModel(std::shared_ptr<WSQVBaseRequestModel> model,
                                     void (WSQVUserSettings::*setConnected)(bool), Block success, Block failure) {
  model->initWithSuccessBlockFailureBlock(
      [setConnected, success] {
        (WSQVUserSettings::getInstance().get()->*setConnected)(false);
        if (success) success();
      },
      [failure] {
        if (failure) failure();
      });
  lastBindRequestModel_ = model;
  model->load();
}

void QVLoginManager::unBindSinaWithSuccessBlockFailureBlock(Block success, Block failure) {
  unbindSinaRequestModel_ = std::make_shared<WSQVUnBindSinaRequestModel>();
  unBindWithModel(unbindSinaRequestModel_, &WSQVUserSettings::setConnectedToSina, std::move(success),
                  std::move(failure));
}

void QVLoginManager::unBindTencentWithSuccessBlockFailureBlock(Block success, Block failure) {
  unbindQQRequestModel_ = std::make_shared<WSQVUnBindQQRequestModel>();
  unBindWithModel(unbindQQRequestModel_, &WSQVUserSettings::setConnectedToTencent, std::move(success),
                  std::move(failure));
}

void QVLoginManager::unBindWechatWithSuccessBlockFailureBlock(Block success, Block failure) {
  unbindWechatRequestModel_ = std::make_shared<WSQVUnBindWechatRequestModel>();
  unBindWithModel(unbindWechatRequestModel_, &WSQVUserSettings::setConnectedToWechat, std::move(success),
                  std::move(failure));
}

void QVLoginManager::unBindMobileWithSuccessBlockFailureBlock(Block success, Block failure) {
  unbindMobileRequestModel_ = std::make_shared<WSQVUnBindMobileRequestModel>();
  unBindWithModel(unbindMobileRequestModel_, &WSQVUserSettings::setConnectedToMobile, std::move(success),
                  std::move(failure));
}

void QVLoginManager::unbindToPlatform(unsigned code, Block success, Block failure) {
  switch (code) {
    case 2: unBindSinaWithSuccessBlockFailureBlock(std::move(success), std::move(failure)); break;
    case 8:
    case 16: unBindTencentWithSuccessBlockFailureBlock(std::move(success), std::move(failure)); break;
    case 256: unBindMobileWithSuccessBlockFailureBlock(std::move(success), std::move(failure)); break;
    case 512: unBindWechatWithSuccessBlockFailureBlock(std::move(success), std::move(failure)); break;
    default: break;
  }
}

void QVLoginManager::resetForTesting() {
  pendingForcedLogoutMessage_.reset();
  successBlock_ = nullptr;
  failureBlock_ = nullptr;
  mobileStatusRequestModel_.reset();
  logoutRequestModel_.reset();
  bindSinaRequestModel_.reset();
  bindQQRequestModel_.reset();
  bindWechatRequestModel_.reset();
  unbindSinaRequestModel_.reset();
  unbindQQRequestModel_.reset();
  unbindWechatRequestModel_.reset();
  unbindMobileRequestModel_.reset();
  lastBindRequestModel_.reset();
}

// No held request or block outlives a test.
RUXI_RESET_HOOK(QVLoginManager, 10) { QVLoginManager::getInstance()->resetForTesting(); }
