// The outside sign-in services' configuration: the program's keys and ids at
// the microblog service, WeChat and QQ, WeChat's app secret, the microblog
// redirect address, and the origins ("https://host[:port]") of the services'
// web APIs that the engines call themselves.
//
// Each value is, in order: what the program set at run time (tests, the host
// program), else an environment variable (RUXI_WEIBO_APP_KEY,
// RUXI_WEIBO_KEY_HASH, RUXI_WEIBO_REDIRECT_URI, RUXI_WEIBO_OAUTH_ORIGIN,
// RUXI_WEIBO_API_ORIGIN, RUXI_WEIBO_UPLOAD_ORIGIN, RUXI_WECHAT_APP_ID,
// RUXI_WECHAT_APP_SECRET, RUXI_WECHAT_API_ORIGIN, RUXI_QQ_APP_ID,
// RUXI_QQ_API_BASE, RUXI_QQ_OWN_OPEN_ID), else the build's value. The build's hosts name no real
// service: they lie under the reserved ".example" domain. The redirect address
// defaults to "http://" + the product's web domain + "/user/connect/sina/token".
//
// The WeChat app secret is a secret: nothing logs it.
//
// Threading: any thread.
#pragma once

#include <string>

namespace QVSocialSettings {

// An empty value restores the environment's (or the build's) value; so for all setters.
std::string weiboAppKey();  // 10 digits
void setWeiboAppKey(const std::string& v);
std::string weiboKeyHash();  // 32 hexadecimal digits
void setWeiboKeyHash(const std::string& v);
std::string weiboRedirectURI();
void setWeiboRedirectURI(const std::string& v);
std::string weiboOAuthOrigin();
void setWeiboOAuthOrigin(const std::string& v);
std::string weiboAPIOrigin();
void setWeiboAPIOrigin(const std::string& v);
std::string weiboUploadOrigin();
void setWeiboUploadOrigin(const std::string& v);

std::string weChatAppId();  // "wx" and 16 hexadecimal digits
void setWeChatAppId(const std::string& v);
std::string weChatAppSecret();  // 32 hexadecimal digits
void setWeChatAppSecret(const std::string& v);
std::string weChatAPIOrigin();
void setWeChatAPIOrigin(const std::string& v);

std::string qqAppId();  // 9 digits
void setQqAppId(const std::string& v);
// The open platform's API base address, ending in "/".
std::string qqAPIBase();
void setQqAPIBase(const std::string& v);
// The open id of the product's own account on the QQ microblog (32 upper-case
// hexadecimal digits), which QQ sign-ups follow when the server asks for it.
std::string qqOwnAccountOpenId();
void setQqOwnAccountOpenId(const std::string& v);

}  // namespace QVSocialSettings
