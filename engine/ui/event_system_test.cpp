/*
 * Runs whole frames against a canvas and checks what injected pointers, the mouse and touches do
 * to buttons, sliders, toggles, a joystick and plain event recorders. Elements are placed in
 * canvas units while pointers move in screen pixels, so at the fixture's scale a pixel value is
 * half the unit value. A pointer change takes effect only at the next Frame(), which is why the
 * tests alternate injecting and framing before they assert.
 */
#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/input/input.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {
namespace {

// Records every pointer event it receives, as "<object>:<event>".
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler {
 public:
  // The log is shared and not owned: several recorders append to one vector, which shows the order
  // of events across objects. It must stay alive while events are delivered.
  explicit Recorder(std::vector<std::string>* log) : log_(log) {}
  void OnPointerDown(PointerEventData&) override { Add("down"); }
  void OnPointerUp(PointerEventData&) override { Add("up"); }
  void OnPointerClick(PointerEventData&) override { Add("click"); }
  void OnBeginDrag(PointerEventData&) override { Add("begin"); }
  // The delta is in screen pixels and is cut to an integer, so expectations can be written as
  // whole numbers.
  void OnDrag(PointerEventData& e) override { Add("drag " + std::to_string(static_cast<int>(e.delta.x))); }
  void OnEndDrag(PointerEventData&) override { Add("end"); }
  void OnDrop(PointerEventData& e) override {
    Add("drop from " + (e.pointerDrag ? e.pointerDrag->name() : std::string("none")));
  }

 private:
  void Add(const std::string& what) { log_->push_back(name() + ":" + what); }
  std::vector<std::string>* log_;
};

// A canvas of 1080 x 1920 units on the default 540 x 960 screen: half a pixel per unit.
class UiTest : public testing::EngineTest {
 protected:
  UiTest() {
    canvasObject_ = &Create("Canvas");
    canvas_ = &canvasObject_->AddComponent<Canvas>();
  }

  // An element with an image, centred at a canvas point (units), sized in units.
  GameObject& Element(const std::string& name, Vector2 centre, Vector2 size, Transform* parent = nullptr) {
    GameObject& obj = Create(name, parent ? parent : &canvasObject_->transform());
    auto& rt = obj.AddComponent<RectTransform>();
    rt.SetAnchors({0, 0}, {0, 0});
    rt.SetSizeDelta(size);
    if (parent) {
      // Without a parent the anchor is the canvas corner, so centre is a point on the canvas;
      // under a parent it becomes an offset from the parent's middle.
      rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    }
    rt.SetAnchoredPosition(centre);
    obj.AddComponent<Image>();
    return obj;
  }
  Button& MakeButton(const std::string& name, Vector2 centre, Vector2 size, int* clicks) {
    auto& b = Element(name, centre, size).AddComponent<Button>();
    b.onClick.Subscribe([clicks] { ++*clicks; });
    return b;
  }
  // A press and a release at a screen point (pixels), one frame each.
  void Tap(Vector2 pixels) {
    EventSystem::current().InjectPointer(0, pixels, true);
    Frame();
    EventSystem::current().InjectPointer(0, pixels, false);
    Frame();
  }

  GameObject* canvasObject_;
  Canvas* canvas_;
};

TEST_F(UiTest, ButtonClicksWhenPressedAndReleasedOverIt) {
  int clicks = 0;
  // The button covers units 340..740 by 860..1060, which is pixels 170..370 by 430..530; (270,
  // 480) is its centre and (300, 500) is still inside.
  MakeButton("Play", {540, 960}, {400, 200}, &clicks);
  Tap({270, 480});
  EXPECT_EQ(clicks, 1);
  Tap({10, 10});  // outside
  EXPECT_EQ(clicks, 1);
  // A press and a release queued before one frame still click.
  EventSystem::current().InjectPointer(3, {300, 500}, true);
  EventSystem::current().InjectPointer(3, {300, 500}, false);
  Frame();
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, ClickNeedsTheReleaseOverThePressedObject) {
  int a = 0, b = 0;
  // Across the screen A covers pixels 100..200 and B 340..440, so x = 150 lies on A and x = 390 on
  // B.
  MakeButton("A", {300, 960}, {200, 200}, &a);
  MakeButton("B", {780, 960}, {200, 200}, &b);
  auto& es = EventSystem::current();
  es.InjectPointer(0, {150, 480}, true);  // on A
  Frame();
  es.InjectPointer(0, {390, 480}, false);  // released on B
  Frame();
  EXPECT_EQ(a + b, 0);
  // Sliding off and back on before the release still clicks (no drag handler on a button).
  es.InjectPointer(0, {150, 480}, true);
  Frame();
  es.InjectPointer(0, {390, 480}, true);
  Frame();
  es.InjectPointer(0, {150, 480}, false);
  Frame();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 0);
}

