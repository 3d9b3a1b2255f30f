#include "render/scene_view.h"

// Sections: unit meshes; the lighting of a frame; building the frame's triangles (shapes, parts,
// shadows); culling; the OpenGL passes (sky, ground, opaque, shadows, translucent).
//
// Everything is lit on the CPU and sent as one array of coloured triangles per pass: Mesa's
// software renderer pays per draw call and per state change far more than per vertex, so one
// call per pass beats a call per object with the light in the fixed pipeline.

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/environment.h"
#include "engine/graphics/light.h"
#include "engine/graphics/renderer.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"

namespace render::detail {

namespace {

using engine::Color;
using engine::Quaternion;
using engine::RendererShape;
using engine::Vector3;

// --- Unit meshes: triangles of a shape one metre across, centred on the origin ---

struct MeshVertex {
  Vector3 p, n;
};
using Mesh = std::vector<MeshVertex>;

void Quad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
  for (Vector3 p : {a, b, c, a, c, d}) m.push_back({p, n});
}

Mesh MakeBox() {
  Mesh m;
  const float h = 0.5f;
  // Each face counter-clockwise seen from outside.
  Quad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});       // top
  Quad(m, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}, {0, -1, 0});  // bottom
  Quad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
  Quad(m, {-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-1, 0, 0});
  Quad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
  Quad(m, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h}, {0, 0, -1});
  return m;
}

constexpr int kRound = 14;  // segments around a cylinder or sphere

Mesh MakeCylinder() {
  Mesh m;
  for (int i = 0; i < kRound; ++i) {
    const float a0 = 2 * engine::Mathf::PI * i / kRound, a1 = 2 * engine::Mathf::PI * (i + 1) / kRound;
    const Vector3 d0{std::cos(a0), 0, std::sin(a0)}, d1{std::cos(a1), 0, std::sin(a1)};
    const Vector3 b0 = d0 * 0.5f + Vector3{0, -0.5f, 0}, b1 = d1 * 0.5f + Vector3{0, -0.5f, 0};
    const Vector3 t0 = d0 * 0.5f + Vector3{0, 0.5f, 0}, t1 = d1 * 0.5f + Vector3{0, 0.5f, 0};
    // Side (smooth normals), top and bottom caps.
    for (auto [p, n] : {std::pair{b0, d0}, {t1, d1}, {b1, d1}, {b0, d0}, {t0, d0}, {t1, d1}})
      m.push_back({p, n});
    for (Vector3 p : {Vector3{0, 0.5f, 0}, t1, t0}) m.push_back({p, {0, 1, 0}});
    for (Vector3 p : {Vector3{0, -0.5f, 0}, b0, b1}) m.push_back({p, {0, -1, 0}});
  }
  return m;
}

Mesh MakeSphere() {
  Mesh m;
  constexpr int kRings = 7;
  auto at = [](int ring, int seg) {
    const float v = engine::Mathf::PI * ring / kRings, u = 2 * engine::Mathf::PI * seg / kRound;
    return Vector3{std::sin(v) * std::cos(u), std::cos(v), std::sin(v) * std::sin(u)};
  };
  for (int r = 0; r < kRings; ++r)
    for (int s = 0; s < kRound; ++s) {
      const Vector3 a = at(r, s), b = at(r + 1, s), c = at(r + 1, s + 1), d = at(r, s + 1);
      for (Vector3 p : {a, d, c, a, c, b}) m.push_back({p * 0.5f, p});
    }
  return m;
}

Mesh MakeQuad() {  // in the x-y plane, both sides
  Mesh m;
  const float h = 0.5f;
  Quad(m, {-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}, {0, 0, -1});
  Quad(m, {-h, -h, 0}, {-h, h, 0}, {h, h, 0}, {h, -h, 0}, {0, 0, 1});
  return m;
}

const Mesh& UnitMesh(RendererShape shape) {
  static const Mesh box = MakeBox(), cylinder = MakeCylinder(), sphere = MakeSphere(), quad = MakeQuad();
  switch (shape) {
    case RendererShape::Cylinder:
      return cylinder;
    case RendererShape::Sphere:
      return sphere;
    case RendererShape::Quad:
      return quad;
    default:
      return box;
  }
}

// --- The lighting of a frame ---

struct Lighting {
  Vector3 toLight{0.3f, 0.85f, 0.42f};  // unit vector towards the light
  Color light{1, 1, 1, 1};
  Color ambient{0.45f, 0.47f, 0.52f, 1};
  float shadowStrength = 0.35f;

