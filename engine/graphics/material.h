#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/graphics/color.h"

namespace engine {

class Material;
class RenderTexture;
class Texture;

// A pixel program by name: numbered passes, each drawing a source texture into a target with
// the properties of a material. Programs are code registered once (Register) and found by name.
class Shader {
 public:
  using Pass = std::function<void(const Texture& source, RenderTexture& target, const Material& material)>;

  const std::string& name() const { return name_; }
  int passCount() const { return static_cast<int>(passes_.size()); }
  const Pass& pass(int index) const { return passes_.at(static_cast<std::size_t>(index)); }

  // The registered program of that name, or nullptr.
  static const Shader* Find(const std::string& name);
  // Registers (or replaces) a program; the returned reference stays valid for the process.
  static const Shader& Register(const std::string& name, std::vector<Pass> passes);

 private:
  std::string name_;
  std::vector<Pass> passes_;
};

// A shader with values for its named properties (colours and numbers).
class Material {
 public:
  explicit Material(const Shader* shader) : shader_(shader) {}

  const Shader* shader() const { return shader_; }
  void SetColor(const std::string& property, Color value) { colors_[property] = value; }
  // The colour set under that name; white when none was.
  Color GetColor(const std::string& property) const;
  void SetFloat(const std::string& property, float value) { floats_[property] = value; }
  // The number set under that name; 0 when none was.
  float GetFloat(const std::string& property) const;
  bool HasProperty(const std::string& property) const;

 private:
  const Shader* shader_;
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
};

}  // namespace engine
