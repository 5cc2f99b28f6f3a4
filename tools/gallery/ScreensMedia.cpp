// Screens over photos and the keyboard: the photo browser (13), the photo
// cropper (5), the send screen of publishing and the emoji keyboard with its
// pages (15).
#include "Class/Controllers/Messages/JXPMComposeToolBar.h"
#include "Class/Controllers/Messages/QVPMSessionDetailViewController.h"
#include "Class/Controllers/PostDetail/PhotoScrollingViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/Publish/JXCustomKeyboardCViewController.h"
#include "Class/Controllers/Publish/JXPublishShareViewController.h"
#include "Class/Controllers/Publish/JXStikerCells.h"
#include "Class/Controllers/Publish/JXStikerPageCViewController.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Images/GQImageCropViewController.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterProvider.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Services/PhotoLibrary.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tools/gallery/ScreenKinds.h"

namespace gallery {

namespace {

// The photo browser's source: the first posts' photos at the service the
// client talks to now (so they load, hang or fail with the state).
class ServicePhotos : public PhotoGalleryViewControllerDelegate {
 public:
  // Takes the keys by value and moves them in, so the source owns its list and does not depend on
  // the demo data it was built from staying alive.
  explicit ServicePhotos(std::vector<std::string> keys) : keys_(std::move(keys)) {}
  // With no keys this is zero, which is how the browser learns that there is nothing to show when
  // the context carries no demo data.
  unsigned long numberOfPhotosForPhotoGallery(PhotoScrollingViewController&) override { return keys_.size(); }
  std::optional<std::string> photoGalleryUrlForPhotoSizeAtIndex(PhotoScrollingViewController&, int size,
                                                                unsigned long index) override {
    // Keeps a request past the end from reading outside the vector: with three keys, index 2 gets
    // a URL and index 3 gets no value.
    if (index >= keys_.size()) return std::nullopt;
    // The host is asked for at every call instead of being stored, so a source made earlier still
    // follows the service the client is pointed at when a photo is wanted.
    const std::string base = "http://" + kWS_URLString_Host() + "/img/" + keys_[index];
    // Size 0 is the thumbnail: for a key K it gives /img/K/200x200.jpg. Any other size gives the
    // whole picture at /img/K.jpg.
    return size == 0 ? base + "/200x200.jpg" : base + ".jpg";
  }

