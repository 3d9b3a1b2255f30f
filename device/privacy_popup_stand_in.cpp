// "com.talvex.privacy.PrivacyPopup": the privacy popup. "ConfigureTosAndPrivacyPolicyPopup"(bool)
// says whether later popups pause the game; "ShowTosAndPrivacyPolicyPopup" with eight texts
// (title, body, terms-of-service label, privacy-policy label, accept label, terms-of-service
// address, privacy-policy address, cancel message) shows a modal dialog on the device's overlay:
// the two address buttons open their pages (OpenURL), a press outside the dialog or Escape shows
// the cancel message, and the accept button closes it and sends "NativePopupClosed" to
// "core_default_pp_tos_view". Shown again while open, the dialog keeps its place and takes the
// new texts.
//
// Who accepts: in a plain play window the player; everywhere else the device, as privacy_popup
// says ("accept" after after_seconds of unscaled time from the show, "never": no answer).

#include <mutex>

#include "device/detail/privacy_popup.h"
#include "device/detail/stand_ins.h"
#include "device/device.h"
#include "device/screen/game_pause.h"
#include "device/screen/overlay.h"
#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/native/native_bridge.h"
#include "engine/native/native_instance.h"
#include "engine/native/native_message.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace device::detail {

namespace {

namespace names = privacy_popup;

struct PopupTexts {
  std::string title, body, termsLabel, privacyLabel, acceptLabel, termsUrl, privacyUrl, cancelMessage;
};

// One row of the dialog's layout, in canvas units from the overlay's centre.
struct Element {
  const char* name;
  engine::Vector2 position;
  engine::Vector2 size;
  engine::Color color;
};

constexpr engine::Color kPanel{0.97f, 0.97f, 0.95f, 1};
constexpr engine::Color kInk{0.13f, 0.13f, 0.16f, 1};
constexpr engine::Color kWarning{0.78f, 0.12f, 0.10f, 1};
constexpr engine::Color kLink{0.84f, 0.88f, 0.95f, 1};
constexpr engine::Color kAccept{0.16f, 0.55f, 0.30f, 1};

constexpr Element kPanelRow{"PrivacyPopupPanel", {0, 0}, {920, 1060}, kPanel};
constexpr Element kTitleRow{names::kTitle, {0, 420}, {820, 110}, kInk};
constexpr Element kBodyRow{names::kBody, {0, 190}, {820, 300}, kInk};
constexpr Element kMessageRow{names::kMessage, {0, -5}, {820, 90}, kWarning};
constexpr Element kTermsRow{names::kTermsButton, {-215, -150}, {390, 120}, kLink};
constexpr Element kPrivacyRow{names::kPrivacyButton, {215, -150}, {390, 120}, kLink};
constexpr Element kAcceptRow{names::kAcceptButton, {0, -375}, {820, 150}, kAccept};

engine::GameObject& Place(engine::GameObject& parent, const Element& row) {
  auto& object = parent.scene().CreateGameObject(row.name, &parent.transform());
  auto& rect = engine::RectTransform::Of(object);
  rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect.SetPivot({0.5f, 0.5f});
  rect.SetSizeDelta(row.size);
  rect.SetAnchoredPosition(row.position);
  return object;
}

engine::Text& AddLabel(engine::GameObject& object, engine::Color color, int fontSize, bool wrap) {
  auto& label = object.AddComponent<engine::Text>();
  label.color = color;
  label.fontSize = fontSize;
  label.alignment = engine::TextAnchor::MiddleCenter;
  label.wrap = wrap;
  return label;
}

engine::Button& AddButton(engine::GameObject& parent, const Element& row, engine::Color ink, int fontSize) {
  auto& object = Place(parent, row);
  object.AddComponent<engine::Image>().color = row.color;
  auto& button = object.AddComponent<engine::Button>();
  auto& caption = parent.scene().CreateGameObject(std::string(row.name) + "Label", &object.transform());
  auto& rect = engine::RectTransform::Of(caption);
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetSizeDelta({0, 0});
  AddLabel(caption, ink, fontSize, false);
  return button;
}

void SetText(engine::GameObject* object, const std::string& text) {
  if (!object) return;
  if (auto* label = object->GetComponent<engine::Text>()) label->text = text;
}

void SetCaption(engine::GameObject* button, const std::string& text) {
  if (!button || button->transform().childCount() == 0) return;
  SetText(&button->transform().GetChild(0).gameObject(), text);
}

// The popup of one device: its settings (any thread) and its dialog (main thread).
class PrivacyPopup : public std::enable_shared_from_this<PrivacyPopup> {
 public:
  PrivacyPopup(std::weak_ptr<Device> device, std::weak_ptr<engine::NativeBridge> bridge)
      : device_(std::move(device)), bridge_(std::move(bridge)) {}

  void Configure(bool pauseGame) {
    std::lock_guard lock(mutex_);
    pauseGame_ = pauseGame;
  }
  bool pauseGame() const {
    std::lock_guard lock(mutex_);
    return pauseGame_;
  }

