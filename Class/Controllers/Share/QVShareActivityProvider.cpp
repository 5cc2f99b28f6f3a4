/*
 * Builds the activities for the share panel's rows and defines what a press on them does. A social
 * target keeps its network code in its action block: the sheet closes first, then the item found
 * in the sheet's user info goes to QVShareOperation. Operations on a post or album close the sheet
 * too, but hand the activity back to it, and the panel recognises it by title. Titles and list
 * order are therefore a contract with the panel classes.
 */
#include "Class/Controllers/Share/QVShareActivityProvider.h"

#include "Class/Controllers/Share/QVActivity.h"
#include "Class/Controllers/Share/QVActivityViewController.h"
#include "Class/Controllers/Share/QVShareOperation.h"
#include "Class/Controllers/Share/QVShareable.h"
#include "Platform/Foundation/Localization.h"

namespace QVShareActivityProvider {

namespace {

using Activity = std::shared_ptr<QVActivity>;
using Sheet = std::shared_ptr<QVActivityViewController>;

// The title is a localisation key and the button a theme path; both point to string literals, so a
// copy stays valid.
struct Target {
  const char* title;
  const char* button;
};

Target targetOf(unsigned platform) {
  switch (platform) {
    case 2: return {"新浪微博", "|Root|Share|SinaWeiboButton"};
    case 8: return {"腾讯微博", "|Root|Share|QQWeiboButton"};
    case 16: return {"QQ空间", "|Root|Share|QQZoneButton"};
    case 32: return {"QQ好友", "|Root|Share|QQFriendsButton"};
    case 64: return {"微信好友", "|Root|Share|WechatFriendButton"};
    case 128: return {"微信朋友圈", "|Root|Share|WechatMomentButton"};
    case 256: return {"联系人", "|Root|Share|ContactButton"};
    default: return {"复制链接", "|Root|Share|LinkButton"};
  }
}

void share(unsigned platform, const Sheet& sheet) {
  // The cast gives null when the object stored under the key is not a QVShareable.
  const fnd::Value* value = sheet->userInfo().find(kShareItemKey);
  auto item = value ? std::dynamic_pointer_cast<QVShareable>(value->object()) : nullptr;
  auto controller = sheet->rootViewController();
  // SMS (256) and the link (0) fall outside this range and may go on with a null item; both
  // operations return early on null.
  const bool checked = platform >= 2 && platform <= 128;
  if (checked && (!sheet->activityViewPressedEnable() || !item)) return;
  switch (platform) {
    case 2:
    case 8: QVShareOperation::shareItemViaPlatformWithViewController(item, platform, controller); break;
    case 16: QVShareOperation::shareItemViaQZoneWithViewController(item, controller); break;
    case 32: QVShareOperation::shareItemViaQQFriendsWithViewController(item, controller); break;
    case 64: QVShareOperation::shareItemViaWeChatFriendsWithViewController(item, controller); break;
    case 128: QVShareOperation::shareItemViaWeChatMomentWithViewController(item, controller); break;
    case 256: QVShareOperation::shareItemViaMessageWithViewController(item, controller); break;
    default: QVShareOperation::copyLinkToPastBoardWithShareItem(item); break;
  }
}

// Closes the sheet, then hands it the activity.
void operationAction(const Activity& activity, const Sheet& sheet) {
  if (!sheet) return;
  // Capturing both pointers by value keeps the activity and the sheet alive until the closing ends
  // and the block runs.
  sheet->dismissViewController(true, [activity, sheet] { sheet->activityViewPressedWithActivity(activity); });
}

Activity operation(const char* title, const char* button) {
  return QVActivity::initWithTitleTitleUIThemeButtonUIThemeActionBlock(fnd::localizedString(title), kTitleTheme, button,
                                                                       operationAction);
}

// A cell the panel fills with a view of its own (or a disabled picture for a post without sound).
Activity stateCell(const char* title, const char* button, bool mute) {
  // The null block means that the activity itself does nothing when pressed; for a post with
  // sound, QVPostShareActivityViewController lays a working control over the cell.
  auto activity = QVActivity::initWithTitleTitleUIThemeButtonUIThemeActionBlock(fnd::localizedString(title),
                                                                                kTitleTheme, button, nullptr);
  activity->setType(mute ? 0 : 1);
  return activity;
}

}  // namespace

std::shared_ptr<QVActivity> activityForSharePlatform(unsigned platform) {
  const Target target = targetOf(platform);
  return QVActivity::initWithTitleTitleUIThemeButtonUIThemeActionBlock(
      fnd::localizedString(target.title), kTitleTheme, target.button, [platform](const Activity&, const Sheet& sheet) {
        if (!sheet) return;
        sheet->dismissViewController(true, [platform, sheet] { share(platform, sheet); });
      });
}

std::vector<std::shared_ptr<QVActivity>> socialShareActivities() {
  std::vector<std::shared_ptr<QVActivity>> out;
  // This is the order in the row. 0 has no case of its own in targetOf and so yields the link.
  for (unsigned code : {2u, 64u, 128u, 32u, 16u, 8u, 0u, 256u}) out.push_back(activityForSharePlatform(code));
  return out;
}

std::vector<std::shared_ptr<QVActivity>>
postItemActivitiesWithRepeatAllMuteItemOwnerRecommendAuthBlockAuthRecommendedTopAuthTopedHidenDownloadHidenRepeatTagTopAuthTagToped(
    bool repeatAll, bool mute, bool itemOwner, bool recommendAuth, bool blockAuth, bool recommended, bool topAuth,
    bool toped, bool hidenDownload, bool hidenRepeat, bool tagTopAuth, bool tagToped) {
  std::vector<std::shared_ptr<QVActivity>> out;
  // The cache cell must come before the repeat cell, because the post panel finds them by
  // position, not by title.
  if (!hidenDownload)
    out.push_back(
        stateCell("正在缓存", mute ? "|Root|Share|DisableDownloadButton" : "|Root|Share|DownloadedButton", mute));
  if (!hidenRepeat) {
    // Mute wins over the repeat state for the picture, while the title still follows repeatAll.
    const char* button = mute        ? "|Root|Share|DisableRepeatOneButton"
                         : repeatAll ? "|Root|Share|RepeatAllButton"
                                     : "|Root|Share|RepeatOneButton";
    out.push_back(stateCell(repeatAll ? "取消循环" : "单曲循环", button, mute));
  }
  // Added in either case, so the list is never empty and the post panel's custom row gets built.
  out.push_back(itemOwner ? operation("删除", "|Root|Share|DeleteButton")
                          : operation("举报", "|Root|Share|ReportButton"));
  // The four rights are independent of each other: with all of them and both state cells the list
  // has 2 + 1 + 4 = 7 activities.
  if (blockAuth) out.push_back(operation("过滤", "|Root|Share|BlockButton"));
  if (recommendAuth) out.push_back(operation(recommended ? "取消推荐" : "推荐", "|Root|Share|HotButton"));
  if (topAuth) out.push_back(operation(toped ? "取消置顶" : "置顶", "|Root|Share|PinnedButton"));
  // The panel compares this title with its spaces; dropping them would turn a channel unpin into a
  // plain unpin.
  if (tagTopAuth) out.push_back(operation(tagToped ? " 取消置顶 " : "频道置顶", "|Root|Share|PinnedButton"));
  return out;
}

std::vector<std::shared_ptr<QVActivity>> albumItemActivitiesWithItemOwner(bool itemOwner) {
  return {itemOwner ? operation("删除", "|Root|Share|DeleteButton") : operation("举报", "|Root|Share|ReportButton")};
}

}  // namespace QVShareActivityProvider
