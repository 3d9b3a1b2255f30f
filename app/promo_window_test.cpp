// Cross-promotion on the screen, under a private X server: an interstitial of the demo set, from
// the in-process server through the service to the device's web view.

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>

#include <filesystem>
#include <fstream>

#include "app/game_session.h"
#include "app/promo_server/promo_server.h"
#include "crosspromo/cross_promo_service.h"
#include "device/screen/overlay.h"
#include "engine/core/scene.h"
#include "framework/core/core.h"
#include "render/front_end.h"
#include "render/testing/xvfb_display.h"


namespace app {
namespace {

using Quorvex::CrossPromo::CrossPromoService;
using Quorvex::CrossPromo::Interstitial;

class PromoWindowTest : public ::testing::Test {
 public:
  // The process id keeps parallel runs apart. The folder is emptied first because an earlier run
  // with the same id may have left its data.
  PromoWindowTest()
      : dataDir(std::filesystem::temp_directory_path() /
                ("wendlow-promo-window-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    // The popup is accepted at once; the interstitial closes by itself after 2 s.
    std::ofstream(dataDir / "device.json") << R"({"privacy_popup": {"answer": "accept", "after_seconds": 0},)"
                                           << R"( "web_view": {"close_seconds": 2}})";
  }
  ~PromoWindowTest() override { std::filesystem::remove_all(dataDir); }
  render::testing::XvfbDisplay& display = render::testing::XvfbDisplay::Shared();
  std::filesystem::path dataDir;
};

TEST_F(PromoWindowTest, AnInterstitialOfTheDemoSetCoversTheScreenWithItsPictureUntilItCloses) {
  ASSERT_TRUE(display.ok()) << display.error();
  GameSession session({dataDir.string(), 1, false, false});
  // No promotion address is given to the session, which is the case in which it starts its own
  // server.
  ASSERT_NE(session.promoServer(), nullptr) << "the in-process server runs";
  ASSERT_TRUE(session.Start("city", false));
  render::FrontEnd window(session.runtime(), {540, 960, "test", false});
  auto service = Quorvex::Core::GetService<CrossPromoService>();
  ASSERT_NE(service, nullptr);
  // Waits up to 600 frames, 10 s of game time, for two things at once: the creatives have arrived
  // and no modal layer, such as the privacy popup, is left on the screen. Showing the ad earlier
  // would mix the two.
  for (int i = 0;
       i < 600 && !(service->IsAdAvailable<Interstitial>() && !device::screen::Overlay::HasModalLayer()); ++i)
    ASSERT_TRUE(window.Step(1.0 / 60));
  ASSERT_TRUE(service->IsAdAvailable<Interstitial>()) << "the demo set's creatives arrived";

  auto ad = service->GetAd<Interstitial>();
  ASSERT_NE(ad, nullptr);
  // Counters rather than flags, so that an event raised twice fails the test as well.
  int shown = 0, hidden = 0;
  ad->Shown.Subscribe([&] { ++shown; });
  ad->Hidden.Subscribe([&] { ++hidden; });
  ad->Show();
  // 30 frames are half a second, well within the 2 s after which the device closes the ad, so the
  // screenshot is taken while it is up.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(window.Step(1.0 / 60));
  EXPECT_EQ(shown, 1);
  ASSERT_NE(engine::Scene::Find("CrossPromoInterstitial"), nullptr);

  const std::string path = (dataDir / "interstitial.png").string();
  ASSERT_TRUE(window.SaveScreenshot(path));
  sf::Image img;
  ASSERT_TRUE(img.loadFromFile(path));
  // Skyhop Ferries' full-screen picture: its sky blue fills the creative's area.
  int sky = 0, samples = 0;
  // Samples the middle of the 540x960 window on a grid of 10 pixels: 56 rows of 34 points, 1904
  // samples. More than 476 of them must match, which leaves room for the picture's other content.
  for (unsigned y = 200; y < 760; y += 10)
    for (unsigned x = 100; x < 440; x += 10, ++samples) {
      sf::Color c = img.getPixel(x, y);
      // Each channel may differ by up to 11, so red passes from 59 to 81; scaling and blending may
      // shift the colours slightly.
      sky += std::abs(c.r - 70) < 12 && std::abs(c.g - 150) < 12 && std::abs(c.b - 220) < 12;
    }
  EXPECT_GT(sky, samples / 4) << "the creative's picture is on the screen";

  // Another 2.5 s make 3 s since Show, past the configured 2 s.
  for (int i = 0; i < 150; ++i) ASSERT_TRUE(window.Step(1.0 / 60));
  EXPECT_EQ(hidden, 1) << "the device closed it as configured";
  EXPECT_FALSE(device::screen::Overlay::HasModalLayer());
}

}  // namespace
}  // namespace app