  std::array<std::uint8_t, 4> Shade(Color c, Vector3 n) const {
    const float diffuse = std::max(0.0f, Vector3::Dot(n, toLight));
    // A little light from the sky on faces turned up, so walls in shadow are not flat.
    const float sky = 0.12f * (n.y * 0.5f + 0.5f);
    auto ch = [&](float base, float l, float amb) {
      const float v = base * (amb + l * diffuse + sky);
      return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return {ch(c.r, light.r, ambient.r), ch(c.g, light.g, ambient.g), ch(c.b, light.b, ambient.b),
            static_cast<std::uint8_t>(std::clamp(c.a, 0.0f, 1.0f) * 255.0f + 0.5f)};
  }
};

Lighting FrameLighting() {
  Lighting l;
  if (const engine::Light* light = engine::Light::main()) {
    l.toLight = (light->direction() * -1.0f).normalized();
    l.light = light->color * light->intensity;
    l.ambient = light->ambient;
    l.shadowStrength = std::clamp(light->shadowStrength, 0.0f, 1.0f);
  } else {
    l.toLight = l.toLight.normalized();
  }
  return l;
}

// --- Building the frame's triangles ---

// One shape placed in the world: unit mesh -> size -> own rotation -> centre -> the object's
// scale, rotation and position.
struct Placement {
  Vector3 position, scale;
  Quaternion rotation;
};

void EmitShape(std::vector<SceneView::Vertex>& out, const Lighting& lighting, const Placement& object,
               RendererShape shape, Vector3 centre, Vector3 size, Quaternion own, Color colour) {
  if (shape == RendererShape::Capsule) {
    // A cylinder between two spheres, as tall as the capsule with its ends.
    const float d = size.x, half = std::max(0.0f, size.y * 0.5f - d * 0.5f);
    if (half > 0)
      EmitShape(out, lighting, object, RendererShape::Cylinder, centre, {d, half * 2, size.z}, own, colour);
    for (float s : {-1.0f, 1.0f})
      EmitShape(out, lighting, object, RendererShape::Sphere, centre + own * Vector3{0, s * half, 0},
                {d, d, size.z}, own, colour);
    return;
  }
  const Mesh& mesh = UnitMesh(shape);
  const Vector3 inv{size.x != 0 ? 1 / size.x : 0, size.y != 0 ? 1 / size.y : 0, size.z != 0 ? 1 / size.z : 0};
  const Vector3 s = object.scale;
  const Vector3 invS{s.x != 0 ? 1 / s.x : 0, s.y != 0 ? 1 / s.y : 0, s.z != 0 ? 1 / s.z : 0};
  const std::size_t base = out.size();
  out.resize(base + mesh.size());
  for (std::size_t i = 0; i < mesh.size(); ++i) {
    const MeshVertex& v = mesh[i];
    const Vector3 local = centre + own * Vector3::Scale(v.p, size);
    const Vector3 world = object.position + object.rotation * Vector3::Scale(local, s);
    // Normals through the inverse of the scales keep faces lit right on stretched shapes.
    Vector3 n = own * Vector3::Scale(v.n, inv);
    n = (object.rotation * Vector3::Scale(n, invS)).normalized();
    const auto c = lighting.Shade(colour, n);
    out[base + i] = {world.x, world.y, world.z, c[0], c[1], c[2], c[3]};
  }
}

// A soft dark disc on the ground under an object, moved away from the light with its height.
void EmitShadow(std::vector<SceneView::Vertex>& out, const Lighting& lighting, const engine::Bounds& b,
                float floorY) {
  const float bottom = b.min().y;
  const float lift = bottom - floorY;
  if (lift > 6) return;
  const float alpha = lighting.shadowStrength * std::clamp(1.0f - lift / 6.0f, 0.0f, 1.0f);
  if (alpha <= 0.01f) return;
  const float up = std::max(0.25f, lighting.toLight.y);
  const float along = std::min(b.extents.y + std::max(0.0f, lift), 4.0f) * 0.35f / up;
  const Vector3 centre{b.center.x - lighting.toLight.x * along, floorY + 0.03f,
                       b.center.z - lighting.toLight.z * along};
  const float rx = b.extents.x * 1.15f + 0.15f, rz = b.extents.z * 1.15f + 0.15f;
  const auto a = static_cast<std::uint8_t>(alpha * 255);
  constexpr int kSegments = 12;
  for (int i = 0; i < kSegments; ++i) {
    const float a0 = 2 * engine::Mathf::PI * i / kSegments, a1 = 2 * engine::Mathf::PI * (i + 1) / kSegments;
    out.push_back({centre.x, centre.y, centre.z, 0, 0, 0, a});
    out.push_back({centre.x + std::cos(a0) * rx, centre.y, centre.z + std::sin(a0) * rz, 0, 0, 0, 0});
    out.push_back({centre.x + std::cos(a1) * rx, centre.y, centre.z + std::sin(a1) * rz, 0, 0, 0, 0});
  }
}

// --- What a renderer's triangles depend on, to remake them only when it changes ---

std::uint64_t HashParts(const std::vector<engine::RendererPart>& parts) {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&](const void* data, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  for (const auto& p : parts) {
    const float f[] = {p.center.x, p.center.y, p.center.z, p.size.x,     p.size.y,     p.size.z,    p.color.r,
                       p.color.g,  p.color.b,  p.color.a,  p.rotation.x, p.rotation.y, p.rotation.z};
    mix(f, sizeof f);
    const int k[] = {static_cast<int>(p.shape), p.bodyColor ? 1 : 0};
    mix(k, sizeof k);
  }
  return h;
}

}  // namespace

