/*
 * Holds what a person row shows and measures it ahead of drawing. The init forms all pass through
 * setUpWithPerson, which stores the person and the row's geometry, and then choose a detail text
 * and measure it. Measuring reads the text and its style, so both must be set first. The setters
 * that switch the detail line or change its style also adjust the row height, whereas
 * setSignatureString only stores the text.
 */
#include "Class/Controllers/Profile/QVPersonCellItem.h"

#include <algorithm>

#include "Class/Controllers/Profile/QVPersonCell.h"
#include "Class/Controllers/Share/QVAddressBookManager.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Font.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"

namespace {
constexpr double kPersonRowTextInset = 120;  // the detail's width is the screen's less this
}  // namespace

QVPersonCellItem::QVPersonCellItem() : QVRXSwipeCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  setCellClass<QVPersonCell>();
}

std::shared_ptr<QVPersonCellItem> QVPersonCellItem::makeOfClass(const std::string& className) {
  // An unknown name, or one of an unrelated class, falls back to the plain item, so the result is
  // not null.
  if (auto item = std::dynamic_pointer_cast<QVPersonCellItem>(fnd::classes::make(className))) return item;
  return std::make_shared<QVPersonCellItem>();
}

std::shared_ptr<QVPersonItem> QVPersonCellItem::personItem() const { return as<QVPersonItem>(); }

void QVPersonCellItem::setUpWithPerson(const std::shared_ptr<QVPersonItem>& person, int32_t uiType,
                                       uint64_t verifiedMarkerType) {
  const double w = UIDeviceTools::screenWidth();
  setTitleString(std::nullopt);
  setImageName(std::nullopt);
  setUiType(uiType);
  setAccessoryThemeUIType(std::string());
  setCellAccessoryType(0);
  // Calls this class's override, which measures the follower count only if that mode is already
  // on. A null person is stored as a null object.
  setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(person)));
  // One's own row offers no relation button; a missing person leaves it available.
  operationButtonHidden_ = person && person->isMyself();
  setCellHeight(kRowHeight);
  setContainerheight(kRowHeight);
  // On a 320-point screen the container is 420 wide: 40 points left of the cell and 60 beyond its
  // right edge.
  setContainerWidth(w + 100);
  setConstainerSwipeLength(w);
  verifiedMarkerType_ = verifiedMarkerType;
}

void QVPersonCellItem::measureDetail() {
  auto font = FWThemeCenter::getInstance()->fontOfThemeType(kNameLabelType);
  // One line of the name's font, or the fixed 33 when the theme has no such font.
  nameHeight_ = font ? font->lineHeight() : kNoDetailNameHeight;
  signatureHeight_ = NSStringTheme::heightWithThemeUITypeConstrainedWidth(
      signatureString_.value_or(""), signatureThemeUIType(), UIDeviceTools::screenWidth() - kPersonRowTextInset);
}

void QVPersonCellItem::initWithItemUiTypeVerifiedMarkerTypeDetails(const std::shared_ptr<QVPersonItem>& person,
                                                                   int32_t uiType, uint64_t verifiedMarkerType,
                                                                   std::optional<std::string> details) {
  setUpWithPerson(person, uiType, verifiedMarkerType);
  // A given text, even an empty one, switches the line on. Otherwise a text is only stored and
  // measured, so that a later setShowSignature(true) finds its heights ready.
  if (details) {
    signatureString_ = std::move(details);
    showSignature_ = true;
  } else if (person) {
    // The first text that is set wins, in this order; one that is set but empty also ends the
    // search.
    for (const auto* text : {&person->verifyInfo(), &person->verifiedReasonByWeibo(),
                             &person->verifiedReasonByQQWeibo(), &person->signature()})
      if (*text) {
        signatureString_ = *text;
        break;
      }
  }
  if (showSignature_ || signatureString_) {
    measureDetail();
  } else {
    nameHeight_ = kNoDetailNameHeight;
  }
}

