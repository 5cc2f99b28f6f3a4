/*
 * Builds a fixed colour on every call, one from unit-range components and two through UIColorRUXI;
 * nothing is cached here.
 */
#include "QVCore/VyCore/Core/AppCustomSetting.h"

#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

std::shared_ptr<ui::Color> AppCustomSetting::ZMMainColor() { return ui::Color::rgb(0.98, 0.98, 0.98, 1); }

std::shared_ptr<ui::Color> AppCustomSetting::ZMHighlightColor() { return UIColorRUXI::rgb255(53, 40, 40); }

std::shared_ptr<ui::Color> AppCustomSetting::ZMMainTextColor() { return UIColorRUXI::ruxiRedColor(); }