bool SceneView::LookKey::operator==(const LookKey& o) const {
  return position == o.position && scale == o.scale && rotation.x == o.rotation.x &&
         rotation.y == o.rotation.y && rotation.z == o.rotation.z && rotation.w == o.rotation.w &&
         center == o.center && size == o.size && color.r == o.color.r && color.g == o.color.g &&
         color.b == o.color.b && color.a == o.color.a && shape == o.shape && parts == o.parts &&
         partCount == o.partCount && shadows == o.shadows;
}

bool SceneView::LightKey::operator==(const LightKey& o) const {
  return toLight == o.toLight && light.r == o.light.r && light.g == o.light.g && light.b == o.light.b &&
         ambient.r == o.ambient.r && ambient.g == o.ambient.g && ambient.b == o.ambient.b &&
         shadowStrength == o.shadowStrength && floorY == o.floorY;
}

namespace {

SceneView::LookKey KeyOf(const engine::Renderer& r, const Placement& object) {
  SceneView::LookKey k;
  k.position = object.position;
  k.scale = object.scale;
  k.rotation = object.rotation;
  k.center = r.center;
  k.size = r.size;
  k.color = r.color;
  k.shape = static_cast<int>(r.shape);
  k.parts = r.parts.empty() ? 0 : HashParts(r.parts);
  k.partCount = r.parts.size();
  k.shadows = r.castShadows;
  return k;
}

// A renderer's triangles: the opaque ones, the see-through ones (blended later, far to near) and
// its shadow.
void Build(SceneView::Cached& entry, const engine::Renderer& r, const Placement& object,
           const Lighting& lighting, float floorY, Vector3 extent) {
  const bool seeThrough =
      r.color.a < 0.999f &&
      (r.parts.empty() || std::any_of(r.parts.begin(), r.parts.end(), [](auto& p) { return p.bodyColor; }));
  if (r.parts.empty()) {
    EmitShape(seeThrough ? entry.translucent : entry.opaque, lighting, object, r.shape, r.center, r.size,
              Quaternion::identity(), r.color);
  } else {
    for (const engine::RendererPart& part : r.parts) {
      const Color c = part.bodyColor ? r.color : part.color;
      EmitShape(c.a < 0.999f ? entry.translucent : entry.opaque, lighting, object, part.shape, part.center,
                part.size, Quaternion::Euler(part.rotation), c);
    }
  }
  if (r.castShadows && extent.y >= 0.3f && r.color.a > 0.5f)
    EmitShadow(entry.shadow, lighting, r.bounds(), floorY);
}

// --- Culling: a sphere around the object against the camera's view volume ---

struct Frustum {
  Vector3 position, right, up, forward;
  bool orthographic;
  float tanY, tanX, halfH, halfW, nearZ, farZ, slackX, slackY;