TEST_F(UiTest, GroupsDecideWhatIsHitAndWhatIsInteractable) {
  // overlayBlocks also picks the expected raycast result, so it must stay false in cases without
  // an overlay, where the overlay pointer is null.
  struct Case {
    const char* what;
    bool overlay;
    bool overlayBlocks;
    bool buttonInteractable;
    bool groupInteractable;
    int clicks;
  };
  const Case cases[] = {
      {"bare button", false, false, true, true, 1},
      {"under a non-blocking faded panel", true, false, true, true, 1},
      {"under a blocking transparent panel", true, true, true, true, 0},
      {"not interactable itself", false, false, false, true, 0},
      {"in a non-interactable group", false, false, true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int clicks = 0;
    Button& button = MakeButton("Button", {540, 960}, {300, 300}, &clicks);
    button.interactable = c.buttonInteractable;
    auto& group = button.gameObject().AddComponent<CanvasGroup>();
    group.interactable = c.groupInteractable;
    GameObject* overlay = nullptr;
    if (c.overlay) {
      overlay = &Element("Panel", {540, 960}, {1080, 1920});  // a later sibling: on top
      auto& g = overlay->AddComponent<CanvasGroup>();
      // Zero alpha makes the panel invisible but plays no part in hit tests, so blocksRaycasts
      // alone decides whether the panel or the button behind it is hit.
      g.alpha = 0;
      g.blocksRaycasts = c.overlayBlocks;
    }
    EXPECT_EQ(EventSystem::current().Raycast({270, 480}), c.overlayBlocks ? overlay : &button.gameObject());
    Tap({270, 480});
    EXPECT_EQ(clicks, c.clicks);
    // The subscription points at this iteration's clicks, so the button has to go before the next
    // case starts.
    Destroy(&button.gameObject());
    if (overlay) Destroy(overlay);
    Frame();
  }
}

TEST_F(UiTest, LabelsLetPressesThroughAndHigherCanvasesComeFirst) {
  int low = 0, high = 0;
  Button& lowButton = MakeButton("Low", {540, 960}, {400, 400}, &low);
  GameObject& label = Create("Label", &lowButton.transform());
  RectTransform::Of(label).SetSizeDelta({400, 400});
  label.AddComponent<Text>().text = "Play";
  Tap({270, 480});
  EXPECT_EQ(low, 1);

  // A canvas made earlier but sorted higher wins over the first one.
  GameObject& otherRoot = Create("Popup");
  auto& other = otherRoot.AddComponent<Canvas>();
  other.sortingOrder = 5;
  GameObject& popupButton = Create("PopupButton", &otherRoot.transform());
  RectTransform::Of(popupButton).SetSizeDelta({400, 400});
  popupButton.AddComponent<Image>();
  popupButton.AddComponent<Button>().onClick.Subscribe([&] { ++high; });
  Tap({270, 480});
  EXPECT_EQ(high, 1);
  EXPECT_EQ(low, 1);
  // The popup canvas was created second, so at equal order it would still be on top; -1 puts it
  // below the first canvas, whose order is the default 0.
  other.sortingOrder = -1;
  Tap({270, 480});
  EXPECT_EQ(low, 2);
  otherRoot.SetActive(false);
  // Low and its label both cover this point, so a count of one also shows that the label itself is
  // no raycast target.
  EXPECT_EQ(EventSystem::current().RaycastAll({270, 480}).size(), 1u);
}

TEST_F(UiTest, DragSequenceGoesToTheDraggableAndDropToTheTarget) {
  std::vector<std::string> events;
  // Card covers pixels 50..150 in x and Slot 350..450, both 50..150 in y, so the press lands on
  // Card and the release at (400, 100) on Slot.
  Element("Card", {200, 200}, {200, 200}).AddComponent<Recorder>(&events);
  Element("Slot", {800, 200}, {200, 200}).AddComponent<Recorder>(&events);
  auto& es = EventSystem::current();
  es.InjectPointer(0, {100, 100}, true);
  Frame();
  es.InjectPointer(0, {104, 100}, true);  // under the drag threshold
  Frame();
  // 100 pixels from the press begins the drag, but the first drag event carries only the step
  // since the previous frame: 200 - 104 = 96.
  es.InjectPointer(0, {200, 100}, true);
  Frame();
  es.InjectPointer(0, {400, 100}, true);
  Frame();
  es.InjectPointer(0, {400, 100}, false);
  Frame();
  // Card gets its up although the release is over Slot. The click handler under the release is
  // Slot, not the pressed Card, so no click follows.
  const std::vector<std::string> expected = {"Card:down",     "Card:begin", "Card:drag 96",
                                             "Card:drag 200", "Card:up",    "Slot:drop from Card",
                                             "Card:end"};
  EXPECT_EQ(events, expected);

  // A small wobble stays a click.
  events.clear();
  es.InjectPointer(1, {100, 100}, true);
  Frame();
  // The distance is sqrt(25 + 9), about 5.8, below the default threshold of 10.
  es.InjectPointer(1, {105, 103}, true);
  Frame();
  es.InjectPointer(1, {105, 103}, false);
  Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"Card:down", "Card:up", "Card:click"}));
}

