#include "Class/Controllers/Publish/JXPublishIndexViewController.h"

#include "Class/Controllers/Publish/JXPublishCameraViewController.h"
#include "Class/Controllers/Publish/JXPublishShareViewController.h"
#include "Class/Controllers/Publish/JXRecommendMusicListViewController.h"
#include "Class/Controllers/Publish/JXSearchMusicViewController.h"
#include "Class/Controllers/Publish/JXiPodMusicListViewController.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Platform/Foundation/BoxedValue.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Media/NowPlayingInfoCenter.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"

JXPublishIndexViewController::JXPublishIndexViewController(std::shared_ptr<QVPostSession> session)
    : session_(std::move(session)) {}

std::shared_ptr<JXPublishIndexViewController> JXPublishIndexViewController::initWithPostSession(
    std::shared_ptr<QVPostSession> session) {
  return std::make_shared<JXPublishIndexViewController>(std::move(session));
}

void JXPublishIndexViewController::updateNavigationBar(bool animated) {
  JXBaseViewController::updateNavigationBar(animated);
  setNaviTitle("发布");
  setLeftBarButtonItem(
      std::make_shared<ui::BarButtonItem>("取消", ui::BarButtonItemStyle::Plain, nullptr, "cancelPublishAction",
                                          fnd::guard(this, [](JXPublishIndexViewController& self,
                                                              const fnd::ObjectRef&) { self.cancelPublishAction(); })),
      animated);
}

void JXPublishIndexViewController::viewDidLoad() {
  JXBaseViewController::viewDidLoad();
  const double width = view()->bounds().size.width;
  // The square sits under the navigation bar.
  const double top = view()->frame().origin.y > 0 ? 0 : 64;
  auto picture = std::make_shared<ui::ImageView>(ui::Rect{0, top, width, width});
  picture->setImage(ui::Image::imageNamed("publish_background_nomal"));
  view()->addSubview(picture);
  // The ways to a sound built so far: the device library, recommended music, the catalogue search.
  auto addWay = [&](const std::string& title, double y, void (JXPublishIndexViewController::*action)()) {
    auto button = std::make_shared<ui::Button>(ui::Rect{20, y, width - 40, 44}, ui::ButtonType::Custom);
    button->setBackgroundColor(ui::Color::rgb(218 / 255.0, 55 / 255.0, 42 / 255.0));
    button->titleLabel()->setFont(ui::Font::systemFont(16));
    button->setTitle(title, ui::ControlState::Normal);
    button->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
    button->addTarget(
        nullptr, title,
        fnd::guard(this, [action](JXPublishIndexViewController& self, const fnd::ObjectRef&) { (self.*action)(); }),
        ui::ControlEvent::TouchUpInside);
    view()->addSubview(button);
    return button;
  };
  localMusicButton_ = addWay("本地音乐", top + width + 20, &JXPublishIndexViewController::openLocalMusicList);
  recommendMusicButton_ =
      addWay("推荐音乐", top + width + 20 + 54, &JXPublishIndexViewController::openRecommendMusicList);
  searchMusicButton_ =
      addWay("搜索音乐、歌手名", top + width + 20 + 108, &JXPublishIndexViewController::openSearchMusic);
}

void JXPublishIndexViewController::openSearchMusic() {
  if (auto navigation = navigationController())
    navigation->pushViewController(std::make_shared<JXSearchMusicViewController>(session_), true);
}

void JXPublishIndexViewController::openLocalMusicList() {
  if (auto navigation = navigationController())
    navigation->pushViewController(std::make_shared<JXiPodMusicListViewController>(session_), true);
}

void JXPublishIndexViewController::openRecommendMusicList() {
  if (auto navigation = navigationController())
    navigation->pushViewController(std::make_shared<JXRecommendMusicListViewController>(session_), true);
}

std::shared_ptr<JXPublishCameraViewController> JXPublishIndexViewController::createPublishCameraViewController() {
  if (!session_) return nullptr;
  return JXPublishCameraViewController::initWithPostSession(session_);
}

std::shared_ptr<JXPublishShareViewController> JXPublishIndexViewController::createPublishShareViewController() {
  if (!session_) return nullptr;
  ui::ImageRef cover;
  if (const auto& path = session_->imageFilePath(); path && !path->empty()) cover = ui::Image::fromFile(*path);
  shareViewController_ = JXPublishShareViewController::initWithMentionItemsTagsPreviewImageContentTextPostSession(
      {}, session_->tags(), cover, session_->caption(), session_);
  return shareViewController_;
}

void JXPublishIndexViewController::closeComposeFlow() {
  std::shared_ptr<ui::ViewController> flow = navigationController();
  if (!flow) flow = std::static_pointer_cast<ui::ViewController>(shared_from_this());
  flow->dismissViewController(true);
}

void JXPublishIndexViewController::draftPublishWithShareController(
    const std::shared_ptr<JXPublishShareViewController>&) {
  if (session_) {
    session_->setCommitted(false);
    session_->syncToCoreData();
  }
  closeComposeFlow();
  UIAlertViewRUXI::postAlertWithMessage("保存成功");
  media::NowPlayingInfoCenter::defaultCenter().beginReceivingRemoteControlEvents();
  auto& center = fnd::NotificationCenter::defaultCenter();
  center.post(kQVPublishStarterDidFinishPublishNotification, fnd::BoxedValue::make(fnd::Value(false)));
  center.post(kQVPublishStarterDidDraftNotification, fnd::BoxedValue::make(fnd::Value(false)));
}

void JXPublishIndexViewController::cancelPublishAction() {
  if (session_ && !session_->audioFilterItem()) session_->removeFromCoreData();
  closeComposeFlow();
}
