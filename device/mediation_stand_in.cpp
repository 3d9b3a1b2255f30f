// The outside ad-mediation SDK (framework/bridges/mediation_sdk.h) over a stand-in ad network,
// installed per runtime through OutsideSdks. Its calls and callbacks are in the device call log
// under "MediationSdk".
//
// The network answers as the configuration's `mediation` says: the SDK is initialised
// init_seconds after "initializeSdk"; a load is answered load_seconds later, filled with the
// chance fill_rate (drawn at the call from the publisher half's random stream); showing a loaded
// full-screen ad fails to display with the chance display_failure_rate, else it opens on the
// device's screen with a countdown of ad_seconds and a close button, pausing the game, and pays
// its revenue. A rewarded ad rewards once its countdown has run out. Who closes it: in a plain
// play window the player; everywhere else the ad closes itself when its countdown ends. The banner
// is a strip at the bottom of the screen that pays its revenue each time it is shown loaded.
//
// Answers come from the device's worker thread and are handed to the main thread, where every
// callback is raised (as the SDK promises). Sections: the SDK; full-screen ads; the banner.

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "device/detail/full_screen_ad.h"
#include "device/detail/stand_ins.h"
#include "device/device.h"
#include "device/screen/game_pause.h"
#include "device/screen/overlay.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/native/native_bridge.h"
#include "engine/random/random.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/bridges/mediation_sdk.h"
#include "framework/bridges/outside_sdks.h"

namespace device::detail {

namespace {

namespace names = ad_network;
using Quorvex::Bridges::BannerPosition;
using Quorvex::Bridges::IMediationSdk;
using Quorvex::Bridges::MediationAdInfo;
using Quorvex::Bridges::MediationError;
using Quorvex::Bridges::MediationReward;

// Codes that travel in MediationError and in the logged failure callbacks: kNoFill from loads, the
// other two from Show.
constexpr int kNoFill = 204;
constexpr int kDisplayFailed = -23;
constexpr int kNotReady = -24;

enum class Kind { Interstitial, Rewarded };

// Declared early because the view below points to it; the view's Update is defined after the
// class, where Tick is known.
class MediationStandIn;

// The face of a full-screen ad: runs its countdown every frame and ends the ad.
class FullScreenAdView : public engine::Behaviour {
 public:
  std::weak_ptr<MediationStandIn> owner;
  void Update() override;
};

// Must be owned by a shared_ptr: Later and the button handlers take weak_from_this(), which is
// empty otherwise, and their work would then silently not happen.
class MediationStandIn : public IMediationSdk, public std::enable_shared_from_this<MediationStandIn> {
 public:
  MediationStandIn(std::weak_ptr<Device> device, std::weak_ptr<engine::NativeBridge> bridge,
                   MediationSettings s)
      : device_(std::move(device)), bridge_(std::move(bridge)), settings_(s) {}

  // ---- the SDK -------------------------------------------------------------------------------

  void SetUserId(const std::string& userId) override { Call("setUserId", {userId}); }
  void SetSdkKey(const std::string& sdkKey) override { Call("setSdkKey", {sdkKey}); }
  void InitializeSdk() override {
    // Logged before any check, here and in the calls below, so the call log also shows calls that
    // are then ignored or refused.
    Call("initializeSdk", {});
    if (initialized_ || initializing_) return;
    // Set at once and never cleared, so a second call during the delay neither starts another
    // answer nor raises the event twice.
    initializing_ = true;
    Later(settings_.initSeconds, [](MediationStandIn& self) {
      // Set before the event is raised, so a handler can load its first ad straight away without
      // Load ignoring it.
      self.initialized_ = true;
      self.Callback("onSdkInitialized", {});
      self.OnSdkInitialized.Raise();
    });
  }
  bool IsInitialized() const override {
    Call("isInitialized", {});
    return initialized_;
  }
  void SetHasUserConsent(bool hasUserConsent) override { Call("setHasUserConsent", {hasUserConsent}); }
  void SetDoNotSell(bool doNotSell) override { Call("setDoNotSell", {doNotSell}); }

