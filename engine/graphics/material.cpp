/*
 * Shaders live in one process-wide map by name, while a material points at one and keeps its own
 * colour and number maps.
 */
#include "engine/graphics/material.h"

#include <memory>

namespace engine {

namespace {

// Programs are code, not run state: they stay registered across runtimes.
std::map<std::string, std::unique_ptr<Shader>>& Registry() {
  static std::map<std::string, std::unique_ptr<Shader>> shaders;
  return shaders;
}

}  // namespace

const Shader* Shader::Find(const std::string& name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : it->second.get();
}

const Shader& Shader::Register(const std::string& name, std::vector<Pass> passes) {
  // A known name has its shader refilled in place, so pointers from Find and materials that hold
  // it stay valid and see the new passes. A reference taken earlier from pass() does not survive
  // this.
  auto& slot = Registry()[name];
  if (!slot) slot = std::unique_ptr<Shader>(new Shader());
  slot->name_ = name;
  slot->passes_ = std::move(passes);
  return *slot;
}

Color Material::GetColor(const std::string& property) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? Color::white() : it->second;
}

float Material::GetFloat(const std::string& property) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? 0.0f : it->second;
}

// Colours and numbers are kept apart, so one name can hold both.
bool Material::HasProperty(const std::string& property) const {
  return colors_.count(property) > 0 || floats_.count(property) > 0;
}

}  // namespace engine
