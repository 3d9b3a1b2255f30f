#include "engine/ui/selectable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/prefab.h"
#include "engine/testing/engine_test.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace engine {
namespace {

using SelectableTest = testing::EngineTest;

// A control remembers which canvas groups lie above it; every change to those groups (their
// fields, enabled flags, new or destroyed groups, a new parent) must still reach its state and
// tint, exactly as a fresh walk up the parents says.
TEST_F(SelectableTest, StateAndTintFollowEveryChangeOfTheGroupsAbove) {
  GameObject& root = Create("Canvas");
  root.AddComponent<Canvas>();
  GameObject& panel = Create("Panel", &root.transform());
  CanvasGroup& panelGroup = panel.AddComponent<CanvasGroup>();
  GameObject& plain = Create("Plain", &panel.transform());  // no rect: groups are found by component
  GameObject& other = Create("Other", &root.transform());
  CanvasGroup& otherGroup = other.AddComponent<CanvasGroup>();
  otherGroup.interactable = false;
  GameObject& buttonObject = Create("Button", &plain.transform());
  Image& image = buttonObject.AddComponent<Image>();
  Button& button = buttonObject.AddComponent<Button>();
  int clicks = 0;
  button.onClick.Subscribe([&] { ++clicks; });
  CanvasGroup* extra = nullptr;

  struct Step {
    const char* what;
    std::function<void()> change;
    bool interactable;
  };
  const Step steps[] = {
      {"no group says no", [] {}, true},
      {"the panel's group turns non-interactable", [&] { panelGroup.interactable = false; }, false},
      {"the panel's group is disabled", [&] { panelGroup.SetEnabled(false); }, true},
      {"the panel's group is enabled again", [&] { panelGroup.SetEnabled(true); }, false},
      {"the panel's group ignores the groups above (none say no)",
       [&] {
         panelGroup.interactable = true;
         panelGroup.ignoreParentGroups = true;
       },
       true},
      {"a new group on the object between", [&] { extra = &plain.AddComponent<CanvasGroup>(); }, true},
      {"that group says no", [&] { extra->interactable = false; }, false},
      {"that group is destroyed", [&] { Destroy(extra); }, true},
      {"a non-interactable group on the canvas is ignored below the panel",
       [&] { root.AddComponent<CanvasGroup>().interactable = false; }, true},
      {"the button moves under the other, non-interactable panel",
       [&] { buttonObject.transform().SetParent(&other.transform()); }, false},
      {"that panel's group lets it", [&] { otherGroup.interactable = true; }, false},  // the canvas's says no
      {"back under the panel that ignores the canvas",
       [&] { buttonObject.transform().SetParent(&plain.transform()); }, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    Frame(2);  // a destruction lands at the end of the first frame; the tint follows after the next
    ASSERT_EQ(CanvasGroup::Effective(buttonObject).interactable, step.interactable);
    EXPECT_EQ(button.IsInteractable(), step.interactable);
    EXPECT_EQ(button.state(), step.interactable ? Selectable::State::Normal : Selectable::State::Disabled);
    const Color want = step.interactable ? button.colors.normalColor : button.colors.disabledColor;
    EXPECT_EQ(image.tint(), want);
    const int before = clicks;
    button.Click();
    EXPECT_EQ(clicks - before, step.interactable ? 1 : 0);
  }
}

// Without a target graphic the tint goes on the object's own first Graphic, whichever that is now.
TEST_F(SelectableTest, TheTintFollowsTheObjectsGraphicWhenItIsReplaced) {
  GameObject& root = Create("Canvas");
  root.AddComponent<Canvas>();
  GameObject& object = Create("Button", &root.transform());
  Image& first = object.AddComponent<Image>();
  Button& button = object.AddComponent<Button>();
  button.interactable = false;
  Frame();
  EXPECT_EQ(button.graphic(), &first);
  EXPECT_EQ(first.tint(), button.colors.disabledColor);
  Destroy(&first);
  Frame();
  EXPECT_EQ(button.graphic(), nullptr);
  Image& second = object.AddComponent<Image>();
  Frame();
  EXPECT_EQ(button.graphic(), &second);
  EXPECT_EQ(second.tint(), button.colors.disabledColor);
}

}  // namespace
}  // namespace engine
