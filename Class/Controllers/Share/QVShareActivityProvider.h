// QVShareActivityProvider: the activities of the older share panels: one
// share target per network code (2 microblog through the server, 8 QQ
// microblog through the server, 16 QZone, 32 QQ chat, 64 WeChat chat, 128
// WeChat moments, 256 SMS, any other the link), the social row in its order,
// and the operations of a post (cache, repeat, delete or report, and the
// editors' block, recommend, pin and channel pin) or of an album.
//
// A share target first closes its sheet; when the close ends it shares the
// item under "ShareItem" in the sheet's user info from the sheet's root
// screen. Targets 2 to 128 run only while the sheet allows actions and the
// item is shareable; SMS and the link run without these checks. An operation
// closes the sheet and hands the activity to the sheet's
// activityViewPressedWithActivity.
//
// Main thread only.
#pragma once

#include <memory>
#include <vector>

class QVActivity;

namespace QVShareActivityProvider {

inline constexpr const char* kShareItemKey = "ShareItem";
inline constexpr const char* kTitleTheme = "|Root|Share|ActivityTitleLabel";

std::shared_ptr<QVActivity> activityForSharePlatform(unsigned platform);
// 2, 64, 128, 32, 16, 8, the link and 256, in this order.
std::vector<std::shared_ptr<QVActivity>> socialShareActivities();
std::vector<std::shared_ptr<QVActivity>>
postItemActivitiesWithRepeatAllMuteItemOwnerRecommendAuthBlockAuthRecommendedTopAuthTopedHidenDownloadHidenRepeatTagTopAuthTagToped(
    bool repeatAll, bool mute, bool itemOwner, bool recommendAuth, bool blockAuth, bool recommended, bool topAuth,
    bool toped, bool hidenDownload = false, bool hidenRepeat = false, bool tagTopAuth = false, bool tagToped = false);
std::vector<std::shared_ptr<QVActivity>> albumItemActivitiesWithItemOwner(bool itemOwner);

}  // namespace QVShareActivityProvider
