/*
 * Makes a button of fixed size whose Normal title alone carries the followed state.
 */
#include "Class/Controllers/RUXI-Common/JXFollowButton.h"

JXFollowButton::JXFollowButton(const ui::Rect&) : ui::Button(ui::Rect{0, 0, 75, 25}) {}

void JXFollowButton::setFollowed(bool followed) { setTitle(followed ? "已关注" : "关注", ui::ControlState::Normal); }
