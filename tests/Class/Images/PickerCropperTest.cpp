// The photo library stand-in, thumbnails of image files, the cropper and the
// picker: EXIF orientations and GPS written by exiftool into real JPEGs,
// upright copies compared with ImageMagick's auto-orient, the cut of the crop
// window, and the screens driven headless on the virtual clock.
#include <gtest/gtest.h>

#include <cmath>

#include "Class/Controllers/Publish/QVPublishSetting.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Images/GQImageCropView.h"
#include "Class/RUXI-Common/Images/GQImageCropViewController.h"
#include "Class/RUXI-Common/Images/GQImagePicker.h"
#include "Class/RUXI-Common/Images/UIImage+size.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Services/ImageMetadata.h"
#include "Platform/Services/PhotoLibrary.h"
#include "Platform/UI/ImageCodecs.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "tests/Class/Images/ImagesTestSupport.h"
#include "tests/Platform/UI/UITestSupport.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/client/DrawnToast.h"

namespace {

using imagestest::Rgba;

std::string convertTool() { return imagestest::imageMagick("convert"); }

// Runs a shell command and puts its output into the failure message. ASSERT returns only from this
// helper, so after a failed command the failure is recorded but the calling test goes on.
void run(const std::string& command) {
  std::string log;
  ASSERT_EQ(testsupport::runCommand(command + " 2>&1", &log), 0) << command << "\n" << log;
}

// Points the photo library at a temporary folder, so files written there by photo() are the user's
// photos for the screens under test.
class PhotoTest : public uitest::UITest {
 protected:
  void SetUp() override {
    uitest::UITest::SetUp();
    home_ = std::make_unique<testsupport::TempAppHome>();
    // The folder is a static setting shared by all PhotoLibrary objects, which is why tests can
    // create a library of their own and see the same photos.
    svc::PhotoLibrary::setFolder(pictures_.path());
    TZAlertCenter::resetForTesting();
  }
  // Undoes SetUp in reverse, with the base fixture last. The library folder is changed while the
  // temporary directory still exists, as members are destroyed only after TearDown.
  void TearDown() override {
    svc::PhotoLibrary::setFolder("");
    TZAlertCenter::resetForTesting();
    home_.reset();
    uitest::UITest::TearDown();
  }
  // A photo (ImageMagick's built-in one) of the size in the library folder.
  std::string photo(const std::string& name, int w, int h, const std::string& extra = "") {
    // The exclamation mark in the resize argument forces the exact size and ignores the aspect
    // ratio, so the tests can rely on the pixel counts they ask for.
    std::string path = pictures_.file(name);
    run(convertTool() + " rose: -resize " + std::to_string(w) + "x" + std::to_string(h) + "! " + extra +
        " -quality 92 " + imagestest::quoted(path));
    return path;
  }
  void exiftool(const std::string& args, const std::string& path) {
    // Without -overwrite_original exiftool would leave a backup copy beside the photo, in the
    // folder that serves as the library.
    run("exiftool -q -overwrite_original " + args + " " + imagestest::quoted(path));
  }
  // Gives up after 30 seconds of loop time and then returns false, so callers assert the result.
  bool runUntil(const std::function<bool()>& pred) { return fnd::RunLoop::main().runUntil(pred, 30); }