  void LoadInterstitial(const std::string& adUnitId) override {
    Call("loadInterstitial", {adUnitId});
    Load(Kind::Interstitial, adUnitId);
  }
  bool IsInterstitialReady(const std::string& adUnitId) const override {
    Call("isInterstitialReady", {adUnitId});
    return Ready(Kind::Interstitial, adUnitId);
  }
  void ShowInterstitial(const std::string& adUnitId, const std::string& placement) override {
    Call("showInterstitial", {adUnitId, placement});
    Show(Kind::Interstitial, adUnitId, placement);
  }
  void LoadRewardedAd(const std::string& adUnitId) override {
    Call("loadRewardedAd", {adUnitId});
    Load(Kind::Rewarded, adUnitId);
  }
  bool IsRewardedAdReady(const std::string& adUnitId) const override {
    Call("isRewardedAdReady", {adUnitId});
    return Ready(Kind::Rewarded, adUnitId);
  }
  void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) override {
    Call("showRewardedAd", {adUnitId, placement});
    Show(Kind::Rewarded, adUnitId, placement);
  }

  void CreateBanner(const std::string& adUnitId, BannerPosition) override {
    Call("createBanner", {adUnitId, "bottom_center"});
    // There is one banner for the whole SDK: the first call fixes its ad unit, and later calls do
    // nothing, even with another id. The position is not used, as the strip has one place.
    if (banner_.created) return;
    banner_.created = true;
    banner_.adUnitId = adUnitId;
    LoadBanner();
  }
  void ShowBanner(const std::string& adUnitId) override {
    Call("showBanner", {adUnitId});
    if (!banner_.created || adUnitId != banner_.adUnitId) return;
    // The wish is remembered even when nothing is loaded yet; the answer in LoadBanner then opens
    // the strip. Each call with a loaded banner goes through OpenBanner and so pays revenue again.
    banner_.visible = true;
    if (banner_.loaded) OpenBanner();
  }
  void HideBanner(const std::string& adUnitId) override {
    Call("hideBanner", {adUnitId});
    if (adUnitId != banner_.adUnitId) return;
    // Clearing this also stops a load still under way from opening the strip. The loaded ad is
    // kept, so the next ShowBanner reopens it without a new load.
    banner_.visible = false;
    banner_.layer.Close();
  }

  // Called by the full-screen ad's face every frame (main thread).
  void Tick();

 private:
  // A unit goes Empty, Loading, Ready, Showing and back to Empty. A load without fill returns from
  // Loading to Empty, and a failed display from Ready to Empty.
  enum class State { Empty, Loading, Ready, Showing };
  struct Unit {
    State state = State::Empty;
    MediationAdInfo ad;
    // Counts the loads of this unit; an answer is accepted only if it carries the current number.
    std::uint64_t loadId = 0;
  };
  // Lives in showing_ from Show to CloseFullScreen. It holds the layer and the pause together, so
  // both end with the ad.
  struct Showing {
    Kind kind = Kind::Interstitial;
    std::string adUnitId;
    MediationAdInfo ad;
    double startedAt = 0;
    double seconds = 0;
    // Set when the reward is given, so that it is given once per ad.
    bool rewarded = false;
    screen::Layer layer;
    screen::GamePause::Hold pause;
  };
  // created and loaded only ever turn true; visible follows ShowBanner and HideBanner.
  struct Banner {
    bool created = false;
    bool loaded = false;
    bool visible = false;
    std::string adUnitId;
    MediationAdInfo ad;
    screen::Layer layer;
  };

  // ---- the log and the clock ------------------------------------------------------------------

