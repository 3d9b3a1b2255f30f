#include "toolkit/demo/toolkit_scene.h"

// Sections: the layout table; platforms and the level; the ball pool; the character and its
// camera; the interface and the transition; the director (texts, keys, resets); the scene.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/resources.h"
#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/text_mesh.h"
#include "engine/math/mathf.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "toolkit/character/vantor_animation_following.h"
#include "toolkit/character/vantor_humanoid_builder.h"
#include "toolkit/character/vantor_master_controller.h"
#include "toolkit/character/vantor_slave_controller.h"
#include "toolkit/level/vantor_level_generator_base.h"
#include "toolkit/pool/vantor_pool_samples.h"
#include "toolkit/pool/vantor_pool_system.h"
#include "toolkit/tween/vantor_transition_script.h"
#include "toolkit/tween/vantor_tween.h"
#include "toolkit/utils/vantor_assets.h"
#include "toolkit/utils/vantor_camera_follow.h"
#include "toolkit/utils/vantor_component_actions.h"
#include "toolkit/utils/vantor_debug.h"
#include "toolkit/utils/vantor_function_updater.h"
#include "toolkit/utils/vantor_utils.h"

namespace Vantor {

using engine::Color;
using engine::Vector2;
using engine::Vector3;
using Utils::Vantor_Utils;

namespace {

// --- The layout table ---

struct ToolkitLayout {
  int groundLayer = 8;  // platforms: the character stands on them and they never weaken it
  int platformCount = 14;
  float platformGap = 0.1f;  // narrow enough for the master's ground check to bridge
  Vector3 platformSize{4, 0.5f, 3};
  Vector3 crateSize{0.6f, 0.6f, 0.6f};
  float crateMass = 3;
  int towerSlabs = 8;
  Vector3 towerSlab{1.8f, 0.3f, 0.6f};
  Vector3 towerAt{-2.1f, 0, 3.5f};
  float towerTurn = 15;  // degrees per slab
  Vector3 start{0, 0, 0};
  float fallLimit = -12;  // below this the character is put back at the start
  Vector3 fountainAt{1.7f, 0.4f, 1.1f};
  int balls = 10;
  float ballRadius = 0.22f;
  float ballEvery = 1.2f;  // seconds between balls
  float ballUp = 9;
  float ballSide = 1.6f;
  float cameraPitch = 25;  // degrees down
  float cameraDistance = 20;
  float cameraStartSize = 8;
  float cameraZoom = 5;
  Color sky{0.55f, 0.75f, 0.95f, 1};
  Color grass{0.36f, 0.68f, 0.32f, 1};
  Color stone{0.62f, 0.62f, 0.66f, 1};
  Color sand{0.9f, 0.8f, 0.52f, 1};
  Color crate{0.62f, 0.42f, 0.22f, 1};
  Color ball{1, 0.55f, 0.15f, 1};
  Color tower{0.75f, 0.45f, 0.8f, 1};
  Color curtain{0.1f, 0.14f, 0.25f, 1};
};
constexpr ToolkitLayout kLayout{};

// --- Platforms and the level ---

// A platform: its top at the root's height, its renderer on the root (what the level generator
// measures), a darker front face so that its thickness shows from the angled camera.
void BuildPlatform(engine::GameObject& root, Color color, bool crate) {
  const ToolkitLayout& L = kLayout;
  engine::Scene& scene = root.scene();
  root.SetLayer(L.groundLayer);
  const Vector3 centre{0, -L.platformSize.y * 0.5f, 0};
  auto& top = root.AddComponent<engine::Renderer>();
  top.center = centre;
  top.size = L.platformSize;
  top.color = color;
  root.AddComponent<engine::BoxCollider>().SetSize(L.platformSize);
  root.GetComponent<engine::BoxCollider>()->SetCenter(centre);
  auto& front = scene.CreateGameObject("Front", &root.transform());
  front.transform().SetLocalPosition({0, -L.platformSize.y * 0.5f, -L.platformSize.z * 0.5f});
  auto& face = front.AddComponent<engine::Renderer>();
  face.shape = engine::RendererShape::Quad;
  face.size = {L.platformSize.x, L.platformSize.y, 0};
  face.color = {color.r * 0.7f, color.g * 0.7f, color.b * 0.7f, 1};
  if (!crate) return;
  // An obstacle: a loose crate the character bumps into (not ground: the hit weakens it).
  auto& box = scene.CreateGameObject("Crate", &root.transform());
  box.transform().SetLocalPosition({0.6f, L.crateSize.y * 0.5f + 0.01f, 0.2f});
  auto& look = box.AddComponent<engine::Renderer>();
  look.size = L.crateSize;
  look.color = L.crate;
  box.AddComponent<engine::BoxCollider>().SetSize(L.crateSize);
  box.AddComponent<engine::Rigidbody>().SetMass(L.crateMass);
}

std::vector<engine::Prefab> PlatformTemplates() {
  const ToolkitLayout& L = kLayout;
  return {
      engine::Prefab{"GrassPlatform", [](engine::GameObject& r) { BuildPlatform(r, kLayout.grass, false); }},
      engine::Prefab{"StonePlatform", [](engine::GameObject& r) { BuildPlatform(r, kLayout.stone, false); }},
      engine::Prefab{"SandPlatform", [c = L.sand](engine::GameObject& r) { BuildPlatform(r, c, true); }}};
}

void BuildLevel(engine::Scene& scene) {
  const ToolkitLayout& L = kLayout;
  // The walkway: platforms in list order along +x, the first at the origin.
  auto& level = scene.CreateGameObject("LevelGenerator");
  auto& generator = level.AddComponent<Vantor_LevelGeneratorBase>();
  generator.platforms = PlatformTemplates();
  generator.spawnAmount = L.platformCount;
  generator.spaceBetweenPlatform = L.platformGap;
  generator.CreateLevelRight(nullptr);

  // A spiral tower beside it: slabs stacked up, each turned a step further, laid at the origin
  // under a holder that is then moved into place.
  auto& towerHolder = scene.CreateGameObject("Tower");
  auto& tower = towerHolder.AddComponent<Vantor_LevelGeneratorBase>();
  tower.platforms = {engine::Prefab{"TowerSlab", [](engine::GameObject& r) {
                                      auto& look = r.AddComponent<engine::Renderer>();
                                      look.size = kLayout.towerSlab;
                                      look.center = {0, kLayout.towerSlab.y * 0.5f, 0};
                                      look.color = kLayout.tower;
                                      look.sortingOrder = -1;  // scenery: behind the walkway's things
                                    }}};
  tower.spawnAmount = L.towerSlabs;
  tower.spaceBetweenPlatform = 0.04f;
  tower.spawnAngle = {0, L.towerTurn, 0};
  tower.angelStep = true;
  tower.CreateLevelUp(nullptr);
  towerHolder.transform().SetPosition(L.towerAt);
}

// --- The ball pool ---

// A ball of the pool: thrown up when handed out (PooledTest); its hand-outs are counted by its
// component actions each time it is enabled.
engine::Prefab BallTemplate(std::shared_ptr<int> handedOut) {
  return engine::Prefab{"Ball", [handedOut](engine::GameObject& r) {
                          const ToolkitLayout& L = kLayout;
                          auto& look = r.AddComponent<engine::Renderer>();
                          look.shape = engine::RendererShape::Sphere;
                          look.size = Vector3::one() * (2 * L.ballRadius);
                          look.color = L.ball;
                          r.AddComponent<engine::SphereCollider>().SetRadius(L.ballRadius);
                          r.AddComponent<engine::Rigidbody>().SetMass(0.5f);
                          auto& pooled = r.AddComponent<PooledTest>();
                          pooled.upForce = L.ballUp;
                          pooled.sideForce = L.ballSide;
                          // Enabled by the pool once built: one hand-out (the copies' first enabling,
                          // while the pool is being made, is not one).
                          auto& actions = r.AddComponent<Components::Vantor_ComponentActions>();
                          actions.OnEnableFunc = [handedOut] {
                            auto* pool = Vantor_PoolSystem::Instance();
                            if (pool && pool->poolDictionary.count("Pota")) ++*handedOut;
                          };
                        }};
}

// Hands out a ball at its own position every few seconds; held space (PoolerTest) adds a stream.
class BallFountain : public engine::Behaviour {
 public:
  void Start() override {
    InvokeRepeating(
        [this] {
          if (auto* pool = Vantor_PoolSystem::Instance())
            pool->SpawnFromPool("Pota", transform().position(), transform().rotation());
        },
        1.5f, kLayout.ballEvery);
  }
};

void BuildPool(engine::Scene& scene, std::shared_ptr<int> handedOut) {
  const ToolkitLayout& L = kLayout;
  auto data = std::make_shared<Vantor_PoolObjectData>();
  data->tag = "Pota";
  data->prefab = BallTemplate(std::move(handedOut));
  data->size = L.balls;
  auto& poolObject = scene.CreateGameObject("Pool");
  poolObject.AddComponent<Vantor_PoolSystem>().pools = {Vantor_PoolSystem::Pool{data}};

  auto& fountain = scene.CreateGameObject("Fountain");
  fountain.transform().SetPosition(L.fountainAt);
  fountain.AddComponent<BallFountain>();
  fountain.AddComponent<PoolerTest>();
  auto& spout = fountain.AddComponent<engine::Renderer>();
  spout.shape = engine::RendererShape::Cylinder;
  spout.size = {0.7f, 0.8f, 0.7f};
  spout.center = {0, -0.4f, 0};
  spout.color = {0.3f, 0.5f, 0.75f, 1};
}

// --- The character and its camera ---

engine::Camera& BuildCamera(engine::Scene& scene) {
  const ToolkitLayout& L = kLayout;
  auto& object = scene.CreateGameObject("Main Camera");
  object.SetTag("MainCamera");
  object.transform().SetRotation(engine::Quaternion::Euler(L.cameraPitch, 0, 0));
  auto& camera = object.AddComponent<engine::Camera>();
  camera.orthographic = true;
  camera.orthographicSize = L.cameraStartSize;
  camera.backgroundColor = L.sky;
  object.AddComponent<engine::AudioListener>();
  object.AddComponent<Components::Vantor_CameraFollow>();
  return camera;
}

Humanoid BuildCharacter(engine::Scene& scene, engine::Camera& camera, engine::Joystick& joystick) {
  const ToolkitLayout& L = kLayout;
  HumanoidParams params;
  params.name = "Character";
  params.position = L.start;
  params.camera = &camera.transform();
  params.joystick = &joystick;
  params.groundMask = 1u << L.groundLayer;
  params.dontLooseStrengthLayerMask = 1u << L.groundLayer;
  // A step takes half a second and the feet alternate: slow enough for the legs to keep up.
  params.walkSpeed = 1.3f;
  params.runSpeed = 2.6f;
  // The follow point sits above the feet by as much as the angled camera looks down over its
  // distance, so the character stays in the middle of the view.
  params.cameraTargetHeight = 1 + L.cameraDistance * std::tan(L.cameraPitch * engine::Mathf::Deg2Rad);
  Humanoid h = BuildHumanoid(scene, params);

  auto& cameraObject = camera.gameObject();
  cameraObject.transform().SetPosition(h.cameraTarget->position() + Vector3{0, 0, -L.cameraDistance});
  auto& setUp = cameraObject.AddComponent<Components::Vantor_CameraFollowSetup>();
  setUp.SetCameraFollow(cameraObject.GetComponent<Components::Vantor_CameraFollow>());
  setUp.SetFollowTransform(h.cameraTarget);
  setUp.SetZoom(L.cameraZoom);
  return h;
}

// --- The interface and the transition ---

struct Interface {
  engine::Joystick* joystick = nullptr;
  engine::Canvas* canvas = nullptr;
};

engine::GameObject& Curtain(engine::Scene& scene, engine::Transform& canvas, const char* name, float x,
                            const char* label) {
  auto& panel = scene.CreateGameObject(name, &canvas);
  auto& rect = engine::RectTransform::Of(panel);
  rect.SetSizeDelta({380, 1340});
  rect.SetAnchoredPosition({x, 0});
  auto& group = panel.AddComponent<engine::CanvasGroup>();
  group.blocksRaycasts = false;  // the curtain never takes the touches meant for the game
  panel.AddComponent<engine::Image>().color = kLayout.curtain;
  auto& text = Vantor_Utils::DrawTextUI(label, &panel.transform(), {0, 0}, 64, nullptr);
  text.alignment = engine::TextAnchor::MiddleCenter;
  text.color = Color::white();
  engine::RectTransform::Of(text.gameObject()).SetSizeDelta({360, 140});
  return panel;
}

Interface BuildInterface(engine::Scene& scene) {
  auto& canvasObject = scene.CreateGameObject("ToolkitCanvas");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.referenceResolution = {720, 1280};
  canvas.matchWidthOrHeight = 0.5f;

  auto& stickObject = scene.CreateGameObject("Joystick", &canvasObject.transform());
  auto& rect = engine::RectTransform::Of(stickObject);
  rect.SetAnchors({0, 0}, {0, 0});
  rect.SetSizeDelta({240, 240});
  rect.SetAnchoredPosition({175, 175});
  stickObject.AddComponent<engine::Image>().color = {1, 1, 1, 0.25f};
  auto& joystick = stickObject.AddComponent<engine::Joystick>();

  // The screen opens like a pair of curtains: both panels slide out sideways.
  engine::GameObject& left = Curtain(scene, canvasObject.transform(), "CurtainLeft", -180, "TOOL");
  engine::GameObject& right = Curtain(scene, canvasObject.transform(), "CurtainRight", 180, "KIT");
  auto data = std::make_shared<Vantor_TransitionData>();
  data->transitionType = TransitionType::twoImageTransition;
  data->axisType = AxisType::onlyXaxis;
  data->tweenType = TweenType::easeInOutQuad;
  if (Vantor_Assets* assets = Vantor_Assets::i()) {
    data->oneImageTransition = assets->s_White;
    data->secondImageTransition = assets->s_White;
  }
  data->hasAlpha = true;
  data->alpha = 0.92f;
  data->timeBetweenTransition = 1.4f;
  data->finishXpos = -800;
  data->finishXpos2 = 800;
  auto& transition = scene.CreateGameObject("Transition", &canvasObject.transform());
  auto& script = transition.AddComponent<Vantor_TransitionScript>();
  script.myTransitionData = data;
  script.firstImage = &left;
  script.secondImage = &right;
  script.inStart = true;
  return {&joystick, &canvas};
}

// --- The director: texts, keys, resets ---

class ToolkitDirector : public engine::Behaviour {
 public:
  Humanoid character;
  std::shared_ptr<int> handedOut;

