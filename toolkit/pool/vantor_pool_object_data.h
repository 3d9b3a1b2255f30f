#pragma once

#include <string>

#include "engine/core/prefab.h"

namespace Vantor {

// One pool's settings (a data asset the scene shares through a shared_ptr): the tag callers ask
// for, the template, and how many copies to make.
struct Vantor_PoolObjectData {
  std::string tag;
  engine::Prefab prefab;
  int size = 0;
};

}  // namespace Vantor
