// The cross-promotion web views: "com.talvex.crosspromotion.WebViewBanner" ("ShowBanner",
// "HideBanner", "UnloadBanner"), "…WebViewInterstitial" ("ShowInterstitial") and "…WebViewRewarded"
// ("ShowRewarded" with a "…WebViewAdEventListner"). Each takes an ad id, the host page's file and
// the display content ({"$asset_path_0$": creative file}).
//
// On the device's screen: the banner across the bottom, the interstitial and the rewarded ad as a
// full-screen overlay showing the creative (its picture when it is PNG or JPEG, else a poster) with
// a close button (the rewarded one after the creative's length, the reward only when watched to
// the end); a press on the creative is a click. Who closes and clicks: in a plain play window the
// player; everywhere else the device, as `web_view` says. The events go back as a phone's do:
// messages to "core_CrossPromo_banners" / "core_CrossPromo_Interstitials", callbacks of the
// rewarded listener.
//
// Sections: the creative file, the picture as rects, the full-screen ad, the banner, registration.

#include <algorithm>
#include <filesystem>
#include <mutex>

#include "device/detail/stand_ins.h"
#include "device/device.h"
#include "device/screen/game_pause.h"
#include "device/screen/overlay.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/graphics/texture2d.h"
#include "engine/io/read_file.h"
#include "engine/native/native_bridge.h"
#include "engine/native/native_exception.h"
#include "engine/native/native_instance.h"
#include "engine/native/native_message.h"
#include "engine/native/native_proxy.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/core/property_tree.h"
#include "framework/json/json_parser.h"