  testsupport::TempDir pictures_;
  std::unique_ptr<testsupport::TempAppHome> home_;
};

// EXIF orientations 1...8 written by exiftool come out upright, as ImageMagick's
// auto-orient makes them, at full size and as thumbnails.
TEST_F(PhotoTest, OrientationsOfRealJpegsComeOutUpright) {
  // The sides differ so that a missing quarter turn already shows in the size.
  std::string base = photo("base.jpg", 90, 60);
  for (int exif = 1; exif <= 8; ++exif) {
    SCOPED_TRACE(exif);
    std::string path = pictures_.file("o" + std::to_string(exif) + ".jpg");
    // Each orientation is written into its own copy, so no tag from an earlier round is left in
    // the file.
    ASSERT_TRUE(fnd::FileManager::copyItem(base, path));
    // The -n option makes exiftool take the orientation as a number instead of a descriptive text.
    exiftool("-Orientation=" + std::to_string(exif) + " -n", path);
    auto props = svc::ImageMetadata::propertiesOfFile(path);
    ASSERT_TRUE(props);
    EXPECT_EQ((*props)[svc::kImagePropertyOrientation].int64Value(), exif);
    // The metadata gives the stored width, 90 for all eight values, even where the upright picture
    // is only 60 wide.
    EXPECT_EQ((*props)[svc::kImagePropertyPixelWidth].int64Value(), 90);

    run(convertTool() + " " + imagestest::quoted(path) + " -auto-orient " +
        imagestest::quoted(pictures_.file("ref.pam")));
    Rgba reference;
    ASSERT_TRUE(imagestest::readPAM(pictures_.file("ref.pam"), &reference));
    // The limit of 1000 is far above 90, so the picture is turned but not enlarged and can be
    // compared pixel by pixel.
    auto upright = UIImagesize::resizeImageToMaxSize(path, 1000);
    ASSERT_TRUE(upright);
    EXPECT_EQ(upright->scale(), 1);
    EXPECT_EQ(upright->orientation(), ui::Image::Orientation::Up);
    // The sizes are asserted because the loop below indexes the reference with positions taken
    // from our own buffer.
    ASSERT_EQ(upright->pixelWidth(), reference.width);
    ASSERT_EQ(upright->pixelHeight(), reference.height);
    // Both decode the same JPEG with libjpeg; a wrong turn would differ by far more.
    auto ours = ui::codecs::toRGBA(*upright);
    double difference = 0;
    for (size_t i = 0; i < ours.size(); ++i) difference += std::abs(ours[i] - reference.pixels[i]);
    // The average is taken over all channel bytes on a scale of 0 to 255, so rounding differences
    // between two decoders pass.
    EXPECT_LT(difference / ours.size(), 1.0);

    auto thumbnail = UIImagesize::resizeImageToMaxSize(path, 30);
    ASSERT_TRUE(thumbnail);
    // EXIF values 5 to 8 include a quarter turn, so 90 by 60 becomes 60 by 90. With a longest side
    // of 30 the thumbnails are 30 by 20, or 20 by 30 on their side.
    bool onSide = exif >= 5;
    EXPECT_EQ(thumbnail->size(), onSide ? (ui::Size{20, 30}) : (ui::Size{30, 20}));
    // The orientation passed in is put on the result, whatever the file's own tag says.
    auto tagged = UIImagesize::resizeImageToMaxSizeOrientation(path, 30, ui::Image::Orientation::Down);
    EXPECT_EQ(tagged->orientation(), ui::Image::Orientation::Down);
  }
  EXPECT_EQ(UIImagesize::resizeImageToMaxSize(pictures_.file("none.jpg"), 100), nullptr);
}

// Checks two pure calculations of the picker: turning a GPS dictionary into signed degrees, and
// turning a pixel budget into a longest side.
TEST_F(PhotoTest, GpsPositionsAndPixelLimits) {
  struct Case {
    std::string args;
    GQCoordinate expected;
  };
  std::string base = photo("gps.jpg", 40, 30);
  // S and W make the value negative. A latitude above 90 or a longitude above 180 makes the whole
  // position (0, 0), even when the other half is valid, as with latitude 91 and longitude 10.
  for (const Case& c : {Case{"", {0, 0}},
                        Case{"-GPSLatitude=30 -GPSLatitudeRef=S -GPSLongitude=120.5 -GPSLongitudeRef=W", {-30, -120.5}},
                        Case{"-GPSLatitude=30 -GPSLatitudeRef=N -GPSLongitude=120.5 -GPSLongitudeRef=E", {30, 120.5}},
                        Case{"-GPSLatitude=91 -GPSLatitudeRef=N -GPSLongitude=10 -GPSLongitudeRef=E", {0, 0}},
                        Case{"-GPSLatitude=10 -GPSLatitudeRef=N -GPSLongitude=181 -GPSLongitudeRef=E", {0, 0}}}) {
    SCOPED_TRACE(c.args);
    std::string path = pictures_.file("g.jpg");
    // The cases share one file name, so the last copy with its GPS tags has to go before the clean
    // base is copied again.
    fnd::FileManager::removeItem(path);
    ASSERT_TRUE(fnd::FileManager::copyItem(base, path));
    if (!c.args.empty()) exiftool(c.args, path);
    auto props = svc::ImageMetadata::propertiesOfFile(path);
    ASSERT_TRUE(props);
    // The first case has no GPS tags, so the lookup must also cope with an absent dictionary,
    // which gives (0, 0).
    GQCoordinate got = GQImagePicker::coordinateFromGPS((*props)[svc::kImagePropertyGPSDictionary]);
    EXPECT_NEAR(got.latitude, c.expected.latitude, 1e-9);
    EXPECT_NEAR(got.longitude, c.expected.longitude, 1e-9);
  }
  struct Limit {
    double w, h, pixels, maxSize;
  };
  // The result is the longest side at which the photo, with its proportions kept, holds the given
  // number of pixels. For 3000 by 4000 it is the root of 8388608 * 4 / 3, about 3344.37, reported
  // as 3344. For 1000 by 4000 it is the root of 4194304 * 4 = 4096, which shows that the answer
  // may exceed the photo's own side.
  for (Limit l : {Limit{3000, 4000, 8388608, 3344}, Limit{4000, 3000, 8388608, 3344}, Limit{2000, 2000, 4194304, 2048},
                  Limit{1000, 4000, 4194304, 4096}}) {
    EXPECT_EQ(GQImagePicker::maxSizeForPixelSizeLimit(l.w, l.h, l.pixels), l.maxSize) << l.w << "x" << l.h;
  }
}

// A crop view laid out on an image, as the cropper shows it.
std::shared_ptr<GQImageCropView> cropViewFor(const ui::ImageRef& image) {
  auto view = std::make_shared<GQImageCropView>(ui::Rect{0, 0, 320, 426});
  view->setUp();
  view->setImageToCrop(image);
  view->setCropSize({320, 320});
  // The view is not in a window, so layout is asked for directly, after both the image and the
  // crop size are set.
  view->layoutIfNeeded();
  return view;
}

// Left half red, right half blue, a green band at the top.
ui::ImageRef halves(int w, int h) {
  // The cast comes before the multiplication, so the product is computed as size_t and not as int.
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  // Pixels are ARGB, row by row. The band covers h / 10 rows, 200 of 2000, so a sample from the
  // middle row is red or blue and never green.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      px[static_cast<size_t>(y) * w + x] = y < h / 10 ? 0xFF00FF00u : (x < w / 2 ? 0xFFFF0000u : 0xFF0000FFu);
  return ui::Image::fromPixels(w, h, px);
}

// Text in a file is not always valid UTF-8: a real JPEG whose XMP packet (two
// bytes, one of them now NUL) and EXIF text (a GPS reference) lost bytes to damage. The damaged bytes
// read as U+FFFD and the properties are written as a property list, binary
// and XML, and read back the same.
TEST_F(PhotoTest, DamagedTextInMetadataReadsAsValidText) {
  std::string path = photo("text.jpg", 40, 30);
  exiftool("-XMP-dc:Title=Harbour -GPSLatitude=31.2 -GPSLatitudeRef=N -GPSLongitude=121.5 -GPSLongitudeRef=E", path);
  auto bytes = fnd::FileManager::readFile(path);
  ASSERT_TRUE(bytes);
  // A copy of the undamaged bytes for searching. The damage replaces bytes one for one, so
  // positions found here stay valid in the buffer.
  std::string text(bytes->begin(), bytes->end());
  const size_t title = text.find("Harbour");
  ASSERT_NE(title, std::string::npos);
  (*bytes)[title + 4] = 0xFF;
  (*bytes)[title + 1] = 0x00;  // NUL, which no property list holds
  // The longitude reference: the ASCII entry "E" with its NUL in the GPS directory.
  const size_t reference = text.find(std::string("E\0", 2));
  ASSERT_NE(reference, std::string::npos);
  (*bytes)[reference] = 0xC3;
  // Reads the damaged buffer from memory; the file on disk stays intact.
  auto props = svc::ImageMetadata::propertiesOfData(*bytes);
  ASSERT_TRUE(props);
  const std::string xmp = (*props)[svc::kImagePropertyAdjustmentXMP].string();
  EXPECT_TRUE(fnd::isValidUtf8(xmp));
  // The bytes at offsets 1 and 4 of the title, the a and the o, are each replaced by one U+FFFD,
  // written here as EF BF BD. The other letters stay in place.
  EXPECT_NE(xmp.find("H\xEF\xBF\xBDrb\xEF\xBF\xBDur"), std::string::npos);
  const fnd::Value& gps = (*props)[svc::kImagePropertyGPSDictionary];
  EXPECT_EQ(gps[svc::kImagePropertyGPSLatitudeRef].string(), "N");
  // 0xC3 opens a two-byte UTF-8 sequence, but a NUL follows, so the lone byte becomes one
  // replacement character. The latitude reference beside it is untouched.
  EXPECT_EQ(gps[svc::kImagePropertyGPSLongitudeRef].string(), "\xEF\xBF\xBD");
  const fnd::Value tree(*props);
  for (bool binary : {true, false}) {
    auto written = fnd::writePropertyList(tree, binary);
    ASSERT_TRUE(written) << "binary " << binary;
    // The whole tree is compared, so a value changed by either format would fail, not only the
    // damaged strings.
    EXPECT_EQ(fnd::readPropertyList(*written), tree);
  }
}

// Cuts the square window out of two-coloured pictures. The cut is scaled down to 640 when the
// source has more pixels, but 300 by 300 stays as it is. The mirrored and the upside-down picture
// swap the colours, which shows that the cut follows the displayed picture and not the stored
// pixels.
TEST_F(PhotoTest, TheCropWindowIsCutAtMostSixHundredFortyPixels) {
  struct Case {
    int w, h;
    ui::Image::Orientation orientation;
    ui::Size result;
    uint32_t left, right;  // straight RGBA near the middle row's ends
  };
  using O = ui::Image::Orientation;
  for (Case c : {Case{2000, 2000, O::Up, {640, 640}, 0xFF0000FF, 0x0000FFFF},
                 Case{300, 300, O::Up, {300, 300}, 0xFF0000FF, 0x0000FFFF},
                 Case{3000, 2000, O::Up, {640, 640}, 0xFF0000FF, 0x0000FFFF},
                 Case{2000, 2000, O::UpMirrored, {640, 640}, 0x0000FFFF, 0xFF0000FF},
                 Case{2000, 2000, O::Down, {640, 640}, 0x0000FFFF, 0xFF0000FF}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " o" +
                 std::to_string(static_cast<int>(c.orientation)));
    auto image = halves(c.w, c.h)->withScaleAndOrientation(1, c.orientation);
    auto view = cropViewFor(image);
    EXPECT_GE(view->scrollView()->zoomScale(), 1.0);
    auto cut = view->croppedImage();
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->size(), c.result);
    // The middle row lies outside the green band for the orientations used here, also when Down
    // moves the band to the bottom.
    int mid = static_cast<int>(cut->pixelHeight() / 2);
    // The samples are taken 5 pixels in from the sides, at 5 and 635 of 640, far from the colour
    // change in the middle.
    EXPECT_EQ(cut->rgbaAt(5, mid), c.left);
    EXPECT_EQ(cut->rgbaAt(cut->pixelWidth() - 5, mid), c.right);
  }
}