  // Main thread.
  void Show(const PopupTexts& texts) {
    texts_ = texts;
    if (!layer_.isOpen()) {
      Build();
      ++generation_;
      if (pauseGame()) pause_ = screen::GamePause::Acquire();
      ScheduleAnswer();
    }
    Fill();
  }

 private:
  void Build() {
    screen::LayerOptions options;
    options.modal = true;
    std::weak_ptr<PrivacyPopup> weak = weak_from_this();
    options.onOutsidePress = [weak] {
      if (auto self = weak.lock()) self->ShowCancelMessage();
    };
    options.onEscape = options.onOutsidePress;
    layer_ = screen::Overlay::Open(names::kLayer, std::move(options));
    engine::GameObject& content = *layer_.content();

    auto& panel = Place(content, kPanelRow);
    panel.AddComponent<engine::Image>().color = kPanelRow.color;
    AddLabel(Place(panel, kTitleRow), kTitleRow.color, 58, true);
    AddLabel(Place(panel, kBodyRow), kBodyRow.color, 40, true);
    AddLabel(Place(panel, kMessageRow), kMessageRow.color, 34, true);
    AddButton(panel, kTermsRow, kInk, 34).onClick.Subscribe([weak] {
      if (auto self = weak.lock()) engine::Application::OpenURL(self->texts_.termsUrl);
    });
    AddButton(panel, kPrivacyRow, kInk, 34).onClick.Subscribe([weak] {
      if (auto self = weak.lock()) engine::Application::OpenURL(self->texts_.privacyUrl);
    });
    AddButton(panel, kAcceptRow, engine::Color::white(), 46).onClick.Subscribe([weak] {
      if (auto self = weak.lock()) self->Accept(self->generation_);
    });
  }

  void Fill() {
    SetText(engine::Scene::Find(names::kTitle), texts_.title);
    SetText(engine::Scene::Find(names::kBody), texts_.body);
    SetCaption(engine::Scene::Find(names::kTermsButton), texts_.termsLabel);
    SetCaption(engine::Scene::Find(names::kPrivacyButton), texts_.privacyLabel);
    SetCaption(engine::Scene::Find(names::kAcceptButton), texts_.acceptLabel);
  }

  void ShowCancelMessage() { SetText(engine::Scene::Find(names::kMessage), texts_.cancelMessage); }

  // The device's own answer, unless the player is the one to answer.
  void ScheduleAnswer() {
    auto device = device_.lock();
    if (!device || PlayerAnswers()) return;
    const PrivacyPopupSettings& settings = device->config().privacyPopup;
    if (settings.answer != "accept") return;
    std::weak_ptr<PrivacyPopup> weak = weak_from_this();
    std::weak_ptr<engine::NativeBridge> bridge = bridge_;
    const std::uint64_t generation = generation_;
    device->Answer(settings.afterSeconds, [weak, bridge, generation] {
      // On the device's thread: the dialog itself is the main thread's.
      if (auto b = bridge.lock())
        b->PostToMainThread([weak, generation] {
          if (auto self = weak.lock()) self->Accept(generation);
        });
    });
  }

  // Closes the dialog shown as `generation` (a later one, or none, is left alone) and tells
  // the program.
  void Accept(std::uint64_t generation) {
    if (generation != generation_ || !layer_.isOpen()) return;
    layer_.Close();
    pause_.Release();
    engine::SendMessage(names::kReceiver, names::kClosedMessage, names::kClosedText);
  }

  std::weak_ptr<Device> device_;
  std::weak_ptr<engine::NativeBridge> bridge_;
  mutable std::mutex mutex_;  // pauseGame_
  bool pauseGame_ = false;

  PopupTexts texts_;
  screen::Layer layer_;
  screen::GamePause::Hold pause_;
  std::uint64_t generation_ = 0;
};

}  // namespace

void RegisterPrivacyPopup(engine::NativeBridge& bridge, const std::shared_ptr<Device>& device) {
  std::weak_ptr<engine::NativeBridge> weakBridge = engine::NativeBridge::CurrentShared();
  auto popup = std::make_shared<PrivacyPopup>(device, weakBridge);
  auto cls = std::make_shared<engine::NativeInstance>(names::kClass);
  cls->AddMethod("ConfigureTosAndPrivacyPolicyPopup", [popup](const engine::NativeArgs& args) {
    args.ExpectCount(1);
    popup->Configure(args.Bool(0));
    return engine::NativeValue();
  });
  cls->AddMethod("ShowTosAndPrivacyPolicyPopup", [popup, weakBridge](const engine::NativeArgs& args) {
    args.ExpectCount(8);
    PopupTexts texts{args.String(0), args.String(1), args.String(2), args.String(3),
                     args.String(4), args.String(5), args.String(6), args.String(7)};
    // The dialog is built on the main thread (at once when called there).
    if (auto b = weakBridge.lock()) b->PostToMainThread([popup, texts] { popup->Show(texts); });
    return engine::NativeValue();
  });
  bridge.RegisterClass(cls);
}

}  // namespace device::detail