void QVPersonCellItem::initWithRelationItemUiType(const std::shared_ptr<QVRelationItem>& relation, int32_t uiType) {
  auto person = relation ? relation->personItem() : nullptr;
  setUpWithPerson(person, uiType, 0);
  // Set before the early returns, so a relation without a usable network still gives a plain row
  // with a valid name height.
  nameHeight_ = kNoDetailNameHeight;
  if (!relation || !person || !relation->connectType()) return;
  const std::string type = fnd::toLower(*relation->connectType());
  std::optional<std::string> detail;
  std::string icon;
  if (type == "qqconnect") {
    detail = person->tencentNickName();
    icon = "person_source_qq";
  } else if (type == "weibo") {
    detail = person->sinaName();
    icon = "person_source_weibo";
  } else if (type == "mobile") {
    const std::string number = person->mobile().value_or("");
    // The user's own address book name comes first; the formatted number stands in when the book
    // has none.
    detail = QVAddressBookManager::getInstance()->addressPersonNameWithPhoneNumber(number);
    if (!detail) detail = NSStringRUXI::stringWithRUXIMobileNumberForDisplay(number);
    icon = "person_source_mobile";
  } else {
    return;
  }
  // A person without a name on that network gets neither detail line nor icon.
  if (!detail) return;
  signatureString_ = std::move(detail);
  showSignature_ = true;
  showSourceIcon_ = true;
  sourceIconImageName_ = icon;
  measureDetail();
}

void QVPersonCellItem::initWithItemVerifiedMarkerTypeShowFollowerCount(const std::shared_ptr<QVPersonItem>& person,
                                                                       uint64_t verifiedMarkerType,
                                                                       bool showFollowerCount) {
  initWithItemUiTypeVerifiedMarkerType(person, 0, verifiedMarkerType);
  showFollowerCountLabel_ = showFollowerCount;
  // Stores the same object again for its side effect: during the init above the mode was not yet
  // on for a fresh item, so the count's width was not measured.
  setRawObject(rawObject());
}

std::string QVPersonCellItem::followerCountText(int64_t count) {
  return NSStringRUXI::stringWithRXFollowCountAppendString(count, "人关注");
}

void QVPersonCellItem::setRawObject(const fnd::Value& object) {
  QVRXSwipeCellItem::setRawObject(object);
  // Switching the mode on through its setter measures nothing by itself; the raw object has to be
  // set again. The same holds when the person's count changes later.
  if (!showFollowerCountLabel_) return;
  auto person = personItem();
  followerCountLabelWidth_ =
      person ? NSStringTheme::widthWithThemeUIType(followerCountText(person->followerCount()), signatureThemeUIType())
             : 0;
}

std::string QVPersonCellItem::signatureThemeUIType() const {
  return customSingatureThemeUIType_.value_or(kSignatureLabelType);
}

void QVPersonCellItem::setShowSignature(bool show) {
  // Repeating the current state must not touch the height, which a caller may have set.
  if (show == showSignature_) return;
  showSignature_ = show;
  if (show) {
    // Grows the row but does not shrink it. With a name of 20 and a detail of 36 the height goes
    // from 75 to 86; with a detail of 15 the sum is 65 and 75 stays.
    setCellHeight(std::max(nameHeight_ + 30 + signatureHeight_, cellHeight()));
  } else {
    setCellHeight(50);
  }
}

void QVPersonCellItem::setCustomSingatureThemeUIType(std::optional<std::string> type) {
  if (type == customSingatureThemeUIType_) return;
  customSingatureThemeUIType_ = std::move(type);
  // Unlike measureDetail, this limits the height to the style's number of lines, so a long text
  // does not stretch the row without bound.
  signatureHeight_ = NSStringTheme::heightConfinedToNumberOfLinesWithThemeUITypeConstrainedWidth(
      signatureString_.value_or(""), signatureThemeUIType(), UIDeviceTools::screenWidth() - kPersonRowTextInset);
  // Compares with the standard row height and not the current one, so a style with fewer lines can
  // bring a tall row back down to 75.
  if (showSignature_) setCellHeight(std::max(nameHeight_ + 30 + signatureHeight_, kRowHeight));
}
