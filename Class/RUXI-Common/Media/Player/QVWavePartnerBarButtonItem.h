// QVWavePartnerBarButtonItem: a themed navigation-bar button meant to stand
// beside the now-playing wave item. The wave item of the UI kit copies the
// button's UI type, target and action into a button of its own.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/BarButtonItem.h"

namespace ui {
class Button;
}

class QVWavePartnerBarButtonItem : public ui::BarButtonItem {
 public:
  // A 46 x 32 button of the UI type, content right-aligned, in a bar holder
  // whose content is drawn 12 points further right; a tap sends the action.
  static std::shared_ptr<QVWavePartnerBarButtonItem> initWithThemeTargetAction(std::string_view themeType,
                                                                               const fnd::ObjectRef& target,
                                                                               std::string selector,
                                                                               ui::ActionFn action);
  // The given button as the item's view (content centred).
  static std::shared_ptr<QVWavePartnerBarButtonItem> initWithButtonTargetAction(std::shared_ptr<ui::Button> button,
                                                                                const fnd::ObjectRef& target,
                                                                                std::string selector,
                                                                                ui::ActionFn action);
  explicit QVWavePartnerBarButtonItem(std::shared_ptr<ui::View> customView);
  RUXI_CLASS(QVWavePartnerBarButtonItem, ui::BarButtonItem)

  const std::shared_ptr<ui::Button>& partnerButton() const { return partnerButton_; }
  void setPartnerButton(std::shared_ptr<ui::Button> b) { partnerButton_ = std::move(b); }
  fnd::ObjectRef partnerTarget() const { return partnerTarget_.lock(); }
  bool hasPartnerTarget() const { return hasPartnerTarget_; }
  // The action's name and what it does.
  const std::string& partnerSelector() const { return partnerSelector_; }
  const ui::ActionFn& partnerAction() const { return partnerAction_; }
  void setPartnerTargetSelector(const fnd::ObjectRef& target, std::string selector, ui::ActionFn action);

 private:
  std::shared_ptr<ui::Button> partnerButton_;
  std::weak_ptr<fnd::Object> partnerTarget_;
  bool hasPartnerTarget_ = false;
  std::string partnerSelector_;
  ui::ActionFn partnerAction_;
};