  void Start() override {
    const ToolkitLayout& L = kLayout;
    Vantor_Utils::CreateWorldText("Toolkit playground", nullptr, {0, 2.6f, 1.2f},
                                  engine::Quaternion::identity(), 30, Color{1, 1, 0.85f, 1},
                                  engine::TextAnchor::MiddleCenter);
    Vantor_Utils::CreateWorldText("spiral tower", nullptr, L.towerAt + Vector3{0, 3.2f, 0},
                                  engine::Quaternion::identity(), 20, Color::white(),
                                  engine::TextAnchor::LowerCenter);
    auto* slave = character.root ? character.root->GetComponentInChildren<Vantor_SlaveController>() : nullptr;
    slave_ = slave;
    engine::Ref<Vantor_SlaveController> ref(slave);
    // The strength over the character's head, at half the updater's text size.
    auto& label = character.master->scene().CreateGameObject("StrengthLabel", &character.master->transform());
    label.transform().SetLocalPosition({-0.2f, 2.2f, 0});
    label.transform().SetLocalScale(Vector3::one() * 0.5f);
    Vantor_Utils::CreateWorldTextUpdater(
        [ref] {
          if (!ref) return std::string();
          return std::to_string(static_cast<int>(ref->currentStrength * 100 + 0.5f)) + "%";
        },
        Vector3::zero(), &label.transform());
    auto counter = handedOut;
    Vantor_Utils::CreateUITextUpdater(
        [ref, counter] {
          std::string state = ref ? ToString(ref->state) : "";
          return "ragdoll " + state + "\nballs handed out " + std::to_string(counter ? *counter : 0) +
                 " (pool of " + std::to_string(kLayout.balls) + ")";
        },
        {-340, 600});
    Vantor_Utils::CreateKeyCodeAction(engine::KeyCode::R, [this] { Reset(); });
    Vantor_Utils::CreateKeyCodeAction(engine::KeyCode::K, [this] {
      if (auto* follow = character.root->GetComponentInChildren<Vantor_AnimationFollowing>())
        follow->isAlive = false;
    });
    engine::Ref<engine::GameObject> master(character.master);
    Vantor_Utils::CreateMouseClickAction([master](Vector3 at) {
      if (!master || Vantor_Utils::IsPointerOverUI()) return;
      Vector3 from = master->transform().position() + Vector3{0, 1.2f, 0};
      Vantor_Debug::DebugProjectile(from, {at.x, at.y, from.z}, 12, 0.6f);
    });
    Vantor_Debug::ButtonUI({270, 590}, "Reset", [this] { Reset(); });
    // The goal: a flag bobbing at the far end of the walkway.
    const float end = (L.platformSize.x + L.platformGap) * static_cast<float>(L.platformCount - 1);
    auto& flag = Vantor_Utils::CreateWorldSprite("GoalFlag", "", {end, 1.6f, 0.5f}, {0.8f, 0.5f, 1}, 0,
                                                 {0.95f, 0.25f, 0.3f, 1});
    Utils::Vantor_Tween::TweenCurveAndLoop(flag, {end, 2.2f, 0.5f}, 1.2f, 4, true, 1);
  }