  void Call(const char* method, engine::NativeArgs args) const {
    if (auto bridge = bridge_.lock())
      bridge->Record(engine::NativeCrossing::Call, names::kMediationClass, method, args);
  }
  void Callback(const char* method, engine::NativeArgs args) const {
    if (auto bridge = bridge_.lock())
      bridge->Record(engine::NativeCrossing::Callback, names::kMediationClass, method, args);
  }
  // Runs fn on the main thread once `seconds` of unscaled time have passed: the device's worker
  // answers, and the answer is handed over to the main thread.
  void Later(double seconds, std::function<void(MediationStandIn&)> fn) {
    auto device = device_.lock();
    if (!device) return;
    std::weak_ptr<MediationStandIn> weak = weak_from_this();
    std::weak_ptr<engine::NativeBridge> bridge = bridge_;
    device->Answer(seconds, [weak, bridge, fn = std::move(fn)] {
      if (auto b = bridge.lock())
        b->PostToMainThread([weak, fn] {
          if (auto self = weak.lock()) fn(*self);
        });
    });
  }

  // The two kinds have separate maps, so the same id can be loaded as an interstitial and as a
  // rewarded ad. References to entries stay valid when others are added, as std::map does not move
  // its nodes.
  std::map<std::string, Unit>& Units(Kind kind) {
    return kind == Kind::Interstitial ? interstitials_ : rewarded_;
  }
  const std::map<std::string, Unit>& Units(Kind kind) const {
    return kind == Kind::Interstitial ? interstitials_ : rewarded_;
  }
  static const char* Prefix(Kind kind) {
    return kind == Kind::Interstitial ? "onInterstitial" : "onRewardedAd";
  }

  // The creative number is raised before use and shared with the banner: if an interstitial is
  // filled first and the banner next, they are creative-1 and creative-2.
  MediationAdInfo MakeAd(Kind kind, const std::string& adUnitId) {
    MediationAdInfo ad;
    ad.adUnitIdentifier = adUnitId;
    ad.adFormat = kind == Kind::Interstitial ? "INTER" : "REWARDED";
    ad.networkName = names::kNetworkName;
    ad.creativeIdentifier = "creative-" + std::to_string(++creatives_);
    ad.revenue = kind == Kind::Interstitial ? settings_.interstitialRevenue : settings_.rewardedRevenue;
    return ad;
  }

  // The comparison is strict: with a fill rate of 0.8, a draw of 0.35 is filled and a draw of
  // exactly 0.8 is not. Each call uses up one number of the random stream.
  bool Filled() const { return engine::PublisherRandom::value() < settings_.fillRate; }

  // ---- full-screen ads -----------------------------------------------------------------------

  void Load(Kind kind, const std::string& adUnitId) {
    if (!initialized_) {
      engine::Debug::LogWarning(std::string(names::kMediationClass) +
                                ": a load before the SDK is initialised is ignored");
      return;
    }
    Unit& unit = Units(kind)[adUnitId];
    if (unit.state != State::Empty) return;  // already loading, loaded or on screen
    unit.state = State::Loading;
    // Captured by the answer below, which compares it with the unit's number at that time.
    const std::uint64_t loadId = ++unit.loadId;
    // Drawn now rather than in the answer, so the order of draws follows the order of the calls
    // and not the timing of the worker.
    const bool filled = Filled();
    Later(settings_.loadSeconds, [kind, adUnitId, loadId, filled](MediationStandIn& self) {
      Unit& u = self.Units(kind)[adUnitId];
      if (u.state != State::Loading || u.loadId != loadId) return;
      const std::string prefix = Prefix(kind);
      if (filled) {
        // The state changes before the event is raised, in both branches: a handler can show the
        // ad from the loaded event, or load again from the failed one, without being turned away.
        u.state = State::Ready;
        u.ad = self.MakeAd(kind, adUnitId);
        self.Callback((prefix + "Loaded").c_str(), {adUnitId});
        (kind == Kind::Interstitial ? self.OnInterstitialLoaded : self.OnRewardedAdLoaded)
            .Raise(adUnitId, u.ad);
      } else {
        u.state = State::Empty;
        const MediationError error{kNoFill, "No fill"};
        self.Callback((prefix + "LoadFailed").c_str(), {adUnitId, error.code});
        (kind == Kind::Interstitial ? self.OnInterstitialLoadFailed : self.OnRewardedAdLoadFailed)
            .Raise(adUnitId, error);
      }
    });
  }

