// The interface's per-frame costs: the pointer hit test over a canvas of many elements, the draw
// list the front-end reads every frame, and stepping many running tweens.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_list.h"

namespace {

engine::RuntimeOptions Options() {
  engine::RuntimeOptions o;
  o.dataDir = "/tmp/wendlow-bench";
  o.logToConsole = false;
  o.logToFile = false;
  return o;
}

// A canvas with n buttons in panels of ten, each with an image and a label: an overlay's shape.
void BuildOverlay(engine::Runtime& rt, int n) {
  auto& root = rt.activeScene().CreateGameObject("Canvas");
  root.AddComponent<engine::Canvas>();
  engine::Transform* panel = nullptr;
  for (int i = 0; i < n; ++i) {
    if (i % 10 == 0) {
      auto& p = rt.activeScene().CreateGameObject("Panel", &root.transform());
      auto& rtp = engine::RectTransform::Of(p);
      rtp.SetAnchors({0, 0}, {1, 1});
      rtp.SetSizeDelta({0, 0});
      panel = &p.transform();
    }
    auto& b = rt.activeScene().CreateGameObject("Button" + std::to_string(i), panel);
    auto& r = engine::RectTransform::Of(b);
    r.SetSizeDelta({80, 40});
    r.SetAnchoredPosition(
        {static_cast<float>((i * 37) % 900) - 450, static_cast<float>((i * 53) % 1700) - 850});
    b.AddComponent<engine::Image>();
    b.AddComponent<engine::Button>();
    auto& label = rt.activeScene().CreateGameObject("Label", &b.transform());
    label.AddComponent<engine::Text>().text = "Buy";
  }
}

void BM_RaycastOverlay(benchmark::State& state) {
  engine::Runtime rt(Options());
  BuildOverlay(rt, static_cast<int>(state.range(0)));
  auto& es = engine::EventSystem::current();
  float x = 0;
  for (auto _ : state) {
    x = x > 530 ? 0 : x + 7;
    benchmark::DoNotOptimize(es.Raycast({x, 480}));
  }
  state.SetLabel("per hit test over " + std::to_string(state.range(0)) + " buttons");
}
BENCHMARK(BM_RaycastOverlay)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_DrawListOverlay(benchmark::State& state) {
  engine::Runtime rt(Options());
  BuildOverlay(rt, static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(engine::BuildUiDrawList());
  state.SetLabel("per list of " + std::to_string(state.range(0)) + " buttons");
}
BENCHMARK(BM_DrawListOverlay)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One frame with n looping move tweens and the frame's other work on n objects.
void BM_FrameWithTweens(benchmark::State& state) {
  engine::Runtime rt(Options());
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto& obj = rt.activeScene().CreateGameObject("t");
    engine::Tween::MoveLocal(obj, {1, 2, 3}, 1).SetEase(engine::Ease::InOutQuad).SetLoopPingPong();
  }
  rt.Frame();
  for (auto _ : state) rt.Frame();
  state.counters["ns_per_tween"] = benchmark::Counter(
      static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithTweens)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One frame of n buttons, each three panels with canvas groups deep: every button's tint after
// the frame asks whether its groups allow interaction.
void BM_FrameWithButtonsUnderGroups(benchmark::State& state) {
  engine::Runtime rt(Options());
  const int n = static_cast<int>(state.range(0));
  auto& root = rt.activeScene().CreateGameObject("Canvas");
  root.AddComponent<engine::Canvas>();
  for (int i = 0; i < n; ++i) {
    engine::Transform* parent = &root.transform();
    for (int depth = 0; depth < 3; ++depth) {
      auto& panel = rt.activeScene().CreateGameObject("Panel", parent);
      engine::RectTransform::Of(panel);
      panel.AddComponent<engine::CanvasGroup>();
      parent = &panel.transform();
    }
    auto& b = rt.activeScene().CreateGameObject("Button", parent);
    b.AddComponent<engine::Image>();
    b.AddComponent<engine::Button>();
  }
  rt.Frame();
  for (auto _ : state) rt.Frame();
  state.counters["ns_per_button"] = benchmark::Counter(
      static_cast<double>(state.iterations() * n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithButtonsUnderGroups)->Arg(100)->Unit(benchmark::kMicrosecond);

// An element six rects deep placed again at the same anchored position (an overlay that follows
// a standing object), and its rect read while nothing changes.
struct DeepElement {
  engine::Runtime rt{Options()};
  engine::RectTransform* leaf = nullptr;
  DeepElement() {
    auto& root = rt.activeScene().CreateGameObject("Canvas");
    root.AddComponent<engine::Canvas>();
    engine::Transform* parent = &root.transform();
    for (int depth = 0; depth < 6; ++depth) {
      auto& e = rt.activeScene().CreateGameObject("E", parent);
      leaf = &engine::RectTransform::Of(e);
      leaf->SetAnchors({0.1f, 0.1f}, {0.9f, 0.9f});
      leaf->SetSizeDelta({-10, -10});
      parent = &e.transform();
    }
  }
};

void BM_SetAnchoredPositionDeep(benchmark::State& state) {
  DeepElement deep;
  for (auto _ : state) deep.leaf->SetAnchoredPosition({12, 34});
}
BENCHMARK(BM_SetAnchoredPositionDeep);

void BM_CanvasRectDeep(benchmark::State& state) {
  DeepElement deep;
  for (auto _ : state) benchmark::DoNotOptimize(deep.leaf->canvasRect());
}
BENCHMARK(BM_CanvasRectDeep);

}  // namespace

BENCHMARK_MAIN();
