// The product's web pages that the client links to, served on the web host the
// client is pointed at (scripts/run sets the web host to this service): the
// page about verified accounts ("/faq/verified"), the terms of use ("/terms"),
// the recommended applications ("/apps", asked with "?appVersion=..."), the
// check-in rules ("/act/trackrule"), the download page the invitations link to
// ("/download") and the music service's app ("/xm", the
// post screen's music-service button). Plain HTML without script, in the
// product's voice; every other path of the web host is the library's 404.
#include <string>
#include <vector>

#include "tools/devserver/Service.h"

namespace devserver {

namespace {

struct WebPage {
  const char* path;
  const char* title;
  std::vector<const char*> paragraphs;
};

const std::vector<WebPage>& webPages() {
  static const std::vector<WebPage> pages = {
      {"/faq/verified",
       "申请Ruxi认证",
       {"认证帐号的名字旁有一个认证标记，让听众知道这是你本人。",
        "申请条件：发布过至少 10 条声音，近 30 天内有更新，头像与名字真实。",
        "在本地服务上，认证由开发者在数据中设置。"}},
      {"/terms",
       "使用条款",
       {"欢迎使用 Ruxi。你发布的照片和声音归你所有；你允许 Ruxi 为展示它们而保存和传送。",
        "请不要发布他人的作品，或违法、骚扰他人的内容。", "这是本地开发服务提供的条款页面。"}},
      {"/apps", "推荐应用", {"这里会推荐与 Ruxi 搭配使用的应用。", "本地开发服务暂时没有推荐的应用。"}},
      {"/act/trackrule",
       "签到规则",
       {"每天在一个频道签到一次，得 1 分；连续签到，每天多得 1 分，最多 7 分。", "影响力按频道的签到总分排名。"}},
      {"/download",
       "下载Ruxi",
       {"Ruxi：会发声的照片。拍一张照片，录一段声音，分享给朋友。",
        "在本地开发服务上，Ruxi 从源代码构建：scripts/run。"}},
      {"/xm",
       "下载音乐应用",
       {"这条声音的音乐来自音乐服务。", "安装音乐服务的应用，可以听完整的歌曲，收藏喜欢的歌手。",
        "本地开发服务没有可以下载的应用。"}},
  };
  return pages;
}

std::string escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string html(const WebPage& page) {
  std::string body = "<h2 style=\"padding:0 20px\">" + escaped(page.title) + "</h2>";
  for (const char* p : page.paragraphs) body += "<p style=\"padding:0 20px;line-height:24px\">" + escaped(p) + "</p>";
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + escaped(page.title) +
         "</title></head><body style=\"margin:0;background-color:#ffffff;color:#333333;font-size:16px\">" + body +
         "</body></html>";
}

}  // namespace

void mountWebPages(httplib::Server& server) {
  for (const WebPage& page : webPages()) {
    server.Get(page.path, [&page](const httplib::Request&, httplib::Response& res) {
      res.set_header("Cache-Control", "no-cache");
      res.set_content(html(page), "text/html; charset=utf-8");
    });
  }
}

}  // namespace devserver
