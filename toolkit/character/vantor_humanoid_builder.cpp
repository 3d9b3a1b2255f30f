#include "toolkit/character/vantor_humanoid_builder.h"

// Sections: the skeleton table; building one skeleton; the master's clips; the character.

#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/scene.h"
#include "engine/graphics/renderer.h"
#include "engine/math/quaternion.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/ui/joystick.h"
#include "toolkit/character/vantor_animation_following.h"
#include "toolkit/character/vantor_humanoid_set_up.h"
#include "toolkit/character/vantor_leg_controller.h"
#include "toolkit/character/vantor_leg_reach.h"
#include "toolkit/character/vantor_master_controller.h"
#include "toolkit/character/vantor_slave_controller.h"

namespace Vantor {

using engine::Color;
using engine::Quaternion;
using engine::Vector3;

namespace {

// --- The skeleton table ---

enum class Part { Shirt, Trousers, Skin };

// One bone: its pivot relative to its parent's, a capsule hanging from the pivot (or rising,
// for the spine) or a sphere, its mass and its joint's angular limits in degrees.
struct Bone {
  const char* name;
  int parent;  // index in the table; -1 for the hips
  Vector3 pivot;
  bool sphere;
  float radius;
  float length;  // capsule length, ends included; for a sphere, the centre's height above the pivot
  float mass;
  Part part;
  float swing;  // limit about x, either way
  float twist;  // limit about y and z, either way
};

constexpr float kHipHeight = 0.8f;  // a little below the legs' length: the knees stay bent
constexpr float kThigh = 0.44f;
constexpr float kShin = 0.44f;
constexpr float kShinRadius = 0.06f;

// clang-format off
constexpr Bone kBones[] = {
  // name              parent  pivot                   sphere  radius  length  mass  part             swing  twist
  {"Hips",             -1,     {0, kHipHeight, 0},     true,   0.16f,  0.0f,   10,   Part::Trousers,  0,     0},
  {"Spine",             0,     {0, 0.08f, 0},          false,  0.14f, -0.52f,  10,   Part::Shirt,     40,    25},
  {"Head",              1,     {0, 0.54f, 0},          true,   0.12f,  0.12f,  4,    Part::Skin,      40,    30},
  {"LeftArm",           1,     {-0.24f, 0.44f, 0},     false,  0.055f, 0.3f,   2,    Part::Shirt,     120,   60},
  {"LeftForeArm",       3,     {0, -0.3f, 0},          false,  0.045f, 0.28f,  1.5f, Part::Skin,      130,   20},
  {"RightArm",          1,     {0.24f, 0.44f, 0},      false,  0.055f, 0.3f,   2,    Part::Shirt,     120,   60},
  {"RightForeArm",      5,     {0, -0.3f, 0},          false,  0.045f, 0.28f,  1.5f, Part::Skin,      130,   20},
  {"LeftUpLeg",         0,     {-0.1f, -0.06f, 0},     false,  0.075f, kThigh, 6,    Part::Trousers,  100,   30},
  {"LeftLeg",           7,     {0, -kThigh, 0},        false,  kShinRadius, kShin, 4, Part::Trousers, 140,   15},
  {"RightUpLeg",        0,     {0.1f, -0.06f, 0},      false,  0.075f, kThigh, 6,    Part::Trousers,  100,   30},
  {"RightLeg",          9,     {0, -kThigh, 0},        false,  kShinRadius, kShin, 4, Part::Trousers, 140,   15},
};
// clang-format on
constexpr int kBoneCount = static_cast<int>(sizeof kBones / sizeof kBones[0]);

// The shape's centre relative to the pivot: a capsule's middle (length < 0 rises), a sphere's
// given height.
Vector3 ShapeCentre(const Bone& b) {
  if (b.sphere) return {0, b.length, 0};
  return {0, -b.length * 0.5f, 0};
}

Color ColourOf(const Bone& b, const HumanoidParams& params) {
  switch (b.part) {
    case Part::Shirt:
      return params.shirt;
    case Part::Trousers:
      return params.trousers;
    case Part::Skin:
      return params.skin;
  }
  return params.shirt;
}

// --- Building one skeleton ---

// The bones under `under`, in table order; physical adds shapes, colliders, bodies and joints.
std::vector<engine::GameObject*> BuildSkeleton(engine::Scene& scene, engine::Transform& under,
                                               const HumanoidParams& params, bool physical) {
  std::vector<engine::GameObject*> bones;
  for (int i = 0; i < kBoneCount; ++i) {
    const Bone& b = kBones[i];
    engine::Transform* parent =
        b.parent < 0 ? &under : &bones[static_cast<std::size_t>(b.parent)]->transform();
    auto& bone = scene.CreateGameObject(b.name, parent);
    bone.transform().SetLocalPosition(b.pivot);
    bones.push_back(&bone);
    if (!physical) continue;
    bone.SetLayer(params.ragdollLayer);
    const Vector3 centre = ShapeCentre(b);
    auto& look = bone.AddComponent<engine::Renderer>();
    look.center = centre;
    look.color = ColourOf(b, params);
    if (b.sphere) {
      look.shape = engine::RendererShape::Sphere;
      look.size = Vector3::one() * (2 * b.radius);
      auto& collider = bone.AddComponent<engine::SphereCollider>();
      collider.SetRadius(b.radius);
      collider.SetCenter(centre);
    } else {
      const float length = b.length < 0 ? -b.length : b.length;
      look.shape = engine::RendererShape::Capsule;
      look.size = {2 * b.radius, length, 2 * b.radius};
      auto& collider = bone.AddComponent<engine::CapsuleCollider>();
      collider.SetRadius(b.radius);
      collider.SetHeight(length);
      collider.SetCenter(centre);
    }
    auto& body = bone.AddComponent<engine::Rigidbody>();
    body.SetMass(b.mass);
    if (b.parent < 0) continue;
    auto& joint = bone.AddComponent<engine::ConfigurableJoint>();
    joint.SetConnectedBody(bones[static_cast<std::size_t>(b.parent)]->GetComponent<engine::Rigidbody>());
    joint.SetAxis(Vector3::right());
    joint.SetSecondaryAxis(Vector3::up());
    joint.SetXMotion(engine::ConfigurableJointMotion::Locked);
    joint.SetYMotion(engine::ConfigurableJointMotion::Locked);
    joint.SetZMotion(engine::ConfigurableJointMotion::Locked);
    joint.SetLowAngularXLimit({-b.swing});
    joint.SetHighAngularXLimit({b.swing});
    joint.SetAngularYLimit({b.twist});
    joint.SetAngularZLimit({b.twist});
  }
  return bones;
}

// --- The master's clips ---

// Arms swinging against each other (degrees about x) over a loop of `period` seconds.
engine::AnimationClip SwingClip(const char* name, float period, float arm, float elbow, float lean) {
  engine::AnimationClip clip;
  clip.name = name;
  clip.loop = true;
  const float half = period * 0.5f;
  for (float t : {0.0f, half, period}) {
    const float s = (t == half) ? -1.0f : 1.0f;
    clip.AddEulerKey(t, {lean, 0, 0}, "Hips/Spine");
    clip.AddEulerKey(t, {arm * s, 0, 0}, "Hips/Spine/LeftArm");
    clip.AddEulerKey(t, {-arm * s, 0, 0}, "Hips/Spine/RightArm");
    clip.AddEulerKey(t, {-elbow, 0, 0}, "Hips/Spine/LeftArm/LeftForeArm");
    clip.AddEulerKey(t, {-elbow, 0, 0}, "Hips/Spine/RightArm/RightForeArm");
  }
  return clip;
}

engine::AnimationClip FallClip() {
  engine::AnimationClip clip;
  clip.name = "Fall";
  clip.loop = true;
  clip.AddEulerKey(0, {0, 0, 0}, "Hips/Spine");
  clip.AddEulerKey(0, {0, 0, -150}, "Hips/Spine/LeftArm");
  clip.AddEulerKey(0, {0, 0, 150}, "Hips/Spine/RightArm");
  clip.AddEulerKey(0, {0, 0, 0}, "Hips/Spine/LeftArm/LeftForeArm");
  clip.AddEulerKey(0, {0, 0, 0}, "Hips/Spine/RightArm/RightForeArm");
  return clip;
}

void BuildRig(engine::Scene& scene, engine::GameObject& root, const HumanoidParams& params, Humanoid& h);

}  // namespace

void Vantor_HumanoidAnimation::Update() {
  auto* animator = GetComponent<engine::Animator>();
  if (!master || !animator) return;
  const int state = static_cast<int>(master->state);
  if (state == playing_) return;
  playing_ = state;
  static constexpr const char* kClips[] = {"Idle", "Walk", "Run", "Fall"};
  animator->Play(kClips[state]);
}

// --- The character ---

Humanoid BuildHumanoid(engine::Scene& scene, const HumanoidParams& params) {
  Humanoid h;
  // Built as one template copy, so that every part wakes up with its references set.
  engine::Prefab rig{params.name, [&](engine::GameObject& root) { BuildRig(scene, root, params, h); }};
  engine::GameObject& root = engine::Instantiate(rig, params.position, Quaternion::Euler(0, params.yaw, 0));
  root.SetName(params.name);
  return h;
}

namespace {

void BuildRig(engine::Scene& scene, engine::GameObject& root, const HumanoidParams& params, Humanoid& h) {
  h.root = &root;

  // The master: moved by its controller, posed by its clips and the leg reach; no physics.
  auto& master = scene.CreateGameObject("Master", &root.transform());
  h.master = &master;
  std::vector<engine::GameObject*> masterBones = BuildSkeleton(scene, master.transform(), params, false);
  h.masterHips = &masterBones[0]->transform();
  auto& leftRay = scene.CreateGameObject("LeftFootRay", &master.transform());
  // Above where the feet should land: a little ahead, since a step takes half a second.
  leftRay.transform().SetLocalPosition({-0.1f, 0.5f, 0.4f});
  auto& rightRay = scene.CreateGameObject("RightFootRay", &master.transform());
  rightRay.transform().SetLocalPosition({0.1f, 0.5f, 0.4f});
  auto& cameraTarget = scene.CreateGameObject("CameraTarget", &master.transform());
  cameraTarget.transform().SetLocalPosition({0, params.cameraTargetHeight, 0});
  h.cameraTarget = &cameraTarget.transform();

  // The slave: the same skeleton with bodies and joints, starting in the master's pose.
  auto& slave = scene.CreateGameObject("Slave", &root.transform());
  h.slave = &slave;
  std::vector<engine::GameObject*> slaveBones = BuildSkeleton(scene, slave.transform(), params, true);
  h.slaveHips = &slaveBones[0]->transform();

  auto& leftTarget = scene.CreateGameObject("LeftFootTarget", &root.transform());
  leftTarget.transform().SetLocalPosition({-0.1f, 0, 0});
  auto& rightTarget = scene.CreateGameObject("RightFootTarget", &root.transform());
  rightTarget.transform().SetLocalPosition({0.1f, 0, 0});

  auto& controller = master.AddComponent<Vantor_MasterController>();
  controller.canMove = params.canMove;
  controller.walkSpeed = params.walkSpeed;
  controller.runSpeed = params.runSpeed;
  controller.groundMask = params.groundMask;
  controller.joystick = params.joystick;
  auto& animator = master.AddComponent<engine::Animator>();
  animator.AddState("Idle", SwingClip("Idle", 2.4f, 4, 8, 0));
  animator.AddState("Walk", SwingClip("Walk", 1.0f, 28, 20, 4));
  animator.AddState("Run", SwingClip("Run", 0.6f, 55, 70, 10));
  animator.AddState("Fall", FallClip());
  animator.defaultState = "Idle";
  master.AddComponent<Vantor_HumanoidAnimation>().master = &controller;
  auto& reach = master.AddComponent<Vantor_LegReach>();
  reach.leftThigh = &masterBones[7]->transform();
  reach.leftShin = &masterBones[8]->transform();
  reach.rightThigh = &masterBones[9]->transform();
  reach.rightShin = &masterBones[10]->transform();
  reach.leftTarget = &leftTarget.transform();
  reach.rightTarget = &rightTarget.transform();
  reach.thighLength = kThigh;
  reach.shinLength = kShin - kShinRadius;  // to the centre of the foot's round end
  reach.footLift = kShinRadius;

  slave.AddComponent<Vantor_SlaveController>();
  slave.AddComponent<Vantor_AnimationFollowing>();

  auto& legsObject = scene.CreateGameObject("Legs", &root.transform());
  auto& legs = legsObject.AddComponent<Vantor_LegController>();
  legs.leftTarget = &leftTarget.transform();
  legs.rightTarget = &rightTarget.transform();
  legs.Lray = &leftRay.transform();
  legs.Rray = &rightRay.transform();
  legs.Hips = h.masterHips;
  legs.LegStepUp = 0.18f;
  legs.wantStepAt = 0.25f;
  legs.legSpeed = 14;
  h.legs = &legs;

  auto& setUp = root.AddComponent<Vantor_HumanoidSetUp>();
  setUp.masterRoot = h.masterHips;
  setUp.slaveRoot = h.slaveHips;
  setUp.characterCamera = params.camera;
  setUp.dontLooseStrengthLayerMask = params.dontLooseStrengthLayerMask | (1u << params.ragdollLayer);
  h.setUp = &setUp;
}

}  // namespace

void PlaceHumanoid(const Humanoid& humanoid, Vector3 position) {
  if (!humanoid.master || !humanoid.slaveHips) return;
  auto* controller = humanoid.master->GetComponent<Vantor_MasterController>();
  humanoid.master->transform().SetPosition(position);
  if (controller) controller->currentFallVelocity = 0;
  // The slave's bodies all hang below its hips: moving the hips takes the whole ragdoll along.
  humanoid.slaveHips->SetPosition(humanoid.masterHips->position());
  humanoid.slaveHips->SetRotation(humanoid.masterHips->rotation());
  std::vector<engine::Transform*> pending{humanoid.slaveHips};
  while (!pending.empty()) {
    engine::Transform* t = pending.back();
    pending.pop_back();
    if (auto* body = t->GetComponent<engine::Rigidbody>()) {
      body->SetVelocity(Vector3::zero());
      body->SetAngularVelocity(Vector3::zero());
    }
    for (engine::Transform* child : t->children()) pending.push_back(child);
  }
}

}  // namespace Vantor