  bool Ready(Kind kind, const std::string& adUnitId) const {
    // Looks up with find, so that asking about an unknown id adds no entry.
    auto it = Units(kind).find(adUnitId);
    return it != Units(kind).end() && it->second.state == State::Ready;
  }

  void DisplayFailed(Kind kind, const std::string& adUnitId, MediationError error, MediationAdInfo ad) {
    // Even with no delay the failure arrives through the main-thread queue, not from inside the
    // show call. The ad is copied, since its unit may have been loaded anew by then.
    Later(0, [kind, adUnitId, error, ad](MediationStandIn& self) {
      self.Callback((std::string(Prefix(kind)) + "DisplayFailed").c_str(), {adUnitId, error.code});
      (kind == Kind::Interstitial ? self.OnInterstitialDisplayFailed : self.OnRewardedAdDisplayFailed)
          .Raise(adUnitId, error, ad);
    });
  }

  void Show(Kind kind, const std::string& adUnitId, const std::string& placement) {
    Unit& unit = Units(kind)[adUnitId];
    // One full-screen ad at a time, counting both kinds. A refusal leaves the unit as it was: an
    // ad that is Ready while another is on screen stays Ready and can be shown later. An id that
    // was never loaded has just become an Empty entry and is refused as not ready.
    if (unit.state != State::Ready || showing_) {
      DisplayFailed(kind, adUnitId, {kNotReady, showing_ ? "Another ad is showing" : "The ad is not ready"},
                    {});
      return;
    }
    unit.ad.placement = placement;
    if (engine::PublisherRandom::value() < settings_.displayFailureRate) {
      // A failed display uses the ad up, so the unit has to be loaded again before the next try.
      unit.state = State::Empty;
      DisplayFailed(kind, adUnitId, {kDisplayFailed, "The ad failed to display"}, unit.ad);
      return;
    }
    unit.state = State::Showing;
    showing_.emplace();
    Showing& s = *showing_;
    s.kind = kind;
    s.adUnitId = adUnitId;
    s.ad = unit.ad;
    // Tick measures against this same real-time clock, so the two must be changed together.
    s.startedAt = engine::Time::realtimeAsDouble;
    s.seconds = kind == Kind::Interstitial ? settings_.interstitialSeconds : settings_.rewardedSeconds;
    s.pause = screen::GamePause::Acquire();
    BuildFullScreen(s);

    // The ad reports itself on screen, and its revenue, as the phone does: a moment later.
    Later(0, [kind, adUnitId, ad = s.ad](MediationStandIn& self) {
      // Works on the copy of the ad taken at the show, as the ad may already be closed when this
      // runs. Displayed is raised before RevenuePaid.
      const std::string prefix = Prefix(kind);
      self.Callback((prefix + "Displayed").c_str(), {adUnitId, ad.placement});
      (kind == Kind::Interstitial ? self.OnInterstitialDisplayed : self.OnRewardedAdDisplayed)
          .Raise(adUnitId, ad);
      self.Callback((prefix + "RevenuePaid").c_str(), {adUnitId, ad.revenue});
      (kind == Kind::Interstitial ? self.OnInterstitialRevenuePaid : self.OnRewardedAdRevenuePaid)
          .Raise(adUnitId, ad);
    });
  }