TEST_F(PhotoTest, TheCropAreaTogglesPaddingAndFraming) {
  auto view = cropViewFor(halves(3000, 2000));
  EXPECT_EQ(QVPublishSetting::getInstance()->imageBgType(), 1);
  double minimum = view->origin_minimumZoomScale();
  // At zoom 1 the picture is 320 wide and 320 * 2000 / 3000 = 213.33 high, so it takes 320 /
  // 213.33 = 1.5 to cover the 320 high window.
  EXPECT_DOUBLE_EQ(minimum, 1.5);  // the landscape picture fills the window's height
  // At this zoom, 4.6875, the picture is 1500 points wide, which is two of its pixels to a point.
  EXPECT_DOUBLE_EQ(view->origin_maximumZoomScale(), 3000.0 / 320 / 2);
  // The toggle changes the shared publish setting and the scroll view's colour together: type 0
  // goes with black, type 1 with white. Two toggles bring the setting back to its starting value.
  view->toggleBackground();
  EXPECT_EQ(QVPublishSetting::getInstance()->imageBgType(), 0);
  EXPECT_EQ(view->scrollView()->backgroundColor()->argb32(), ui::Color::blackColor()->argb32());
  view->toggleBackground();
  EXPECT_EQ(QVPublishSetting::getInstance()->imageBgType(), 1);
  EXPECT_EQ(view->scrollView()->backgroundColor()->argb32(), ui::Color::whiteColor()->argb32());
  view->toggleZoomScaleWithImageType(1);
  // The condition is never true, so the loop runs for the full 30 seconds and any zoom animation
  // is over before the scale is read.
  runUntil([] { return false; });
  EXPECT_DOUBLE_EQ(view->scrollView()->zoomScale(), 1.0);
  view->toggleZoomScaleWithImageType(0);
  EXPECT_DOUBLE_EQ(view->scrollView()->zoomScale(), minimum);
  // Scale 2 halves the 320 by 320 window to 160 by 160, and centring that on (100, 100) gives an
  // origin of 100 - 80 = 20. The view's height of 426 plays no part.
  EXPECT_EQ(view->zoomRectForScaleWithCenter(2, {100, 100}), (ui::Rect{20, 20, 160, 160}));
}

