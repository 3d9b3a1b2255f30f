#pragma once

namespace Vantor {

// Implemented by a component of a pooled copy: called each time the pool hands the copy out,
// after it is activated and placed, to reset it.
class Vantor_IPooledObj {
 public:
  virtual ~Vantor_IPooledObj() = default;
  virtual void OnObjectSpawn() = 0;
};

}  // namespace Vantor
