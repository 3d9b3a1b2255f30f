/*
 * Runs the tester overlay: it watches the pointer for the unlock path, toggles the panel and
 * builds the button grid when first needed. Start turns Sequence into sequenceArray; Update feeds
 * pointer positions to Track, which records corner codes in inputSequence, and CheckSequence
 * compares the two lists. Showing and hiding both go through SetDrawing, which reads Hidden
 * through isDrawn, so Hidden has to be set first. Awake lets one overlay own Instance, and Start
 * and Update do nothing on any other.
 */
#include "sdk/tester_gui/tester_gui.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefab.h"
#include "engine/core/scene.h"
#include "engine/core/static_reset.h"
#include "engine/input/input.h"
#include "engine/native/native_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/screen_space.h"
#include "engine/ui/ui_table.h"
#include "sdk/tester_gui/tester_actions.h"

namespace Talvex::Zeph {

static engine::StaticReset resetTesterGui([] { TesterGUI::Instance = nullptr; });

namespace {

bool ScreenIsWide() {
  const engine::Vector2 size = engine::ScreenSpace::screenSize();
  return size.x > size.y;
}

// The search resumes behind the inserted text, so a replacement is not scanned again. An empty
// from would match at every position and must not be passed.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

const char* CodeOf(TesterGUI::ScreenCorner corner) {
  switch (corner) {
    case TesterGUI::ScreenCorner::TopLeft:
      return TesterGUI::kTopLeft;
    case TesterGUI::ScreenCorner::BottomLeft:
      return TesterGUI::kBottomLeft;
    case TesterGUI::ScreenCorner::TopRight:
      return TesterGUI::kTopRight;
    case TesterGUI::ScreenCorner::BottomRight:
      return TesterGUI::kBottomRight;
    case TesterGUI::ScreenCorner::None:
      break;
  }
  return nullptr;
}

// The path's grammar is "(TL;|TR;|BL;|BR;)+". Written out rather than with std::regex: the
// codes have one length, so "some code anywhere" and "codes from end to end" are two scans.
bool IsCode(std::string_view text, std::size_t at) {
  if (at + 3 > text.size()) return false;
  const std::string_view code = text.substr(at, 3);
  return code == "TL;" || code == "TR;" || code == "BL;" || code == "BR;";
}

bool ContainsCode(std::string_view text) {
  for (std::size_t at = 0; at < text.size(); ++at)
    if (IsCode(text, at)) return true;
  return false;
}

// Codes must sit at offsets 0, 3, 6 and so on. "BL;XX;BR;" passes ContainsCode but fails here at
// offset 3, which is how Start tells an invalid path from an empty one.
bool AllCodes(std::string_view text) {
  if (text.empty() || text.size() % 3 != 0) return false;
  for (std::size_t at = 0; at < text.size(); at += 3)
    if (!IsCode(text, at)) return false;
  return true;
}

}  // namespace

std::string TesterGUI::NormalizeSequence(std::string sequence) {
  // An empty text becomes ";", so Start can drop the last character without a check. Upper-casing
  // comes before the replacements because they match capitals only: "ul;dr" becomes "UL;DR;", then
  // "TL;BR;".
  if (sequence.empty() || sequence.back() != ';') sequence += ';';
  std::transform(sequence.begin(), sequence.end(), sequence.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  ReplaceAll(sequence, "UL", kTopLeft);
  ReplaceAll(sequence, "DL", kBottomLeft);
  ReplaceAll(sequence, "DR", kBottomRight);
  ReplaceAll(sequence, "UR", kTopRight);
  return sequence;
}

void TesterGUI::Awake() {
  if (Instance && Instance != this) {
    engine::Destroy(&gameObject());
    return;
  }
  Instance = this;
  orientation = ScreenIsWide();
  // The SDK's own object keeps it across scenes; a free-standing overlay keeps itself.
  if (!gameObject().transform().parent()) engine::Scene::DontDestroyOnLoad(gameObject());
}

void TesterGUI::OnDestroy() {
  UnsubscribeEventLog();
  // A rejected second overlay must not clear the pointer to the surviving one.
  if (Instance == this) Instance = nullptr;
}

void TesterGUI::Start() {
  if (Instance != this) return;
  // A rejected path leaves this list empty, which CheckSequence treats as no match; key A still
  // toggles the panel.
  sequenceArray.clear();
  const std::string normalized = NormalizeSequence(Sequence);
  if (!ContainsCode(normalized)) {
    engine::Debug::LogError("Sequence is empty! You must enter a sequence!");
  } else if (!AllCodes(normalized)) {
    engine::Debug::LogError("Sequence is invalid. Not possible to unlock screen with this sequence.");
  } else {
    // Dropping the final ";" keeps the loop from adding an empty last code: "BL;BR;" is cut to
    // "BL;BR" and gives BL and BR.
    const std::string path = normalized.substr(0, normalized.size() - 1);
    std::size_t from = 0;
    while (true) {
      const std::size_t end = path.find(';', from);
      sequenceArray.push_back(path.substr(from, end == std::string::npos ? std::string::npos : end - from));
      if (end == std::string::npos) break;
      from = end + 1;
    }
  }
  CalculateCorners();
  SetDrawing(!Hidden);
}

// With CornerSize 0.2 on a 540 by 960 screen, the top-left limit is (108, 768) and the
// bottom-right one (432, 192).
void TesterGUI::CalculateCorners() {
  const engine::Vector2 size = engine::ScreenSpace::screenSize();
  const float c = CornerSize;
  vTopLeft = {c * size.x, (1 - c) * size.y};
  vBottomLeft = {c * size.x, c * size.y};
  vTopRight = {(1 - c) * size.x, (1 - c) * size.y};
  vBottomRight = {(1 - c) * size.x, c * size.y};
}

// Limits are inclusive and the order of tests decides shared points: at CornerSize 0.5 the regions
// meet in the screen's centre, which counts as TopLeft.
TesterGUI::ScreenCorner TesterGUI::GetCorner(engine::Vector2 p) const {
  if (p.x <= vTopLeft.x && p.y >= vTopLeft.y) return ScreenCorner::TopLeft;
  if (p.x <= vBottomLeft.x && p.y <= vBottomLeft.y) return ScreenCorner::BottomLeft;
  if (p.x >= vTopRight.x && p.y >= vTopRight.y) return ScreenCorner::TopRight;
  if (p.x >= vBottomRight.x && p.y <= vBottomRight.y) return ScreenCorner::BottomRight;
  return ScreenCorner::None;
}

void TesterGUI::Update() {
  if (Instance != this) return;
  if (engine::Input::GetKeyDown(engine::KeyCode::A)) {
    if (Hidden)
      ShowTesterGUI();
    else
      HideTesterGUI();
  }
  // Key A is handled even with EnableGUI off, but the panel then stays undrawn because isDrawn
  // also requires EnableGUI.
  if (!EnableGUI) return;
  if (ScreenIsWide() != orientation) {
    // Stored at once, so the following frames do not start another Recalculate for the same turn.
    orientation = ScreenIsWide();
    RecalculateScreen();
  }
  if (engine::Input::touchCount() > 0) {
    // A touch that begins in a corner records it only once the finger moves, while a mouse press
    // resets and tracks in the same frame.
    const engine::Touch touch = engine::Input::GetTouch(0);
    if (touch.phase == engine::Touch::Phase::Began) ResetTracking();
    if (touch.phase == engine::Touch::Phase::Moved) Track(touch.position);
  } else {
    if (engine::Input::GetMouseButtonDown(0)) ResetTracking();
    if (engine::Input::GetMouseButton(0)) Track(engine::Input::mousePosition());
  }
}

void TesterGUI::ResetTracking() {
  inputSequence.clear();
  lastCorner = ScreenCorner::None;
}

// A code is added on entering a region, not on each frame inside it. The middle adds no code but
// becomes lastCorner, so BR, middle, BR records BR twice.
void TesterGUI::Track(engine::Vector2 position) {
  const ScreenCorner corner = GetCorner(position);
  if (corner == lastCorner) return;
  if (const char* code = CodeOf(corner)) inputSequence.emplace_back(code);
  lastCorner = corner;
  CheckSequence();
}

void TesterGUI::CheckSequence() {
  if (sequenceArray.empty() || inputSequence.size() < sequenceArray.size()) return;
  // A sliding window: the newest codes must spell the path.
  const std::size_t skip = inputSequence.size() - sequenceArray.size();
  // With the default path, the input TL BL BR TR TL BR has six codes, so skip is 1 and the last
  // five match.
  if (!std::equal(sequenceArray.begin(), sequenceArray.end(),
                  inputSequence.begin() + static_cast<std::ptrdiff_t>(skip)))
    return;
  ResetTracking();
  if (Hidden)
    ShowTesterGUI();
  else
    HideTesterGUI();
}

void TesterGUI::ShowTesterGUI() {
  Hidden = false;
  SetDrawing(true);
  Initialize();
}

void TesterGUI::HideTesterGUI() {
  Hidden = true;
  SetDrawing(false);
}

void TesterGUI::OnDisable() {
  if (!Hidden) HideTesterGUI();
}

bool TesterGUI::isDrawn() const { return drawing_ && EnableGUI && !Hidden; }

void TesterGUI::RecalculateScreen() {
  if (isActiveAndEnabled()) StartCoroutine(Recalculate());
}

void TesterGUI::RecalculateScreenSize() {
  if (Instance) Instance->RecalculateScreen();
}

engine::Routine TesterGUI::Recalculate() {
  co_await engine::WaitForEndOfFrame{};
  co_await engine::WaitForEndOfFrame{};
  orientation = ScreenIsWide();
  CalculateCorners();
  if (panel_) {
    // The grid is laid out in screen fractions: build it again for the new size.
    engine::Destroy(panel_.get());
    panel_ = nullptr;
    // Builds at once only if the panel should be visible; otherwise the next show builds it at the
    // new size.
    SetDrawing(drawing_);
  }
}

void TesterGUI::SetDrawing(bool on) {
  drawing_ = on;
  const bool shown = isDrawn();
  if (shown && !panel_) BuildPanel();
  if (panel_) panel_->SetActive(shown);
}

void TesterGUI::BuildPanel() {
  // The grid: buttons of 0.2 of the screen's width by 0.1 of its height, from the top-left
  // corner. The canvas has one unit per pixel, so the fractions are the screen's.
  const engine::Vector2 size = engine::ScreenSpace::screenSize();
  engine::GameObject& root =
      gameObject().scene().CreateGameObject("TesterGUIPanel", &gameObject().transform());
  engine::Canvas& canvas = root.AddComponent<engine::Canvas>();
  canvas.referenceResolution = size;
  canvas.sortingOrder = 0;  // the panel's drawing depth

  const std::vector<TesterAction>& actions = TesterActions();
  std::vector<std::string> names;  // the table's texts live as long as the build
  // Room for both names of each action keeps the vector from reallocating, so the strings stay in
  // place while table entries are made from them.
  names.reserve(actions.size() * 2);
  std::vector<engine::UiElement> table;
  const engine::Vector2 buttonSize{0.2f * size.x, 0.1f * size.y};
  for (const TesterAction& action : actions) {
    names.push_back("TesterButton " + action.caption);
    names.push_back("TesterLabel " + action.caption);
    // The anchor is the cell's centre: row 1, column 2 gives x 0.5 and y 0.85.
    const engine::Vector2 anchor{0.2f * static_cast<float>(action.column) + 0.1f,
                                 1.0f - 0.1f * static_cast<float>(action.row) - 0.05f};
    table.push_back({names[names.size() - 2],
                     {},
                     engine::UiWidget::Button,
                     anchor,
                     {0, 0},
                     buttonSize,
                     {},
                     engine::Color{0.15f, 0.15f, 0.15f, 0.9f}});
    table.push_back({names.back(),
                     names[names.size() - 2],
                     engine::UiWidget::Label,
                     {0.5f, 0.5f},
                     {0, 0},
                     buttonSize,
                     action.caption,
                     engine::Color::white(),
                     static_cast<int>(buttonSize.y * 0.22f)});
  }
  const engine::UiObjects built = engine::BuildUi(root, table);
  for (std::size_t i = 0; i < actions.size(); ++i) {
    auto run = actions[i].run;
    // Button and label names alternate, so the button of action i is at i * 2.
    built.Get<engine::Button>(names[i * 2]).onClick.Subscribe([this, run] { run(*this); });
  }
  panel_ = &root;
}

void TesterGUI::Initialize() {
  // ShowTesterGUI calls this on every show; the flag keeps a second show from subscribing again
  // and doubling each log line.
  if (initialized) return;
  initialized = true;
  SubscribeEventLog();
}

// The main thread's handler is called directly with a new exception object, so nothing is thrown
// on that thread itself. A NativeException from a bridge step is logged and goes no further.
void TesterGUI::CrashTest() {
  try {
    engine::NativeObject exception =
        engine::NativeClass("java.lang.Exception").New(std::string("This is a test crash, ignore."));
    engine::NativeObject looper =
        engine::NativeClass("android.os.Looper").CallStatic<engine::NativeObject>("getMainLooper");
    engine::NativeObject thread = looper.Call<engine::NativeObject>("getThread");
    engine::NativeObject handler = thread.Call<engine::NativeObject>("getUncaughtExceptionHandler");
    handler.Call("uncaughtException", thread, exception);
  } catch (const engine::NativeException& e) {
    engine::Debug::LogError(std::string("TesterGUI: the test crash could not be handed over: ") + e.what());
  }
}

}  // namespace Talvex::Zeph