// Keeps the images handed over by the crop screen, so a test can check that one use gives exactly
// one image, and its size.
class RecordingCropDelegate : public GQImageCropControllerDelegate {
 public:
  std::vector<ui::ImageRef> images;
  int cancels = 0;
  void imageCropControllerDidFinishWithCroppedImage(GQImageCropViewController&, const ui::ImageRef& image) override {
    images.push_back(image);
  }
  void imageCropControllerDidCanceled(GQImageCropViewController&) override { ++cancels; }
};

TEST_F(PhotoTest, TheCropScreenLoadsLargePhotosThroughATemporaryFileAndUseRecordsTheOperation) {
  std::string path = photo("big.jpg", 1200, 900);
  svc::PhotoLibrary library;
  auto asset = library.assetNow(svc::PhotoLibrary::urlForFileName("big.jpg"));
  ASSERT_TRUE(asset);
  auto delegate = std::make_shared<RecordingCropDelegate>();
  auto crop = std::make_shared<GQImageCropViewController>(asset);
  // The limit applies to the longest side, so 1200 by 900 is loaded as 600 by 450.
  crop->setMaxSize(600);
  crop->setDelegate(delegate);
  auto nav = std::make_shared<ui::NavigationController>(crop);
  window->setRootViewController(nav);
  // An enabled use button is the sign that the photo has been loaded. The button itself is tested
  // first because it may not exist until the screen has built its view.
  ASSERT_TRUE(runUntil([&] { return crop->useButton() && crop->useButton()->isEnabled(); }));
  ASSERT_TRUE(crop->sourceImage());
  EXPECT_EQ(crop->sourceImage()->size(), (ui::Size{600, 450}));
  // The temporary copy in the caches folder must already be gone once the photo can be used.
  EXPECT_FALSE(fnd::FileManager::fileExists(fnd::AppHome::cachesPath() + "/tmp-img.jpg"));
  EXPECT_TRUE(crop->switchShowTotalButton()->isEnabled());

  crop->switchAction();
  EXPECT_EQ(crop->gqImageType(), 1u);
  crop->switchAction();
  EXPECT_EQ(crop->gqImageType(), 0u);

  // Clears the recorded operation, so the 5 read from the user defaults below can only come from
  // useAction.
  FWStat::getInstance()->setLastOperation(0);
  crop->useAction();
  ASSERT_EQ(delegate->images.size(), 1u);
  // The window covers the full height of the 600 by 450 picture, so the square cut is 450 pixels,
  // under the 640 limit and therefore not scaled.
  EXPECT_EQ(delegate->images[0]->size(), (ui::Size{450, 450}));
  EXPECT_EQ(fnd::UserDefaults::standard().integerForKey("LastOperation"), 5);
}

