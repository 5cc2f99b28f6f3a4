// QVPersonCellItem: the row of every list of people. Its raw object is the
// person (one live object of the person identity map); the item keeps what the
// row shows beside it: the detail line (verification text, signature or the
// person's name on the network the user knows them from) and its measured
// heights, a source icon, the verified-marker style of the avatar, the state of
// the relation button (hidden, fading in, replaced by a spinner while a
// relation request runs), the unread mark and, in follower-count mode, the
// width of the follower count.
//
// Made in two steps like every class a list makes from its name: a bare item
// (personCellItemClass), then one of the init forms.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVRXSwipeCellItem.h"

class QVPersonItem;
class QVRelationItem;

class QVPersonCellItem : public QVRXSwipeCellItem {
 public:
  static constexpr double kRowHeight = 75;
  static constexpr double kNoDetailNameHeight = 33;
  static constexpr const char* kNameLabelType = "|Root|Person|NameLabel";
  static constexpr const char* kSignatureLabelType = "|Root|Person|SignatureLabel";
  static constexpr const char* kDoubleLineSignatureType = "|Root|Person|PersonsRankingSignatureLabelDoubleLine";
  static constexpr const char* kTripleLineSignatureType = "|Root|Person|PersonsRankingSignatureLabelTripleLines";

  QVPersonCellItem();
  RUXI_CLASS(QVPersonCellItem, QVRXSwipeCellItem)

  // ---- Making the row ---------------------------------------------------------------------
  // initWithItem:uiType:verifiedMarkerType:details: (a nil detail takes the
  // person's verification texts or signature, the line stays off).
  void initWithItemUiTypeVerifiedMarkerTypeDetails(const std::shared_ptr<QVPersonItem>& person, int32_t uiType,
                                                   uint64_t verifiedMarkerType, std::optional<std::string> details);
  void initWithItem(const std::shared_ptr<QVPersonItem>& person) {
    initWithItemUiTypeVerifiedMarkerTypeDetails(person, 0, 0, std::nullopt);
  }
  void initWithItemUiType(const std::shared_ptr<QVPersonItem>& person, int32_t uiType) {
    initWithItemUiTypeVerifiedMarkerTypeDetails(person, uiType, 0, std::nullopt);
  }
  void initWithItemUiTypeVerifiedMarkerType(const std::shared_ptr<QVPersonItem>& person, int32_t uiType,
                                            uint64_t verifiedMarkerType) {
    initWithItemUiTypeVerifiedMarkerTypeDetails(person, uiType, verifiedMarkerType, std::nullopt);
  }
  void initWithItemUiTypeDetails(const std::shared_ptr<QVPersonItem>& person, int32_t uiType,
                                 std::optional<std::string> details) {
    initWithItemUiTypeVerifiedMarkerTypeDetails(person, uiType, 0, std::move(details));
  }
  // initWithRelationItem:uiType: the detail names the person on the network
  // the entry connects through ("qqconnect", "weibo", "mobile", any case).
  void initWithRelationItemUiType(const std::shared_ptr<QVRelationItem>& relation, int32_t uiType);
  // initWithItem:verifiedMarkerType:showFollowerCount: follower-count mode.
  void initWithItemVerifiedMarkerTypeShowFollowerCount(const std::shared_ptr<QVPersonItem>& person,
                                                       uint64_t verifiedMarkerType, bool showFollowerCount);
  // A bare item of the class made by its name, then initWithItem:uiType:... .
  static std::shared_ptr<QVPersonCellItem> makeOfClass(const std::string& className);

  // Keeps the person; in follower-count mode measures the count's width.
  void setRawObject(const fnd::Value& object) override;
  std::shared_ptr<QVPersonItem> personItem() const;

  // ---- The detail line ------------------------------------------------------------------------
  bool showSignature() const { return showSignature_; }
  void setShowSignature(bool show);
  const std::optional<std::string>& signatureString() const { return signatureString_; }
  void setSignatureString(std::optional<std::string> s) { signatureString_ = std::move(s); }
  const std::optional<std::string>& customSingatureThemeUIType() const { return customSingatureThemeUIType_; }
  void setCustomSingatureThemeUIType(std::optional<std::string> type);
  // The detail's style: the custom one or the signature label's.
  std::string signatureThemeUIType() const;
  double nameHeight() const { return nameHeight_; }
  double signatureHeight() const { return signatureHeight_; }

  // ---- Plain fields ----------------------------------------------------------------------------
  bool showSourceIcon() const { return showSourceIcon_; }
  void setShowSourceIcon(bool s) { showSourceIcon_ = s; }
  const std::optional<std::string>& sourceIconImageName() const { return sourceIconImageName_; }
  void setSourceIconImageName(std::optional<std::string> n) { sourceIconImageName_ = std::move(n); }
  uint64_t verifiedMarkerType() const { return verifiedMarkerType_; }
  void setVerifiedMarkerType(uint64_t t) { verifiedMarkerType_ = t; }
  bool operationButtonHidden() const { return operationButtonHidden_; }
  void setOperationButtonHidden(bool h) { operationButtonHidden_ = h; }
  bool shouldFadeInOperationButton() const { return shouldFadeInOperationButton_; }
  void setShouldFadeInOperationButton(bool f) { shouldFadeInOperationButton_ = f; }
  bool showSpinner() const { return showSpinner_; }
  void setShowSpinner(bool s) { showSpinner_ = s; }
  bool unread() const { return unread_; }
  void setUnread(bool u) { unread_ = u; }
  bool watched() const { return watched_; }
  void setWatched(bool w) { watched_ = w; }
  bool showFollowerCountLabel() const { return showFollowerCountLabel_; }
  void setShowFollowerCountLabel(bool s) { showFollowerCountLabel_ = s; }
  double followerCountLabelWidth() const { return followerCountLabelWidth_; }
  // The follower count as the row writes it ("12人关注").
  static std::string followerCountText(int64_t count);

 private:
  void setUpWithPerson(const std::shared_ptr<QVPersonItem>& person, int32_t uiType, uint64_t verifiedMarkerType);
  void measureDetail();
  bool showSignature_ = false;
  std::optional<std::string> signatureString_;
  std::optional<std::string> customSingatureThemeUIType_;
  double nameHeight_ = 0;
  double signatureHeight_ = 0;
  bool showSourceIcon_ = false;
  std::optional<std::string> sourceIconImageName_;
  uint64_t verifiedMarkerType_ = 0;
  bool operationButtonHidden_ = false;
  bool shouldFadeInOperationButton_ = false;
  bool showSpinner_ = false;
  bool unread_ = false;
  bool watched_ = false;
  bool showFollowerCountLabel_ = false;
  double followerCountLabelWidth_ = 0;
};