TEST_F(UiTest, JoystickFollowsPointerDownDragAndUp) {
  GameObject& pad = Element("Joystick", {300, 300}, {400, 400});
  auto& stick = pad.AddComponent<Joystick>();
  stick.SetCentre({150, 150});
  stick.radiusPixels = 100;
  stick.readKeyboard = false;
  auto& es = EventSystem::current();
  es.InjectPointer(0, {150, 150}, true);
  Frame();
  EXPECT_TRUE(stick.held());
  es.InjectPointer(0, {200, 150}, true);
  // 50 pixels to the right with a radius of 100 give 0.5. Pointer events arrive after LateUpdate,
  // so a second frame lets code that runs earlier in the frame see them.
  Frame(2);
  EXPECT_FLOAT_EQ(stick.Horizontal(), 0.5f);
  es.InjectPointer(0, {200, 150}, false);
  Frame(2);
  EXPECT_FALSE(stick.held());
  EXPECT_EQ(stick.Direction(), Vector2::zero());
}

TEST_F(UiTest, MouseAndTouchesFromInputWork) {
  int clicks = 0;
  MakeButton("Play", {540, 960}, {400, 400}, &clicks);
  Input::SetMousePosition({270, 480});
  Input::SetMouseButton(0, true);
  Frame();
  EXPECT_TRUE(EventSystem::current().IsPointerOverGameObject());
  Input::SetMouseButton(0, false);
  Frame();
  EXPECT_EQ(clicks, 1);

  Input::SetTouches({Touch{7, {270, 480}, Touch::Phase::Began}});
  Frame();
  Input::SetTouches({Touch{7, {270, 480}, Touch::Phase::Ended}});
  Frame();
  EXPECT_EQ(clicks, 2);
  // A finger that vanishes without an end report releases where it was.
  Input::SetTouches({Touch{8, {270, 480}, Touch::Phase::Began}});
  Frame();
  // The empty list brings the mouse back in the same frame, but it is up and has not moved, so the
  // third click can only come from finger 8.
  Input::SetTouches({});
  Frame();
  EXPECT_EQ(clicks, 3);
}

TEST_F(UiTest, ButtonTintFollowsItsStateAndKeepsTheImageColour) {
  int clicks = 0;
  Button& b = MakeButton("Buy", {540, 960}, {400, 400}, &clicks);
  Image& image = *b.image();
  image.color = Color::green();  // what game code sets
  Frame();
  EXPECT_EQ(image.tint(), b.colors.normalColor);
  EventSystem::current().InjectPointer(0, {270, 480}, true);
  Frame();
  EXPECT_EQ(b.state(), Selectable::State::Pressed);
  EXPECT_EQ(image.tint(), b.colors.pressedColor);
  EventSystem::current().InjectPointer(0, {270, 480}, false);
  Frame();
  b.interactable = false;
  Frame();
  EXPECT_EQ(image.tint(), b.colors.disabledColor);
  EXPECT_EQ(image.color, Color::green());
  Color c = image.renderColor();
  // The tint multiplies the image's own colour: full green becomes the tint's green, and red stays
  // 0 whatever the tint is.
  EXPECT_FLOAT_EQ(c.g, b.colors.disabledColor.g);
  EXPECT_FLOAT_EQ(c.r, 0);
  b.Click();  // programmatic clicks obey interactable too
  // The one click comes from the press and release above; Click() on the disabled button adds
  // none.
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, MouseHoverHighlightsUntilItLeaves) {
  int clicks = 0;
  Button& b = MakeButton("Buy", {540, 960}, {400, 400}, &clicks);
  // This frame creates the mouse pointer away from the button, so the later move is what starts
  // the hover.
  Frame();
  EXPECT_EQ(b.state(), Selectable::State::Normal);
  Input::SetMousePosition({270, 480});
  Frame(2);
  EXPECT_EQ(b.state(), Selectable::State::Highlighted);
  EXPECT_EQ(b.image()->tint(), b.colors.highlightedColor);
  Input::SetMousePosition({5, 5});
  Frame();
  EXPECT_EQ(b.state(), Selectable::State::Normal);
  EXPECT_EQ(clicks, 0);
}