TEST_F(PhotoTest, AnUnreadablePhotoShowsTheFailureStateAndLeavesNoTemporaryFile) {
  struct Case {
    const char* name;
    bool truncate;  // else: the URL names no photo
  };
  for (Case c : {Case{"cut.jpg", true}, Case{"gone.jpg", false}}) {
    SCOPED_TRACE(c.name);
    // Clears the alert left by the previous case, which has the same text and could otherwise
    // satisfy the check too early.
    TZAlertCenter::resetForTesting();
    std::string path = photo(c.name, 1000, 800);
    svc::PhotoLibrary library;
    auto crop = std::make_shared<GQImageCropViewController>();
    if (c.truncate) {
      auto asset = library.assetNow(svc::PhotoLibrary::urlForFileName(c.name));
      ASSERT_TRUE(asset);
      crop = std::make_shared<GQImageCropViewController>(asset);
      // The file shrinks after the photo was looked up.
      fnd::Bytes bytes = imagestest::readBytes(path);
      // Half a JPEG keeps its header but lacks picture data, so the asset was found and the
      // failure comes only when its contents are loaded.
      bytes.resize(bytes.size() / 2);
      imagestest::writeBytes(path, bytes);
    } else {
      // The screen is given just a URL, and the file is removed before the screen is shown, so the
      // lookup itself has to fail.
      crop->setAssetURL(svc::PhotoLibrary::urlForFileName(c.name));
      fnd::FileManager::removeItem(path);
    }
    crop->setMaxSize(500);
    window->setRootViewController(std::make_shared<ui::NavigationController>(crop));
    ASSERT_TRUE(testsupport::toastReads(*window, "无法访问该照片，请重试"));
    // Cancel stays enabled so that the user can leave the screen, while the actions that need a
    // picture are off.
    EXPECT_TRUE(crop->cancelButton()->isEnabled());
    EXPECT_FALSE(crop->useButton()->isEnabled());
    EXPECT_FALSE(crop->switchShowTotalButton()->isEnabled());
    EXPECT_FALSE(fnd::FileManager::fileExists(fnd::AppHome::cachesPath() + "/tmp-img.jpg"));
    // Takes the screen down and lets the loop run, so that work left over from this case does not
    // reach into the next one.
    window->setRootViewController(nullptr);
    fnd::RunLoop::main().runFor(2);
  }
}