  // Builds the face, the countdown and the close button under the layer's content, then attaches
  // the view that drives Tick. The caller must have filled in kind, ad and seconds, which the
  // texts use.
  void BuildFullScreen(Showing& s) {
    screen::LayerOptions options;
    options.modal = true;
    options.backdrop = engine::Color{0.05f, 0.05f, 0.08f, 0.96f};
    s.layer = screen::Overlay::Open(names::kFullScreenLayer, std::move(options));
    engine::GameObject& content = *s.layer.content();
    engine::Scene& scene = content.scene();

    auto& face = scene.CreateGameObject("FullScreenAdFace", &content.transform());
    auto& faceRect = engine::RectTransform::Of(face);
    faceRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    faceRect.SetSizeDelta({900, 600});
    face.AddComponent<engine::Image>().color = engine::Color{0.20f, 0.45f, 0.80f, 1};
    auto& title = scene.CreateGameObject("FullScreenAdTitle", &face.transform());
    auto& titleRect = engine::RectTransform::Of(title);
    // Anchored to the parent's corners with no extra size, so the label covers the whole 900 by
    // 600 face.
    titleRect.SetAnchors({0, 0}, {1, 1});
    titleRect.SetSizeDelta({0, 0});
    auto& titleText = title.AddComponent<engine::Text>();
    titleText.text = std::string(s.kind == Kind::Rewarded ? "Rewarded video" : "Advertisement") + "\n" +
                     names::kNetworkName + " · " + s.ad.creativeIdentifier;
    titleText.fontSize = 54;
    titleText.color = engine::Color::white();
    titleText.alignment = engine::TextAnchor::MiddleCenter;

    // UpdateCountdown finds this object by its name among the direct children of the content;
    // renaming it or moving it deeper would leave the text empty.
    auto& countdown = scene.CreateGameObject(names::kCountdown, &content.transform());
    auto& countdownRect = engine::RectTransform::Of(countdown);
    countdownRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    countdownRect.SetSizeDelta({900, 100});
    // The face reaches 300 below the centre; this box, 100 high and centred at 400 below, starts
    // at 350 and so leaves a gap of 50.
    countdownRect.SetAnchoredPosition({0, -400});
    auto& countdownText = countdown.AddComponent<engine::Text>();
    countdownText.fontSize = 44;
    countdownText.color = engine::Color::white();
    countdownText.alignment = engine::TextAnchor::MiddleCenter;

    auto& close = scene.CreateGameObject(names::kCloseButton, &content.transform());
    auto& closeRect = engine::RectTransform::Of(close);
    closeRect.SetAnchors({1, 1}, {1, 1});
    closeRect.SetPivot({0.5f, 0.5f});
    closeRect.SetSizeDelta({120, 120});
    // Measured from the top right corner to the button's centre: 90 minus half of 120 leaves a
    // margin of 30 on both sides.
    closeRect.SetAnchoredPosition({-90, -90});
    close.AddComponent<engine::Image>().color = engine::Color{0.85f, 0.85f, 0.85f, 1};
    std::weak_ptr<MediationStandIn> weak = weak_from_this();
    close.AddComponent<engine::Button>().onClick.Subscribe([weak] {
      if (auto self = weak.lock()) self->CloseFullScreen();
    });
    auto& cross = scene.CreateGameObject("FullScreenAdCloseLabel", &close.transform());
    auto& crossRect = engine::RectTransform::Of(cross);
    crossRect.SetAnchors({0, 0}, {1, 1});
    crossRect.SetSizeDelta({0, 0});
    auto& crossText = cross.AddComponent<engine::Text>();
    crossText.text = "X";
    crossText.fontSize = 60;
    crossText.color = engine::Color{0.1f, 0.1f, 0.1f, 1};
    crossText.alignment = engine::TextAnchor::MiddleCenter;

    content.AddComponent<FullScreenAdView>().owner = weak;
    // Fills in the full time at once, so the text is not blank until the view's first Update.
    UpdateCountdown(s, s.seconds);
  }

