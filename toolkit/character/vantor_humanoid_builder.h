#pragma once

// The toolkit's active-ragdoll character, ready to place in a scene: two copies of one
// eleven-body skeleton (hips, spine, head, upper and lower arms and legs) built from one table —
// the animated master (walk, run, idle and fall clips, legs bent towards the stepping feet) and
// the physical slave (capsule and sphere limbs with rigid bodies and configurable joints) — with
// the set-up, controllers, follower and leg stepper wired together.
//
//   Humanoid (Vantor_HumanoidSetUp)
//     Master (Vantor_MasterController, Animator, Vantor_HumanoidAnimation, Vantor_LegReach)
//       Hips ... (masterRoot: the skeleton, no physics)
//       LeftFootRay, RightFootRay, CameraTarget
//     Slave (Vantor_SlaveController, Vantor_AnimationFollowing)
//       Hips ... (slaveRoot: the skeleton with bodies and joints)
//     LeftFootTarget, RightFootTarget
//     Legs (Vantor_LegController)

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/graphics/color.h"
#include "engine/math/vector3.h"
#include "engine/physics/physics.h"

namespace engine {
class GameObject;
class Joystick;
class Scene;
class Transform;
}  // namespace engine

namespace Vantor {

class Vantor_HumanoidSetUp;
class Vantor_LegController;
class Vantor_MasterController;

// Plays the master's clips by its state: "Idle", "Walk", "Run" or "Fall".
class Vantor_HumanoidAnimation : public engine::Behaviour {
 public:
  engine::Ref<Vantor_MasterController> master;
  void Update() override;

 private:
  int playing_ = -1;
};

struct HumanoidParams {
  std::string name = "Humanoid";
  engine::Vector3 position{0, 0, 0};  // where the feet stand
  float yaw = 0;                      // degrees
  engine::Transform* camera = nullptr;
  engine::Joystick* joystick = nullptr;
  // The slave's layer; 2 ("Ignore Raycast") keeps the feet's rays and other queries off it.
  int ragdollLayer = 2;
  engine::LayerMask groundMask = 1u << 0;
  // Contacts with these layers do not weaken the ragdoll; the ragdoll's own layer is added.
  engine::LayerMask dontLooseStrengthLayerMask = 1u << 0;
  bool canMove = true;
  float walkSpeed = 3;
  float runSpeed = 7;
  // Height of the camera target above the feet, for a camera that follows the character.
  float cameraTargetHeight = 1;
  engine::Color shirt{0.2f, 0.45f, 0.85f, 1};
  engine::Color trousers{0.2f, 0.22f, 0.3f, 1};
  engine::Color skin{0.96f, 0.78f, 0.62f, 1};
};

struct Humanoid {
  Vantor_HumanoidSetUp* setUp = nullptr;
  engine::GameObject* root = nullptr;
  engine::GameObject* master = nullptr;  // the object the master controller moves
  engine::GameObject* slave = nullptr;
  engine::Transform* masterHips = nullptr;
  engine::Transform* slaveHips = nullptr;
  engine::Transform* cameraTarget = nullptr;
  Vantor_LegController* legs = nullptr;
};

Humanoid BuildHumanoid(engine::Scene& scene, const HumanoidParams& params);

// Puts the character back standing at position: the master there, the slave teleported with it
// and stopped.
void PlaceHumanoid(const Humanoid& humanoid, engine::Vector3 position);

}  // namespace Vantor