  explicit Frustum(const engine::Camera& cam) {
    const Quaternion r = cam.transform().rotation().normalized();
    position = cam.transform().position();
    right = r * Vector3::right();
    up = r * Vector3::up();
    forward = r * Vector3::forward();
    orthographic = cam.orthographic;
    const float a = cam.aspect();
    tanY = std::tan(engine::Mathf::Clamp(cam.fieldOfView, 1e-3f, 179.0f) * 0.5f * engine::Mathf::Deg2Rad);
    tanX = tanY * a;
    halfH = cam.orthographicSize;
    halfW = halfH * a;
    nearZ = cam.nearClipPlane;
    farZ = cam.farClipPlane;
    slackX = std::sqrt(1 + tanX * tanX);
    slackY = std::sqrt(1 + tanY * tanY);
  }
  float Depth(Vector3 p) const { return Vector3::Dot(p - position, forward); }
  // Whether the view's upper edge reaches above the horizon (so the sky shows).
  bool SeesHorizon() const {
    if (orthographic) return forward.y > -0.2f;
    for (float side : {-1.0f, 1.0f}) {
      const Vector3 ray = forward + up * tanY + right * (side * tanX);
      if (ray.y > -0.02f * ray.magnitude()) return true;
    }
    return false;
  }
  bool Sees(Vector3 c, float radius) const {
    const Vector3 d = c - position;
    const float z = Vector3::Dot(d, forward), x = Vector3::Dot(d, right), y = Vector3::Dot(d, up);
    if (z < nearZ - radius || z > farZ + radius) return false;
    if (orthographic) return std::fabs(x) <= halfW + radius && std::fabs(y) <= halfH + radius;
    return std::fabs(x) <= z * tanX + radius * slackX && std::fabs(y) <= z * tanY + radius * slackY;
  }
};

// --- OpenGL ---

void Submit(const std::vector<SceneView::Vertex>& v) {
  if (v.empty()) return;
  glVertexPointer(3, GL_FLOAT, sizeof(SceneView::Vertex), &v[0].x);
  glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(SceneView::Vertex), &v[0].r);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(v.size()));
}

// Column-major matrices as OpenGL takes them.
using Matrix = std::array<float, 16>;

Matrix Projection(const engine::Camera& cam) {
  const float n = std::max(0.01f, cam.nearClipPlane), f = std::max(n + 0.1f, cam.farClipPlane);
  const float a = cam.aspect();
  Matrix m{};
  if (cam.orthographic) {
    const float h = cam.orthographicSize != 0 ? cam.orthographicSize : 1e-6f;
    m[0] = 1 / (h * a);
    m[5] = 1 / h;
    m[10] = -2 / (f - n);
    m[14] = -(f + n) / (f - n);
    m[15] = 1;
  } else {
    const float t =
        std::tan(engine::Mathf::Clamp(cam.fieldOfView, 1e-3f, 179.0f) * 0.5f * engine::Mathf::Deg2Rad);
    m[0] = 1 / (t * a);
    m[5] = 1 / t;
    m[10] = (f + n) / (n - f);
    m[11] = -1;
    m[14] = 2 * f * n / (n - f);
  }
  return m;
}

// World to OpenGL's eye space: the camera's right, up and backward (it looks along its +z, OpenGL
// along -z).
Matrix View(const Frustum& fr) {
  const Vector3 r = fr.right, u = fr.up, b = fr.forward * -1.0f, p = fr.position;
  return {r.x,
          u.x,
          b.x,
          0,
          r.y,
          u.y,
          b.y,
          0,
          r.z,
          u.z,
          b.z,
          0,
          -Vector3::Dot(r, p),
          -Vector3::Dot(u, p),
          -Vector3::Dot(b, p),
          1};
}

std::array<GLfloat, 4> Rgba(Color c) { return {c.r, c.g, c.b, c.a}; }

}  // namespace