  void Update() override {
    if (!character.master) return;
    if (character.master->transform().position().y < kLayout.fallLimit) Reset();
    Vantor_SlaveController* slave = slave_.get();
    if (!slave) return;
    // A new hit: a popup over the character and a little shake.
    if (slave->currentNumberOfCollisions > lastContacts_) {
      Vector3 at = character.slaveHips->position() + Vector3{0.3f, 0.8f, -0.5f};
      Vantor_Utils::CreateWorldTextPopup(nullptr, "Ouch!", at, engine::Quaternion::identity(), 40,
                                         Color{1, 0.4f, 0.3f, 1}, at + Vector3{0, 1.2f, 0}, 1);
      Vantor_Utils::ShakeCamera(0.06f, 0.2f);
    }
    lastContacts_ = slave->currentNumberOfCollisions;
  }

  void Reset() { PlaceHumanoid(character, kLayout.start); }

 private:
  engine::Ref<Vantor_SlaveController> slave_;
  int lastContacts_ = 0;
};

}  // namespace

// --- The scene ---

void BuildToolkitScene(engine::Scene& scene) {
  engine::Resources::RegisterPrefab(Vantor_Assets::kResourcePath, Vantor_Assets::StockPrefab());
  auto handedOut = std::make_shared<int>(0);
  BuildLevel(scene);
  BuildPool(scene, handedOut);
  engine::Camera& camera = BuildCamera(scene);
  Interface ui = BuildInterface(scene);
  Humanoid character = BuildCharacter(scene, camera, *ui.joystick);
  auto& director = scene.CreateGameObject("Director").AddComponent<ToolkitDirector>();
  director.character = character;
  director.handedOut = handedOut;
}

}  // namespace Vantor