namespace device::detail {

namespace {

constexpr const char* kBannerClass = "com.talvex.crosspromotion.WebViewBanner";
constexpr const char* kInterstitialClass = "com.talvex.crosspromotion.WebViewInterstitial";
constexpr const char* kRewardedClass = "com.talvex.crosspromotion.WebViewRewarded";
constexpr const char* kBannerObject = "core_CrossPromo_banners";
constexpr const char* kInterstitialObject = "core_CrossPromo_Interstitials";

// ---- the creative file ------------------------------------------------------------------------

// The creative's path from the display content; empty when the content is not that object.
std::string CreativePath(const std::string& content) {
  try {
    auto tree = Quorvex::Serialization::JsonParser::ParseJsonToPropertyTree(content);
    if (auto* value = tree ? tree->GetProperty("$asset_path_0$") : nullptr)
      return std::string(value->Value());
  } catch (const std::exception&) {
  }
  return {};
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// ---- the picture as rects ---------------------------------------------------------------------

engine::GameObject& Child(engine::GameObject& parent, const std::string& name, engine::Vector2 min,
                          engine::Vector2 max) {
  auto& object = parent.scene().CreateGameObject(name, &parent.transform());
  auto& rect = engine::RectTransform::Of(object);
  rect.SetAnchors(min, max);
  rect.SetPivot({0.5f, 0.5f});
  rect.SetSizeDelta({0, 0});
  rect.SetAnchoredPosition({0, 0});
  return object;
}

// Draws a decoded picture under `parent` (filling it) as runs of equal colour, row by row: the
// interface model draws rects, and a creative's flat areas make few runs. False when the file is
// not a PNG or JPEG picture.
bool BuildPicture(engine::GameObject& parent, const std::string& path, int columns) {
  auto bytes = engine::io::ReadFile(path, 32u << 20);
  engine::Texture2D picture;
  if (!bytes || !picture.LoadImage(*bytes)) return false;
  columns = std::max(1, std::min(columns, picture.width()));
  const int rows = std::max(1, std::min(picture.height(), columns * picture.height() / picture.width()));
  auto colourAt = [&](int column, int row) {
    int x = std::min(picture.width() - 1, (2 * column + 1) * picture.width() / (2 * columns));
    int y = std::min(picture.height() - 1, (2 * row + 1) * picture.height() / (2 * rows));
    std::uint32_t rgba = picture.GetPixelRGBA(x, y);
    // Nearby shades count as one colour (5 bits a channel), so gradients still make long runs.
    return rgba & 0xF8F8F8F8u;
  };
  for (int row = 0; row < rows; ++row) {
    int start = 0;
    while (start < columns) {
      std::uint32_t colour = colourAt(start, row);
      int end = start + 1;
      while (end < columns && colourAt(end, row) == colour) ++end;
      // Rows of the picture go from the top; the interface's y goes up.
      engine::Vector2 min{static_cast<float>(start) / columns, 1.0f - static_cast<float>(row + 1) / rows};
      engine::Vector2 max{static_cast<float>(end) / columns, 1.0f - static_cast<float>(row) / rows};
      auto& cell = Child(parent, "Pixels", min, max);
      auto& image = cell.AddComponent<engine::Image>();
      image.color = {((colour >> 24) & 0xFF) / 255.0f, ((colour >> 16) & 0xFF) / 255.0f,
                     ((colour >> 8) & 0xFF) / 255.0f, (colour & 0xFF) / 255.0f};
      image.raycastTarget = false;
      start = end;
    }
  }
  return true;
}

// A poster for a creative that is no picture (a video): a dark panel with a label.
void BuildPoster(engine::GameObject& parent, const std::string& path) {
  auto& panel = Child(parent, "Poster", {0, 0}, {1, 1});
  auto& image = panel.AddComponent<engine::Image>();
  image.color = {0.12f, 0.14f, 0.2f, 1};
  image.raycastTarget = false;
  auto& label = Child(panel, "PosterLabel", {0.05f, 0.4f}, {0.95f, 0.6f}).AddComponent<engine::Text>();
  label.text = "Sponsored: " + std::filesystem::path(path).stem().string();
  label.fontSize = 40;
  label.alignment = engine::TextAnchor::MiddleCenter;
  label.color = engine::Color::white();
  label.wrap = true;
}

// ---- the full-screen ad -----------------------------------------------------------------------

enum class Kind { Interstitial, Rewarded };

// One full-screen ad while it is open (main thread).
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
 public:
  FullScreenAd(Kind kind, std::string id, engine::NativeValue::Proxy listener, WebViewSettings settings)
      : kind_(kind), id_(std::move(id)), listener_(std::move(listener)), settings_(settings) {}

  void Open(const std::string& creative, bool window) {
    screen::LayerOptions options;
    options.modal = true;
    options.backdrop = {0, 0, 0, 0.85f};
    layer_ = screen::Overlay::Open(kind_ == Kind::Rewarded ? "CrossPromoRewarded" : "CrossPromoInterstitial",
                                   std::move(options));
    pause_ = screen::GamePause::Acquire();
    engine::GameObject& content = *layer_.content();
    auto& frame = Child(content, "Creative", {0.08f, 0.1f}, {0.92f, 0.9f});
    auto& press = frame.AddComponent<engine::Image>();
    press.color = {0, 0, 0, 1};
    std::weak_ptr<FullScreenAd> weak = weak_from_this();
    frame.AddComponent<engine::Button>().onClick.Subscribe([weak] {
      if (auto self = weak.lock()) self->Click();
    });
    // Headless nobody sees the picture; it is drawn only in a window.
    if (window && !BuildPicture(frame, creative, 72)) BuildPoster(frame, creative);
    auto& close = Child(content, "Close", {0.84f, 0.91f}, {0.98f, 0.98f});
    close.AddComponent<engine::Image>().color = {0.95f, 0.95f, 0.95f, 1};
    auto& caption = Child(close, "CloseLabel", {0, 0}, {1, 1}).AddComponent<engine::Text>();
    caption.text = "X";
    caption.fontSize = 48;
    caption.alignment = engine::TextAnchor::MiddleCenter;
    caption.color = {0.1f, 0.1f, 0.1f, 1};
    close.AddComponent<engine::Button>().onClick.Subscribe([weak] {
      if (auto self = weak.lock()) self->Close(self->kind_ == Kind::Rewarded);
    });
    // The rewarded ad's close button comes with the creative's end.
    if (kind_ == Kind::Rewarded) close.SetActive(false);
    closeButton_ = &close;
  }

  // The creative ran to its end: the rewarded ad may be closed now.
  void CreativeEnded() {
    watched_ = true;
    if (auto* close = closeButton_.get()) close->SetActive(true);
  }

  void Shown() { Event("shown", "true", "OnAdShown"); }
  void Failed() {
    closed_ = true;
    Event("shown", "false", "OnAdFailedToShow");
  }

  void Click() {
    if (closed_) return;
    Event("click", "", "OnAdClicked");
  }

  // Closes it; a rewarded ad grants its reward only when watched to the end.
  void Close(bool watchedToEnd) {
    if (closed_) return;
    closed_ = true;
    layer_.Close();
    pause_ = {};
    const bool granted = kind_ == Kind::Rewarded && watchedToEnd && watched_;
    Event("hidden", granted ? "true" : "false", "OnAdHidden");
  }

  bool closed() const { return closed_; }

 private:
  // An interstitial's events are messages to its object; a rewarded ad's go to its listener.
  void Event(const char* eventId, const char* data, const char* message) {
    if (kind_ == Kind::Interstitial) {
      engine::SendMessage(kInterstitialObject, message, id_);
    } else if (listener_) {
      listener_->Invoke("OnAdEventReceived", engine::NativeArgs({engine::NativeValue(id_),
                                                                 engine::NativeValue(std::string(eventId)),
                                                                 engine::NativeValue(std::string(data))}));
    }
  }

  Kind kind_;
  std::string id_;
  engine::NativeValue::Proxy listener_;
  WebViewSettings settings_;
  screen::Layer layer_;
  screen::GamePause::Hold pause_;
  engine::Ref<engine::GameObject> closeButton_;
  bool closed_ = false;
  bool watched_ = false;
};

// ---- the web views ------------------------------------------------------------------------------

class WebViews : public std::enable_shared_from_this<WebViews> {
 public:
  WebViews(std::weak_ptr<Device> device, std::weak_ptr<engine::NativeBridge> bridge)
      : device_(std::move(device)), bridge_(std::move(bridge)) {}