void SceneView::Draw(const engine::Camera& cam, Viewport vp) {
  const Lighting lighting = FrameLighting();
  const engine::Environment* env = engine::Environment::current();
  const Frustum frustum(cam);
  const float groundY = env ? env->groundHeight : 0.0f;
  const float floorY = env ? env->floorHeight : 0.0f;

  // The frame's triangles: each renderer's own, remade only when what it looks like or where it
  // stands has changed (most of a city stands still), else copied from the last frame's.
  const LightKey lightKey{lighting.toLight, lighting.light, lighting.ambient, lighting.shadowStrength,
                          floorY};
  if (!(lightKey == lightKey_)) {
    cache_.clear();
    lightKey_ = lightKey;
  }
  ++frame_;
  near_.clear();
  opaque_.clear();
  shadows_.clear();
  translucentVertices_.clear();
  translucent_.clear();
  for (engine::Renderer* r : engine::Scene::FindObjectsOfType<engine::Renderer>()) {
    if (!r->isVisible()) continue;
    const engine::Transform& t = r->transform();
    const Placement object{t.position(), t.lossyScale(), t.rotation()};
    const Vector3 centre = object.position + object.rotation * Vector3::Scale(r->center, object.scale);
    const Vector3 extent = Vector3::Scale(r->size, object.scale);
    const float radius = extent.magnitude() * 0.5f + 0.05f;
    if (!frustum.Sees(centre, radius)) continue;
    Cached& entry = cache_[r];
    entry.seen = frame_;
    const LookKey key = KeyOf(*r, object);
    if (!(key == entry.key) || !entry.valid) {
      entry.key = key;
      entry.valid = true;
      entry.opaque.clear();
      entry.translucent.clear();
      entry.shadow.clear();
      Build(entry, *r, object, lighting, floorY, extent);
    }
    if (!entry.opaque.empty()) near_.push_back({frustum.Depth(centre) - radius, &entry});
    shadows_.insert(shadows_.end(), entry.shadow.begin(), entry.shadow.end());
    if (!entry.translucent.empty()) {
      translucent_.push_back({frustum.Depth(centre), translucentVertices_.size(), entry.translucent.size()});
      translucentVertices_.insert(translucentVertices_.end(), entry.translucent.begin(),
                                  entry.translucent.end());
    }
  }
  // Near to far: what is in front fills the depth buffer first, so the software renderer skips
  // shading most of what lies behind it.
  std::sort(near_.begin(), near_.end(), [](const Near& a, const Near& b) { return a.depth < b.depth; });
  for (const Near& n : near_) opaque_.insert(opaque_.end(), n.entry->opaque.begin(), n.entry->opaque.end());
  // Renderers gone or out of view for a while give their memory back.
  if (frame_ % 120 == 0) std::erase_if(cache_, [&](const auto& e) { return frame_ - e.second.seen > 120; });
  // Far to near, so see-through things blend over what is behind them.
  std::sort(translucent_.begin(), translucent_.end(),
            [](const Translucent& a, const Translucent& b) { return a.depth > b.depth; });
  sorted_.clear();
  for (const Translucent& piece : translucent_)
    sorted_.insert(sorted_.end(), translucentVertices_.begin() + static_cast<long>(piece.first),
                   translucentVertices_.begin() + static_cast<long>(piece.first + piece.count));

  // The passes.
  glViewport(vp.x, vp.y, vp.width, vp.height);
  glEnable(GL_SCISSOR_TEST);
  glScissor(vp.x, vp.y, vp.width, vp.height);
  const Color clear = env ? env->horizon : cam.backgroundColor;
  glClearColor(clear.r, clear.g, clear.b, 1);
  glClearDepth(1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glShadeModel(GL_SMOOTH);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glMatrixMode(GL_TEXTURE);
  glLoadIdentity();

  triangles_ = 0;
  const bool horizon = frustum.SeesHorizon();
  if (env && horizon) {
    // The sky: a gradient from overhead to the horizon, behind everything.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    auto c8 = [](Color c) {
      auto ch = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
      return std::array<std::uint8_t, 4>{ch(c.r), ch(c.g), ch(c.b), 255};
    };
    const auto top = c8(env->skyTop), low = c8(env->horizon);
    const std::vector<Vertex> sky = {
        {-1, -1, 0, low[0], low[1], low[2], 255}, {1, -1, 0, low[0], low[1], low[2], 255},
        {1, 1, 0, top[0], top[1], top[2], 255},   {-1, -1, 0, low[0], low[1], low[2], 255},
        {1, 1, 0, top[0], top[1], top[2], 255},   {-1, 1, 0, top[0], top[1], top[2], 255},
    };
    Submit(sky);
  }

  const Matrix projection = Projection(cam), view = View(frustum);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(projection.data());
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(view.data());
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  if (env && horizon && !cam.orthographic) {  // nothing is far enough for haze otherwise
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, env->fogStart);
    glFogf(GL_FOG_END, env->fogEnd);
    const auto fog = Rgba(env->horizon);
    glFogfv(GL_FOG_COLOR, fog.data());
  }
  // Faces are wound counter-clockwise seen from outside in the engine's world; the view's turn
  // from its forward to OpenGL's backward mirrors them, so front faces reach OpenGL clockwise.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  Submit(opaque_);
  if (env) {
    // The ground: one wide plane under the camera reaching past the haze.
    std::vector<Vertex> ground;
    const Placement plane{
        {frustum.position.x, groundY - 0.5f, frustum.position.z}, {1, 1, 1}, Quaternion::identity()};
    const float reach = std::max(env->fogEnd * 2.0f, 500.0f);
    EmitShape(ground, lighting, plane, RendererShape::Box, {}, {reach, 1, reach}, Quaternion::identity(),
              env->ground);
    ground.resize(6);  // its top face only
    Submit(ground);
    triangles_ += 2;
  }
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1, -1);
  Submit(shadows_);
  glDisable(GL_POLYGON_OFFSET_FILL);
  Submit(sorted_);
  triangles_ += static_cast<long>((opaque_.size() + shadows_.size() + sorted_.size()) / 3);

  // Back to the defaults for the 2D drawing that follows.
  glDepthMask(GL_TRUE);
  glDisable(GL_FOG);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_COLOR_ARRAY);
}

}  // namespace render::detail