class RecordingPickerDelegate : public GQImagePickerDelegate {
 public:
  std::vector<ui::ImageRef> images;
  void imagePickerPickedImage(GQImagePicker&, const ui::ImageRef& image) override { images.push_back(image); }
};

TEST_F(PhotoTest, ThePickerPushesOneCropScreenWithThePhotoOrItsAsset) {
  // A model whose screenshots hold 727,040 pixels and whose photos may have 8,388,608.
  fnd::DeviceFacts facts;
  // The model is set before the picker is created, because the pixel limits checked below depend
  // on it.
  facts.machine = "iPhone5,1";
  fnd::Device::setCurrentForTesting(facts);
  // The test relies on the small photo being assets[0] and the big one assets[1]. The small one
  // has 60,000 pixels, below the screenshot limit; the big one has 12,000,000, above both limits.
  photo("a_small.jpg", 300, 200);
  std::string big = photo("b_big.jpg", 4000, 3000);
  exiftool("-GPSLatitude=30 -GPSLatitudeRef=S -GPSLongitude=100 -GPSLongitudeRef=E", big);
  auto delegate = std::make_shared<RecordingPickerDelegate>();
  auto picker = std::make_shared<GQImagePicker>();
  picker->setUp();
  picker->setDelegate(delegate);
  window->setRootViewController(picker->imagePickerController());
  svc::PhotoLibrary library;
  auto assets = library.assets();
  ASSERT_EQ(assets.size(), 2u);

  picker->imagePickerController()->pickAsset(assets[0]);
  // Picking finishes while the loop runs; a count of 2 means the photo list plus one crop screen.
  ASSERT_TRUE(runUntil([&] { return picker->imagePickerController()->viewControllers().size() == 2; }));
  auto crop =
      std::dynamic_pointer_cast<GQImageCropViewController>(picker->imagePickerController()->topViewController());
  ASSERT_TRUE(crop);
  // A small photo is handed over as a ready image, so the crop screen has no asset.
  EXPECT_EQ(crop->asset(), nullptr);
  EXPECT_EQ(crop->sourceImage()->size(), (ui::Size{300, 200}));
  EXPECT_EQ(picker->locationCoordinate(), (GQCoordinate{0, 0}));
  // Picking again while the crop screen is on top pushes nothing.
  picker->imagePickerController()->pickAsset(assets[1]);
  fnd::RunLoop::main().runFor(2);
  EXPECT_EQ(picker->imagePickerController()->viewControllers().size(), 2u);
  // The second pick opens no screen but still replaces the picker's coordinate with that of the
  // big photo, although the crop screen keeps showing the small one.
  EXPECT_EQ(picker->locationCoordinate(), (GQCoordinate{-30, 100}));
  crop->useAction();
  ASSERT_EQ(delegate->images.size(), 1u);
  // The 200 by 200 cut is the full height of the 300 by 200 photo, so the refused pick did not
  // change the picture being cropped.
  EXPECT_EQ(delegate->images[0]->size(), (ui::Size{200, 200}));

  // A photo above the device's screenshot size goes to the cropper as an asset.
  crop->cancelAction();
  // The crop screen has to be off the stack first, as a pick is ignored while it is on top.
  ASSERT_TRUE(runUntil([&] { return picker->imagePickerController()->viewControllers().size() == 1; }));
  picker->imagePickerController()->pickAsset(assets[1]);
  ASSERT_TRUE(runUntil([&] { return picker->imagePickerController()->viewControllers().size() == 2; }));
  auto large =
      std::dynamic_pointer_cast<GQImageCropViewController>(picker->imagePickerController()->topViewController());
  ASSERT_TRUE(large);
  EXPECT_TRUE(large->asset());
  EXPECT_EQ(large->originImageSize(), (ui::Size{4000, 3000}));
  // The limit of 8,388,608 pixels at 4 to 3 gives a longest side of 3344, the value checked for
  // maxSizeForPixelSizeLimit above.
  EXPECT_EQ(large->maxSize(), 3344);
  // The device facts are global, so they are put back for the tests that follow.
  fnd::Device::resetForTesting();
}

}  // namespace
