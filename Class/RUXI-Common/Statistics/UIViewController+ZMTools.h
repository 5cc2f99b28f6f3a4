// UIViewController(ZMTools): a logged screen of the second family hands its
// visit to ZMStatManager when it goes away.
#pragma once

namespace ui {
class ViewController;
}

namespace UIViewControllerZMTools {

// When the screen is logged: ZMStatManager gets, as a page record (type 3),
// {"vcName": its vcName, "vcLength": seconds since its viewAppearDate, 0 without
// one}.
void uploadLinkViewControllerGatherLog(ui::ViewController& vc);

}  // namespace UIViewControllerZMTools