  void ShowFullScreen(Kind kind, const std::string& id, const std::string& host, const std::string& content,
                      engine::NativeValue::Proxy listener) {
    auto device = device_.lock();
    if (!device) return;
    const std::string creative = CreativePath(content);
    auto ad = std::make_shared<FullScreenAd>(kind, id, std::move(listener), device->config().webView);
    // A missing page or creative, or another full-screen ad still open, fails this show.
    if (!IsFile(host) || !IsFile(creative) || (current_ && !current_->closed())) {
      engine::Debug::LogWarning("WebView: cannot show the ad " + id + " (host page '" + host +
                                "', creative '" + creative + "')");
      ad->Failed();
      return;
    }
    current_ = ad;
    engine::Runtime* rt = engine::Runtime::CurrentOrNull();
    ad->Open(creative, rt && !rt->options().headless);
    ad->Shown();
    const WebViewSettings& settings = device->config().webView;
    std::weak_ptr<FullScreenAd> weak = ad;
    auto onMain = [bridge = bridge_, weak](std::function<void(FullScreenAd&)> fn) {
      return [bridge, weak, fn] {
        if (auto b = bridge.lock())
          b->PostToMainThread([weak, fn] {
            if (auto a = weak.lock()) fn(*a);
          });
      };
    };
    if (kind == Kind::Rewarded)
      device->Answer(settings.rewardedSeconds, onMain([](FullScreenAd& a) { a.CreativeEnded(); }));
    if (PlayerAnswers()) return;
    if (settings.click) device->Answer(settings.closeSeconds / 2, onMain([](FullScreenAd& a) { a.Click(); }));
    const bool watch = settings.watchToEnd;
    device->Answer(settings.closeSeconds, onMain([watch](FullScreenAd& a) {
                     if (watch) a.CreativeEnded();
                     a.Close(watch);
                   }));
  }