  static void UpdateCountdown(Showing& s, double remaining) {
    engine::GameObject* content = s.layer.content();
    // Without content there is nothing to write to, and the countdown is left alone.
    if (!content) return;
    for (engine::Transform* child : content->transform().children()) {
      if (child->gameObject().name() != names::kCountdown) continue;
      auto* text = child->gameObject().GetComponent<engine::Text>();
      if (!text) return;
      // Rounded up, so the display does not reach zero early: 4.2 seconds left reads 5 and 0.3
      // reads 1. Times past the end are held at zero.
      const int seconds = static_cast<int>(std::ceil(std::max(0.0, remaining)));
      if (s.kind == Kind::Rewarded)
        text->text =
            remaining > 0 ? "Reward in " + std::to_string(seconds) + " s" : "Reward earned: close the ad";
      else
        text->text = remaining > 0 ? "Ad ends in " + std::to_string(seconds) + " s" : "Close the ad";
    }
  }

  // Ends the ad on screen: the reward, when it was earned and not yet given, then the close.
  void CloseFullScreen() {
    // Reached from the close button at any moment and from Tick at the end. The reward itself is
    // raised only in Tick, so a rewarded ad closed with 10 seconds left ends with Hidden and no
    // reward.
    if (!showing_) return;
    // Moved out and cleared before anything is raised, so a Hidden handler can show another ad at
    // once, and a second close finds nothing to do.
    Showing s = std::move(*showing_);
    showing_.reset();
    s.layer.Close();
    // The pause is released and the unit emptied before the event, so handlers run without this
    // ad's hold on the game and can load the next ad.
    s.pause.Release();
    Units(s.kind)[s.adUnitId].state = State::Empty;
    const std::string prefix = Prefix(s.kind);
    Callback((prefix + "Hidden").c_str(), {s.adUnitId});
    (s.kind == Kind::Interstitial ? OnInterstitialHidden : OnRewardedAdHidden).Raise(s.adUnitId, s.ad);
  }

  // ---- the banner ----------------------------------------------------------------------------

  void LoadBanner() {
    // A retry comes through here again and makes a fresh draw, so with a fill rate of 0 the banner
    // goes on failing and retrying.
    const bool filled = Filled();
    Later(settings_.loadSeconds, [filled](MediationStandIn& self) {
      Banner& b = self.banner_;
      if (!filled) {
        const MediationError error{kNoFill, "No fill"};
        self.Callback("onBannerLoadFailed", {b.adUnitId, error.code});
        self.OnBannerLoadFailed.Raise(b.adUnitId, error);
        // A banner view keeps trying, as the network's own refresh does.
        self.Later(kBannerRetrySeconds, [](MediationStandIn& again) { again.LoadBanner(); });
        return;
      }
      // From here on no further load is started; the same ad serves every later show.
      b.loaded = true;
      b.ad.adUnitIdentifier = b.adUnitId;
      b.ad.adFormat = "BANNER";
      b.ad.networkName = names::kNetworkName;
      b.ad.creativeIdentifier = "creative-" + std::to_string(++self.creatives_);
      b.ad.revenue = self.settings_.bannerRevenue;
      self.Callback("onBannerLoaded", {b.adUnitId});
      // Covers a ShowBanner that came before the load was answered.
      if (b.visible) self.OpenBanner();
    });
  }

