/*
 * Serves each configuration value from a small record that holds its environment variable's name,
 * its built-in text and an override set at run time. Getters go through readSocial and setters
 * through writeSocial, and both take one mutex shared by all the records. Getters return copies,
 * so a string already handed out stays as it was when a setter runs later. The choice between the
 * three sources is made again at each read.
 */
#include "Class/Controllers/Account/QVSocialSettings.h"

#include <cstdlib>
#include <mutex>

#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Platform/Foundation/ResetHooks.h"

namespace QVSocialSettings {

namespace {

// The two pointers must outlive the record, which string literals do. The lock guards override,
// the one member that changes after start-up.
struct SocialSetting {
  const char* environment;
  const char* build;
  std::string override;
};

// A function-local static is built on first use, so the mutex is ready even if another file's
// static initialiser reads a setting.
std::mutex& socialSettingsMutex() {
  static std::mutex m;
  return m;
}

SocialSetting gWeiboAppKey{"RUXI_WEIBO_APP_KEY", "3851620957", {}};
SocialSetting gWeiboKeyHash{"RUXI_WEIBO_KEY_HASH", "5d2b8e1f0c9a4e7d8b3f6a1c2e9d0b47", {}};
SocialSetting gWeiboRedirectURI{"RUXI_WEIBO_REDIRECT_URI", "", {}};
SocialSetting gWeiboOAuthOrigin{"RUXI_WEIBO_OAUTH_ORIGIN", "https://api.microblog.example", {}};
SocialSetting gWeiboAPIOrigin{"RUXI_WEIBO_API_ORIGIN", "https://api.microblog.example", {}};
SocialSetting gWeiboUploadOrigin{"RUXI_WEIBO_UPLOAD_ORIGIN", "https://upload.microblog.example", {}};
SocialSetting gWeChatAppId{"RUXI_WECHAT_APP_ID", "wx7f3e1a9c5b2d4086", {}};
SocialSetting gWeChatAppSecret{"RUXI_WECHAT_APP_SECRET", "c46407f747bded9b8380fa5c926c0b4d", {}};
SocialSetting gWeChatAPIOrigin{"RUXI_WECHAT_API_ORIGIN", "https://api.wechat.example", {}};
SocialSetting gQqAppId{"RUXI_QQ_APP_ID", "101487326", {}};
SocialSetting gQqAPIBase{"RUXI_QQ_API_BASE", "https://openapi.qq.example/", {}};
SocialSetting gQqOwnAccountOpenId{"RUXI_QQ_OWN_OPEN_ID", "6A0F3C9E1B7D42A58E0C4F2B9D3A7E16", {}};

std::string readSocial(const SocialSetting& s) {
  std::lock_guard<std::mutex> hold(socialSettingsMutex());
  if (!s.override.empty()) return s.override;
  const char* env = std::getenv(s.environment);
  // A variable that is set but empty counts as unset: with RUXI_QQ_APP_ID="" the built-in id is
  // returned.
  return env && *env ? env : s.build;
}

void writeSocial(SocialSetting& s, const std::string& value) {
  std::lock_guard<std::mutex> hold(socialSettingsMutex());
  s.override = value;
}

}  // namespace

std::string weiboAppKey() { return readSocial(gWeiboAppKey); }
void setWeiboAppKey(const std::string& v) { writeSocial(gWeiboAppKey, v); }
std::string weiboKeyHash() { return readSocial(gWeiboKeyHash); }
void setWeiboKeyHash(const std::string& v) { writeSocial(gWeiboKeyHash, v); }
std::string weiboRedirectURI() {
  std::string value = readSocial(gWeiboRedirectURI);
  // When none of the sources gives any text, the address is built from the web domain at this
  // call, so a change of domain shows at the next read.
  return value.empty() ? "http://" + kWS_WebDomain() + "/user/connect/sina/token" : value;
}
void setWeiboRedirectURI(const std::string& v) { writeSocial(gWeiboRedirectURI, v); }
std::string weiboOAuthOrigin() { return readSocial(gWeiboOAuthOrigin); }
void setWeiboOAuthOrigin(const std::string& v) { writeSocial(gWeiboOAuthOrigin, v); }
std::string weiboAPIOrigin() { return readSocial(gWeiboAPIOrigin); }
void setWeiboAPIOrigin(const std::string& v) { writeSocial(gWeiboAPIOrigin, v); }
std::string weiboUploadOrigin() { return readSocial(gWeiboUploadOrigin); }
void setWeiboUploadOrigin(const std::string& v) { writeSocial(gWeiboUploadOrigin, v); }

std::string weChatAppId() { return readSocial(gWeChatAppId); }
void setWeChatAppId(const std::string& v) { writeSocial(gWeChatAppId, v); }
std::string weChatAppSecret() { return readSocial(gWeChatAppSecret); }
void setWeChatAppSecret(const std::string& v) { writeSocial(gWeChatAppSecret, v); }
std::string weChatAPIOrigin() { return readSocial(gWeChatAPIOrigin); }
void setWeChatAPIOrigin(const std::string& v) { writeSocial(gWeChatAPIOrigin, v); }

std::string qqAppId() { return readSocial(gQqAppId); }
void setQqAppId(const std::string& v) { writeSocial(gQqAppId, v); }
std::string qqAPIBase() { return readSocial(gQqAPIBase); }
void setQqAPIBase(const std::string& v) { writeSocial(gQqAPIBase, v); }
std::string qqOwnAccountOpenId() { return readSocial(gQqOwnAccountOpenId); }
void setQqOwnAccountOpenId(const std::string& v) { writeSocial(gQqOwnAccountOpenId, v); }

}  // namespace QVSocialSettings

// Drops the override of each record, so reads fall back to the environment or the built-in text. A
// new setting must be added to this list, or its override would outlive a reset.
RUXI_RESET_HOOK(QVSocialSettings, 10) {
  for (auto* s :
       {&QVSocialSettings::gWeiboAppKey, &QVSocialSettings::gWeiboKeyHash, &QVSocialSettings::gWeiboRedirectURI,
        &QVSocialSettings::gWeiboOAuthOrigin, &QVSocialSettings::gWeiboAPIOrigin, &QVSocialSettings::gWeiboUploadOrigin,
        &QVSocialSettings::gWeChatAppId, &QVSocialSettings::gWeChatAppSecret, &QVSocialSettings::gWeChatAPIOrigin,
        &QVSocialSettings::gQqAppId, &QVSocialSettings::gQqAPIBase, &QVSocialSettings::gQqOwnAccountOpenId}) {
    // The lock is taken anew for each record, so a reader on another thread may see some settings
    // reset and others not yet.
    QVSocialSettings::writeSocial(*s, "");
  }
}