  void ShowBanner(const std::string& id, const std::string& host, const std::string& content) {
    const std::string creative = CreativePath(content);
    if (!IsFile(host) || !IsFile(creative)) {
      engine::Debug::LogWarning("WebView: cannot show the banner " + id);
      engine::SendMessage(kBannerObject, "OnBannerFailedToShow", id);
      return;
    }
    // A banner shown over another one that was not unloaded overrides it.
    if (!bannerId_.empty() && bannerId_ != id)
      engine::SendMessage(kBannerObject, "OnBannerOverriden", bannerId_);
    bannerLayer_.Close();
    bannerId_ = id;
    bannerLayer_ = screen::Overlay::Open("CrossPromoBanner");
    engine::GameObject& content_ = *bannerLayer_.content();
    // Across the bottom of the screen, in the banner's 320:50 shape at the screen's width.
    auto& strip = Child(content_, "Banner", {0, 0}, {1, 0});
    auto& rect = engine::RectTransform::Of(strip);
    rect.SetPivot({0.5f, 0});
    rect.SetSizeDelta({0, 170});
    strip.AddComponent<engine::Image>().color = {0, 0, 0, 1};
    std::weak_ptr<WebViews> weak = weak_from_this();
    strip.AddComponent<engine::Button>().onClick.Subscribe([weak, id] {
      if (auto self = weak.lock(); self && self->bannerId_ == id)
        engine::SendMessage(kBannerObject, "OnBannerClicked", id);
    });
    engine::Runtime* rt = engine::Runtime::CurrentOrNull();
    if (rt && !rt->options().headless && !BuildPicture(strip, creative, 96)) BuildPoster(strip, creative);
    engine::SendMessage(kBannerObject, "OnBannerShown", id);
  }

  void HideBanner() { bannerLayer_.Close(); }

  void UnloadBanner() {
    bannerLayer_.Close();
    if (bannerId_.empty()) return;
    engine::SendMessage(kBannerObject, "OnBannerUnloaded", bannerId_);
    bannerId_.clear();
  }

 private:
  std::weak_ptr<Device> device_;
  std::weak_ptr<engine::NativeBridge> bridge_;
  std::shared_ptr<FullScreenAd> current_;
  screen::Layer bannerLayer_;
  std::string bannerId_;
};

// Runs `fn` on the main thread: at once there, else at the next dispatch.
void OnMain(const std::weak_ptr<engine::NativeBridge>& bridge, std::function<void()> fn) {
  if (auto b = bridge.lock()) b->PostToMainThread(std::move(fn));
}

}  // namespace

// ---- registration -------------------------------------------------------------------------------

void RegisterWebViews(engine::NativeBridge& bridge, const std::shared_ptr<Device>& device) {
  (void)bridge;
  std::weak_ptr<engine::NativeBridge> weakBridge = engine::NativeBridge::CurrentShared();
  auto views = std::make_shared<WebViews>(device, weakBridge);

  auto banner = std::make_shared<engine::NativeInstance>(kBannerClass);
  banner->AddMethod("ShowBanner", [views, weakBridge](const engine::NativeArgs& args) {
    args.ExpectCount(3);
    OnMain(weakBridge, [views, id = args.String(0), host = args.String(1), content = args.String(2)] {
      views->ShowBanner(id, host, content);
    });
    return engine::NativeValue();
  });
  banner->AddMethod("HideBanner", [views, weakBridge](const engine::NativeArgs& args) {
    args.ExpectCount(0);
    OnMain(weakBridge, [views] { views->HideBanner(); });
    return engine::NativeValue();
  });
  banner->AddMethod("UnloadBanner", [views, weakBridge](const engine::NativeArgs& args) {
    args.ExpectCount(0);
    OnMain(weakBridge, [views] { views->UnloadBanner(); });
    return engine::NativeValue();
  });
  bridge.RegisterClass(banner);

  auto interstitial = std::make_shared<engine::NativeInstance>(kInterstitialClass);
  interstitial->AddMethod("ShowInterstitial", [views, weakBridge](const engine::NativeArgs& args) {
    args.ExpectCount(3);
    OnMain(weakBridge, [views, id = args.String(0), host = args.String(1), content = args.String(2)] {
      views->ShowFullScreen(Kind::Interstitial, id, host, content, nullptr);
    });
    return engine::NativeValue();
  });
  bridge.RegisterClass(interstitial);

  auto rewarded = std::make_shared<engine::NativeInstance>(kRewardedClass);
  rewarded->AddMethod("ShowRewarded", [views, weakBridge](const engine::NativeArgs& args) {
    args.ExpectCount(4);
    engine::NativeValue::Proxy listener = args.Proxy(3);
    if (!listener)
      throw engine::NativeException(kRewardedClass, "ShowRewarded", "the event listener is null");
    OnMain(weakBridge, [views, id = args.String(0), host = args.String(1), content = args.String(2),
                        listener] { views->ShowFullScreen(Kind::Rewarded, id, host, content, listener); });
    return engine::NativeValue();
  });
  bridge.RegisterClass(rewarded);
}

}  // namespace device::detail