 private:
  std::vector<std::string> keys_;
};

// The browser holds its source weakly: the one of the picture being drawn is kept here.
std::shared_ptr<ServicePhotos>& currentPhotos() {
  // One slot for the whole process. Putting a new source in releases the one before, so a browser
  // from an earlier picture that is still around finds its weak reference empty.
  static std::shared_ptr<ServicePhotos> photos;
  return photos;
}

// The first post's photo as the service sent it.
ui::ImageRef demoPhoto(const Context& c) {
  // Null when there is no demo data or its photo bytes are empty. The cropper hands that null
  // straight on, while the send screen tests it before writing a cover file, so a new caller has
  // to be ready for it too.
  return c.demo && !c.demo->photoJpeg.empty() ? ui::Image::fromData(c.demo->photoJpeg) : nullptr;
}

// A private conversation with the other demo account, its emoji keyboard raised by the bar's switch button.
Screen emojiKeyboard(
    std::string className, std::string caption,
    std::function<std::shared_ptr<ui::ViewController>(testsupport::ScreenHost&, const ScreenRef&)> drawn) {
  // The controller made here is the conversation, although className names a part of its keyboard.
  // The caller's drawn function then picks that part out of the conversation or out of the window.
  Screen s = madeScreen(std::move(className), 15, std::move(caption), [](const Context& c) {
    auto conversation = std::make_shared<QVPMSessionDetailViewController>();
    conversation->setPersonItem(c.person());
    return conversation;
  });
  s.show = [](testsupport::ScreenHost& host, const ScreenRef& screen, const Context&) {
    host.open(screen);
    // An unchecked cast, which holds because the maker above returns exactly this type. Change the
    // two together.
    auto conversation = std::static_pointer_cast<QVPMSessionDetailViewController>(screen);
    // The bar and its button may each be absent. Then nothing is tapped, the keyboard stays down
    // and the conversation is left as it was opened.
    if (conversation->toolbar() && conversation->toolbar()->switchKeyboardButton())
      host.driver().tapView(*conversation->toolbar()->switchKeyboardButton());
    host.settle();
  };
  // The one piece in which the two keyboard screens differ besides name and caption: how to reach
  // the controller to be drawn once the keyboard is up.
  s.drawn = std::move(drawn);
  return s;
}

}  // namespace

// Appends the screens in the order they are to stand in the list. The lambdas run later, when a
// screen is made and shown, so nothing here touches the service or the disk while the list is
// being built.
void addMediaScreens(std::vector<Screen>& out) {
  // The photo browser, presented over the post screen as a full-screen gallery is.
  auto browser = madeScreen("PhotoScrollingViewController", 13,
                            "The full-screen photo browser, over the first posts' photos (no flow of the client opens"
                            " it).",
                            [](const Context& c) {
                              // The screen made is the post underneath. The browser itself comes
                              // into being in show, because it has to be presented over something
                              // already open.
                              auto post = std::make_shared<QVFeedDetailViewController>();
                              post->setPostItem(c.post());
                              return post;
                            });
  browser.show = [](testsupport::ScreenHost& host, const ScreenRef& screen, const Context& c) {
    host.open(screen);
    // The source goes into the shared slot before the browser is built. Passed as a temporary, it
    // would be destroyed at the end of the statement and the browser's weak reference would be
    // empty from the start.
    currentPhotos() = std::make_shared<ServicePhotos>(c.demo ? c.demo->photoKeys : std::vector<std::string>{});
    auto photos = PhotoScrollingViewController::initWithPhotoSource(currentPhotos(), 0);
    host.navigationController()->presentViewController(photos, false);
    host.settle();
  };
  // The browser is not the screen passed in, so it is looked up as the navigation controller's
  // presented controller. If nothing is presented, or something of another type is, the cast gives
  // null and there is no title view.
  browser.title = [](testsupport::ScreenHost& host, const ScreenRef&, const Context&) -> std::shared_ptr<ui::View> {
    auto photos =
        std::dynamic_pointer_cast<PhotoScrollingViewController>(host.navigationController()->presentedViewController());
    return photos ? photos->naviTitleLabel() : nullptr;
  };
  out.push_back(browser);

  // The cropper: the service's photo, or a photo of the library that cannot be read.
  auto crop = madeScreen("GQImageCropViewController", 5,
                         "The photo cropper. Filled: the service's photo; error: a library photo that cannot be read"
                         " (its failure text, only cancel enabled).",
                         [](const Context& c) {
                           auto crop = std::make_shared<GQImageCropViewController>();
                           crop->setCropSize({640, 640});
                           // Only the error state goes through a library URL. Any other state
                           // hands over an image already in memory, so no reading from the library
                           // is involved and nothing there can fail.
                           if (c.state == State::Error) {
                             crop->setAssetURL(svc::PhotoLibrary::urlForFileName("ruxi-gallery-missing.jpg"));
                             crop->setMaxSize(640);
                           } else {
                             crop->setSourceImage(demoPhoto(c));
                           }
                           return crop;
                         });
  // The maker tells the error state from everything else, so these two states cover both of its
  // branches and a further one would repeat the filled picture.
  crop.onlyStates = {State::Filled, State::Error};
  out.push_back(untitled(crop, "the crop area fills the screen over its bar of buttons (cancel, framing, use)"));

  // The send screen of a job holding a recording and the service's photo.
  auto send =
      madeScreen("JXPublishShareViewController", 15, "Publishing: the send screen (photo, title, caption, channel).",
                 [](const Context& c) {
                   // The job supplies the directory for both files below, the recording and the
                   // cover, so it has to exist before either path can be formed.
                   auto job = QVPostSession::init();
                   const std::string take = job->fileDir() + "/take.caf";
                   // The bundled sound is copied into the job's directory first, so that the two
                   // calls below, the source path and the unfiltered audio item, are given a path
                   // that already has its file.
                   fnd::FileManager::copyItem(fnd::Bundle::main().pathForResource("FM", "caf"), take);
                   job->setSourceAudioPath(take);
                   job->setAudioFilterItem(QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(take));
                   auto photo = demoPhoto(c);
                   const std::string cover = job->fileDir() + "/image_640_640.jpg";
                   // The job is told of a cover only after the photo exists and its JPEG has been
                   // written. Without a photo, or when the write fails, the image path stays unset
                   // instead of naming a file that is not there.
                   if (photo && fnd::FileManager::writeFile(cover, photo->jpegData(0.92), true))
                     job->setImageFilePath(cover);
                   job->setCaption(std::string("傍晚的海边"));
                   // Set to the same text as the caption. This second one is read back below as
                   // the text the send screen opens with, so it must be set before that call.
                   job->setCaptionEx(std::string("傍晚的海边"));
                   // Holds at most one tag, the demo's. Without demo data, or when its tag is not
                   // a dictionary, the list stays empty.
                   std::vector<std::string> tags;
                   if (c.demo && c.demo->tag.isDict()) tags.push_back(c.demo->tag["tag"].string());
                   // The mention items are an empty array, and the preview photo may be null here.
                   // The job goes in last, already filled, so the screen and the job agree on
                   // caption and files.
                   return JXPublishShareViewController::initWithMentionItemsTagsPreviewImageContentTextPostSession(
                       fnd::Value(fnd::Array{}), tags, photo, job->captionEx(), job);
                 });
  out.push_back(titled(local(send), "发布Ruxi"));

  out.push_back(
      emojiKeyboard("JXCustomKeyboardCViewController", "The emoji keyboard, raised in a private conversation.",
                    [](testsupport::ScreenHost&, const ScreenRef& screen) -> std::shared_ptr<ui::ViewController> {
                      auto conversation = std::static_pointer_cast<QVPMSessionDetailViewController>(screen);
                      // The conversation holds its keyboard controller itself, so no search
                      // through the views is needed, unlike for the page below.
                      return conversation->cunstomKeyBoardController();
                    }));
  out.push_back(
      emojiKeyboard("JXStikerPageCViewController", "A page of the emoji keyboard's keys, in a private conversation.",
                    [](testsupport::ScreenHost& host, const ScreenRef&) -> std::shared_ptr<ui::ViewController> {
                      // A page has no direct path from the conversation, so the first page cell
                      // found in the window leads to it. With the keyboard not raised there is no
                      // such cell, and the result is null.
                      auto cell = firstViewOf<JXStikerPageCCell>(host.windowRef());
                      return cell ? cell->collectionViewController() : nullptr;
                    }));
}

}  // namespace gallery