  void OpenBanner() {
    Banner& b = banner_;
    // The strip is built only when no layer is open, but the revenue below is paid on every call,
    // including one for a banner already on screen.
    if (!b.layer.isOpen()) {
      b.layer = screen::Overlay::Open(names::kBannerLayer);
      engine::GameObject& content = *b.layer.content();
      auto& strip = content.scene().CreateGameObject(names::kBannerButton, &content.transform());
      auto& rect = engine::RectTransform::Of(strip);
      rect.SetAnchors({0.5f, 0}, {0.5f, 0});
      rect.SetPivot({0.5f, 0.5f});
      rect.SetSizeDelta({1000, 140});
      // The pivot is the centre, so half the height of 140 puts the lower edge exactly on the
      // bottom of the screen.
      rect.SetAnchoredPosition({0, 70});
      strip.AddComponent<engine::Image>().color = engine::Color{0.95f, 0.80f, 0.25f, 1};
      std::weak_ptr<MediationStandIn> weak = weak_from_this();
      strip.AddComponent<engine::Button>().onClick.Subscribe([weak] {
        if (auto self = weak.lock()) {
          // Reads the banner at the time of the click, not a copy from when the strip was built.
          self->Callback("onBannerClicked", {self->banner_.adUnitId});
          self->OnBannerClicked.Raise(self->banner_.adUnitId, self->banner_.ad);
        }
      });
      auto& label = content.scene().CreateGameObject("BannerAdLabel", &strip.transform());
      auto& labelRect = engine::RectTransform::Of(label);
      labelRect.SetAnchors({0, 0}, {1, 1});
      labelRect.SetSizeDelta({0, 0});
      auto& text = label.AddComponent<engine::Text>();
      text.text = std::string("Banner ad · ") + names::kNetworkName;
      text.fontSize = 40;
      text.color = engine::Color{0.1f, 0.1f, 0.1f, 1};
      text.alignment = engine::TextAnchor::MiddleCenter;
    }
    Callback("onBannerRevenuePaid", {b.adUnitId, b.ad.revenue});
    OnBannerRevenuePaid.Raise(b.adUnitId, b.ad);
  }

  // Counted from the failed answer: with a load time of 1 second, the next answer comes 31 seconds
  // after it.
  static constexpr double kBannerRetrySeconds = 30;

  std::weak_ptr<Device> device_;
  std::weak_ptr<engine::NativeBridge> bridge_;
  // A copy fixed at construction; later changes to the device's configuration do not reach it.
  const MediationSettings settings_;
  bool initializing_ = false;
  bool initialized_ = false;
  std::map<std::string, Unit> interstitials_;
  std::map<std::string, Unit> rewarded_;
  std::optional<Showing> showing_;
  Banner banner_;
  std::uint64_t creatives_ = 0;
};

// For a 30 second ad opened at 100.0, a frame at 112.5 has 17.5 left and shows 18. The text is
// refreshed before the end is tested, so the closing line appears on the frame that ends the
// countdown.
void MediationStandIn::Tick() {
  if (!showing_) return;
  Showing& s = *showing_;
  const double remaining = s.seconds - (engine::Time::realtimeAsDouble - s.startedAt);
  UpdateCountdown(s, remaining);
  // The tolerance lets a frame that lands a hair before the deadline count as the end.
  if (remaining > engine::Time::kDeadlineTolerance) return;
  if (s.kind == Kind::Rewarded && !s.rewarded) {
    // Needed where the player closes the ad: it then stays open after its end and Tick keeps
    // coming here every frame, which would otherwise pay the reward again each time. Set before
    // the event, so it already holds while handlers run.
    s.rewarded = true;
    const MediationReward reward{"coins", 1};
    Callback("onRewardedAdReceivedReward", {s.adUnitId, reward.label, reward.amount});
    OnRewardedAdReceivedReward.Raise(s.adUnitId, reward, s.ad);
  }
  // In a plain play the player closes the ad; everywhere else it closes itself at its end.
  if (!PlayerAnswers()) CloseFullScreen();
}

void FullScreenAdView::Update() {
  if (auto self = owner.lock()) self->Tick();
}

}  // namespace

void RegisterMediationSdk(const std::shared_ptr<Device>& device) {
  auto standIn = std::make_shared<MediationStandIn>(device, engine::NativeBridge::CurrentShared(),
                                                    device->config().mediation);
  Quorvex::Bridges::OutsideSdks::Install<IMediationSdk>(standIn);
}

}  // namespace device::detail