TEST_F(UiTest, SliderTakesItsValueFromThePointer) {
  GameObject& s = Element("Volume", {540, 960}, {800, 100});
  auto& slider = s.AddComponent<Slider>();
  GameObject& fill = Create("Fill", &s.transform());
  slider.fillRect = &RectTransform::Of(fill);
  slider.maxValue = 10;
  float reported = -1;
  slider.onValueChanged.Subscribe([&](float v) { reported = v; });
  Frame();
  // The track spans units 140..940, pixels 70..470; press at three quarters.
  EventSystem::current().InjectPointer(0, {370, 480}, true);
  Frame();
  // (370 - 70) / 400 is 0.75 of the track, and times the maxValue of 10 that gives 7.5; the fill's
  // anchor takes the 0.75 itself.
  EXPECT_FLOAT_EQ(slider.value(), 7.5f);
  EXPECT_FLOAT_EQ(reported, 7.5f);
  EXPECT_FLOAT_EQ(RectTransform::Of(fill).anchorMax().x, 0.75f);
  // The pointer is off the slider here. The move still reaches it because the drag target was
  // fixed at the press, and the value stops at maxValue.
  EventSystem::current().InjectPointer(0, {1000, 480}, true);  // dragged past the end
  Frame();
  EXPECT_FLOAT_EQ(slider.value(), 10);
  EventSystem::current().InjectPointer(0, {1000, 480}, false);
  Frame();
  slider.wholeNumbers = true;
  slider.SetValue(3.4f);
  EXPECT_FLOAT_EQ(slider.value(), 3);
}

TEST_F(UiTest, ToggleFlipsOnClick) {
  GameObject& t = Element("Sound", {540, 960}, {200, 200});
  auto& toggle = t.AddComponent<Toggle>();
  GameObject& mark = Create("Check", &t.transform());
  auto& check = mark.AddComponent<Image>();
  // Takes the mark out of hit tests, so taps land on the toggle's own image.
  check.raycastTarget = false;
  toggle.checkmark = &check;
  std::vector<bool> changes;
  toggle.onValueChanged.Subscribe([&](bool on) { changes.push_back(on); });
  Tap({270, 480});
  // The toggle starts on, so the first tap turns it off and the recorded changes are false, then
  // true.
  EXPECT_FALSE(toggle.isOn());
  EXPECT_FALSE(check.enabled());
  Tap({270, 480});
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST_F(UiTest, ThrowingHandlerIsLoggedAndTheFrameGoesOn) {
  int clicks = 0;
  Button& b = MakeButton("Bad", {540, 960}, {400, 400}, &clicks);
  b.onClick.Subscribe([] { throw std::runtime_error("handler failed"); });
  Tap({270, 480});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(log().Contains("handler failed"));
  // A second click shows that the throw left no press stuck: the pointer was fully released.
  Tap({270, 480});
  EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, DrawListIsBackToFrontWithGroupAlpha) {
  GameObject& back = Element("Back", {540, 960}, {1080, 1920});
  GameObject& front = Element("Front", {540, 960}, {200, 200});
  front.AddComponent<CanvasGroup>().alpha = 0.5f;
  GameObject& hidden = Element("Hidden", {540, 960}, {200, 200});
  // Zero alpha keeps this graphic out of the draw list, which is why only two items are expected.
  hidden.AddComponent<CanvasGroup>().alpha = 0;
  auto items = BuildUiDrawList();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(&items[0].graphic->gameObject(), &back);
  EXPECT_EQ(&items[1].graphic->gameObject(), &front);
  // Units 440..640 by 860..1060 halve to pixels 220..320 by 430..530, written here as origin and
  // size.
  EXPECT_EQ(items[1].screenRect, Rect(220, 430, 100, 100));
  EXPECT_FLOAT_EQ(items[1].color.a, 0.5f);
}

}  // namespace
}  // namespace engine
