/*
 * Shows the engine's scene and interface in an SFML window and turns the window's events into
 * engine input. Each Step drains the events, runs one runtime frame and then draws, so a frame
 * sees the input that came before it. Drawing runs back to front without a depth buffer: sorted
 * renderers, debug lines, world texts, markers, then the canvases. The engine counts pixels from
 * the bottom left and SFML from the top left, so positions are flipped with the stored window
 * size, which Resize must keep equal to what the cameras and the interface use.
 */
#include "render/front_end.h"

#include <SFML/Graphics.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/debug_lines.h"
#include "engine/graphics/off_screen_target.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/text_mesh.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/joystick.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_space.h"
#include "engine/ui/shape_sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_list.h"

namespace render {

// A variable that is set but empty counts as no display. Only the environment is read; no
// connection is tried.
bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

namespace {

using engine::KeyCode;

// Letters and digits are mapped by offset, which needs both enums to list them consecutively: K::C
// is K::A + 2 and becomes KeyCode::A + 2. Keys without a counterpart give None, which PollEvents
// drops.
KeyCode MapKey(sf::Keyboard::Key k) {
  using K = sf::Keyboard;
  if (k >= K::A && k <= K::Z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - K::A));
  if (k >= K::Num0 && k <= K::Num9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - K::Num0));
  switch (k) {
    case K::Space:
      return KeyCode::Space;
    case K::Enter:
      return KeyCode::Return;
    case K::Escape:
      return KeyCode::Escape;
    case K::Backspace:
      return KeyCode::Backspace;
    case K::Tab:
      return KeyCode::Tab;
    case K::LShift:
      return KeyCode::LeftShift;
    case K::RShift:
      return KeyCode::RightShift;
    case K::LControl:
      return KeyCode::LeftControl;
    case K::RControl:
      return KeyCode::RightControl;
    case K::Up:
      return KeyCode::UpArrow;
    case K::Down:
      return KeyCode::DownArrow;
    case K::Left:
      return KeyCode::LeftArrow;
    case K::Right:
      return KeyCode::RightArrow;
    default:
      return KeyCode::None;
  }
}

sf::Color ToSf(engine::Color c) {
  // The clamp keeps the cast within a byte, and adding 0.5 rounds instead of truncating: 0.5
  // becomes 128, and 1.0 gives 255.5, which is cut to 255.
  auto ch = [](float v) { return static_cast<sf::Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return sf::Color(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

// Alpha is left alone, so the outline of a see-through shape is equally see-through.
engine::Color Shade(engine::Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// The part of a convex polygon in front of the camera's near plane (Sutherland-Hodgman).
std::vector<engine::Vector3> ClipToNearPlane(const engine::Camera& cam,
                                             const std::vector<engine::Vector3>& poly) {
  // Without a perspective divide, points behind an orthographic camera still project properly, so
  // nothing has to be cut.
  if (cam.orthographic) return poly;
  engine::Vector3 normal = cam.forward();
  // The cutting plane lies 0.01 beyond the near plane, so the new corners do not fall exactly on
  // it.
  engine::Vector3 origin = cam.transform().position() + normal * (cam.nearClipPlane + 0.01f);
  auto side = [&](engine::Vector3 p) { return engine::Vector3::Dot(p - origin, normal); };
  // The corner count can change: a quad with one corner behind the plane comes back with five, and
  // one wholly behind comes back empty, so the caller must check the count.
  std::vector<engine::Vector3> out;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    engine::Vector3 a = poly[i], b = poly[(i + 1) % poly.size()];
    float da = side(a), db = side(b);
    if (da >= 0) out.push_back(a);
    // An edge that crosses the plane adds its crossing point. With da = 3 and db = -1 that is 3 /
    // 4 of the way from a to b; the signs differ here, so the divisor is never zero.
    if ((da >= 0) != (db >= 0)) out.push_back(a + (b - a) * (da / (da - db)));
  }
  return out;
}

}  // namespace

// The window's state and all the drawing, kept out of the header so that its users need no SFML.
// The runtime is held by reference and must outlive this object.
struct FrontEnd::Impl {
  engine::Runtime& runtime;
  WindowOptions options;
  sf::RenderWindow window;
  sf::Font font;
  bool fontLoaded = false;
  sf::Vector2u size;
  long frames = 0;
  // Wall time spent in Draw, including display(), so with vertical sync it can contain the wait
  // for the screen.
  double drawSeconds = 0;

  Impl(engine::Runtime& rt, WindowOptions o) : runtime(rt), options(std::move(o)) {
    window.create(sf::VideoMode(options.width, options.height), options.title, sf::Style::Default);
    window.setVerticalSyncEnabled(options.vsync);
    // With repeat on, a held key would send further KeyPressed events; this way one physical press
    // reaches Input::SetKey once.
    window.setKeyRepeatEnabled(false);
    // The first font that loads wins, bold before regular. With neither, the text methods return
    // early and everything else is still drawn.
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
      if (font.loadFromFile(path)) {
        fontLoaded = true;
        break;
      }
    if (!fontLoaded) engine::Debug::LogWarning("No DejaVu font found: texts are not drawn");
    // The size is read back from the window, since the system may not grant the one requested.
    Resize(window.getSize());
  }

  // Makes one view unit equal one window pixel. SFML keeps the old view when a window is resized
  // and would stretch the picture, and the camera and the interface must project to the same size
  // that ToWindow flips with.
  void Resize(sf::Vector2u s) {
    size = s;
    window.setView(sf::View(sf::FloatRect(0, 0, static_cast<float>(s.x), static_cast<float>(s.y))));
    engine::Camera::SetScreenSize(static_cast<int>(s.x), static_cast<int>(s.y));
    engine::ScreenSpace::SetScreenSize({static_cast<float>(s.x), static_cast<float>(s.y)});
  }

  // Screen points are pixels from the bottom left; SFML's from the top left.
  sf::Vector2f ToWindow(float x, float y) const { return {x, static_cast<float>(size.y) - y}; }

  void PollEvents() {
    sf::Event e;
    while (window.pollEvent(e)) {
      switch (e.type) {
        case sf::Event::Closed:
          // Closing ends the loop as well, because a closed window yields no more events; Step
          // then sees that it is closed.
          window.close();
          break;
        case sf::Event::Resized:
          Resize({e.size.width, e.size.height});
          break;
        case sf::Event::LostFocus:
          runtime.SetFocused(false);
          break;
        case sf::Event::GainedFocus:
          runtime.SetFocused(true);
          break;
        case sf::Event::KeyPressed:
        case sf::Event::KeyReleased: {
          KeyCode k = MapKey(e.key.code);
          if (k != KeyCode::None) engine::Input::SetKey(k, e.type == sf::Event::KeyPressed);
          break;
        }
        case sf::Event::MouseButtonPressed:
        case sf::Event::MouseButtonReleased: {
          // Left is 0 and right is 1; the middle and the side buttons all share 2.
          int b = e.mouseButton.button == sf::Mouse::Left
                      ? 0
                      : (e.mouseButton.button == sf::Mouse::Right ? 1 : 2);
          // The position is set before the button, so a press lands where it happened even if no
          // move event came first. In a window 960 high, a click at y = 100 from the top becomes
          // 860 from the bottom.
          engine::Input::SetMousePosition(
              {static_cast<float>(e.mouseButton.x), static_cast<float>(size.y) - e.mouseButton.y});
          engine::Input::SetMouseButton(b, e.type == sf::Event::MouseButtonPressed);
          break;
        }
        case sf::Event::MouseMoved:
          engine::Input::SetMousePosition(
              {static_cast<float>(e.mouseMove.x), static_cast<float>(size.y) - e.mouseMove.y});
          break;
        default:
          break;
      }
    }
  }

  // The points must go round a convex outline in order, as sf::ConvexShape requires. An outline
  // colour with zero alpha turns the outline off.
  void DrawPolygon(const std::vector<sf::Vector2f>& pts, engine::Color fill, engine::Color outline) {
    sf::ConvexShape shape(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) shape.setPoint(i, pts[i]);
    shape.setFillColor(ToSf(fill));
    shape.setOutlineColor(ToSf(outline));
    shape.setOutlineThickness(outline.a > 0 ? 1.0f : 0.0f);
    window.draw(shape);
  }

  void DrawScene() {
    engine::Camera* cam = engine::Camera::main();
    // Without a main camera the window still gets a plain dark background, so the interface drawn
    // afterwards does not land on the previous frame.
    window.clear(cam ? ToSf(cam->backgroundColor) : sf::Color(40, 44, 52));
    if (!cam) return;
    auto renderers = engine::Scene::FindObjectsOfType<engine::Renderer>();
    struct Item {
      engine::Renderer* r;
      float height;
      std::size_t order;
    };
    std::vector<Item> items;
    items.reserve(renderers.size());
    for (std::size_t i = 0; i < renderers.size(); ++i)
      if (renderers[i]->isVisible()) items.push_back({renderers[i], renderers[i]->bounds().max().y, i});
    // The sorting order decides first, then the height of the top of the bounds, so taller things
    // cover lower ones: ground topping out at 0 is drawn before a crate topping out at 2. Equal
    // items keep the order in which the scene returned them, which stops them from swapping
    // between frames as long as that order holds.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      if (a.r->sortingOrder != b.r->sortingOrder) return a.r->sortingOrder < b.r->sortingOrder;
      return a.height < b.height;
    });
    const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
    for (auto& it : items) {
      engine::Renderer& r = *it.r;
      engine::Transform& t = r.transform();
      engine::Vector3 half = r.size * 0.5f;
      engine::Color outline = Shade(r.color, 0.7f);
      if (r.shape == engine::RendererShape::Box || r.shape == engine::RendererShape::Quad) {
        // A box is drawn as its top face only, a quad as its local XY rectangle. The corners go
        // round the edge, as clipping and DrawPolygon need.
        std::vector<engine::Vector3> local;
        if (r.shape == engine::RendererShape::Box)
          local = {{-half.x, half.y, -half.z},
                   {half.x, half.y, -half.z},
                   {half.x, half.y, half.z},
                   {-half.x, half.y, half.z}};
        else
          local = {{-half.x, -half.y, 0}, {half.x, -half.y, 0}, {half.x, half.y, 0}, {-half.x, half.y, 0}};
        std::vector<engine::Vector3> world;
        for (auto& p : local) world.push_back(t.TransformPoint(r.center + p));
        // Clip against the near plane so that faces reaching behind a perspective camera draw only
        // their visible part.
        world = ClipToNearPlane(*cam, world);
        if (world.size() < 3) continue;
        std::vector<sf::Vector2f> pts;
        bool anyVisible = false;
        for (auto& p : world) {
          engine::Vector3 sp = cam->WorldToScreenPoint(p);
          // One corner inside the window, widened by its own size on every side, is enough to draw
          // the polygon: at a width of 540, x may run from -540 to 1080.
          if (sp.x >= -w && sp.x <= 2 * w && sp.y >= -h && sp.y <= 2 * h) anyVisible = true;
          pts.push_back(ToWindow(sp.x, sp.y));
        }
        if (anyVisible) DrawPolygon(pts, r.color, outline);
      } else if (r.shape == engine::RendererShape::Capsule) {
        DrawCapsule(*cam, r);
      } else {
        // Every other shape is drawn as a disc around its projected centre.
        engine::Vector3 c = cam->WorldToScreenPoint(t.TransformPoint(r.center));
        if (!cam->orthographic && c.z <= cam->nearClipPlane) continue;
        // The radius is measured on screen, from the centre to a point half the width along the
        // object's own x axis, so scale and distance are included. A centre at (100, 100) and an
        // edge at (103, 104) give 5 pixels; the minimum is 1.
        engine::Vector3 edge =
            cam->WorldToScreenPoint(t.TransformPoint(r.center + engine::Vector3(half.x, 0, 0)));
        float radius = std::max(1.0f, std::hypot(edge.x - c.x, edge.y - c.y));
        if (c.x < -radius || c.x > w + radius || c.y < -radius || c.y > h + radius) continue;
        sf::CircleShape disc(radius, 24);
        // SFML places a circle by the corner of its bounding box unless the origin is moved to the
        // centre.
        disc.setOrigin(radius, radius);
        disc.setPosition(ToWindow(c.x, c.y));
        disc.setFillColor(ToSf(r.color));
        disc.setOutlineColor(ToSf(outline));
        disc.setOutlineThickness(1);
        window.draw(disc);
      }
    }
    // These come after all renderers, so no object in the scene hides them.
    DrawDebugLines(*cam);
    DrawTextMeshes(*cam);
    DrawWorldTexts(*cam);
    DrawMarkers(*cam);
  }

  // A capsule seen from any side: its two end spheres as discs joined by the band between them,
  // over a slightly larger darker copy for an outline.
  void DrawCapsule(const engine::Camera& cam, const engine::Renderer& r) {
    const engine::Transform& t = r.transform();
    const float radius = std::max(0.0f, r.size.x * 0.5f);
    // Distance from the middle to the centre of each end sphere. A size of 1 by 2 gives radius 0.5
    // and half 0.5; a height no greater than the width gives 0, and the capsule becomes a ball.
    const float half = std::max(0.0f, r.size.y * 0.5f - radius);
    engine::Vector3 ends[2] = {t.TransformPoint(r.center + engine::Vector3(0, half, 0)),
                               t.TransformPoint(r.center - engine::Vector3(0, half, 0))};
    sf::Vector2f at[2];
    float px[2];
    for (int i = 0; i < 2; ++i) {
      engine::Vector3 c = cam.WorldToScreenPoint(ends[i]);
      // One end at or behind the near plane drops the whole capsule; it is not clipped as polygons
      // are.
      if (!cam.orthographic && c.z <= cam.nearClipPlane) return;
      // The offset follows the camera's up vector, so the radius does not depend on how the
      // capsule is turned. That vector is in world space, so the scale, which TransformPoint
      // applies to the ends, has to be multiplied in here.
      engine::Vector3 edge = cam.WorldToScreenPoint(ends[i] + cam.up() * (radius * t.lossyScale().x));
      px[i] = std::max(1.0f, std::hypot(edge.x - c.x, edge.y - c.y));
      at[i] = ToWindow(c.x, c.y);
    }
    const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
    auto off = [&](sf::Vector2f p, float rr) {
      return p.x < -rr || p.x > w + rr || p.y < -rr || p.y > h + rr;
    };
    if (off(at[0], px[0]) && off(at[1], px[1])) return;
    sf::Vector2f d = at[1] - at[0];
    float len = std::hypot(d.x, d.y);
    // Unit vector across the capsule on screen, used to widen the band. When the ends coincide, as
    // when looking along the axis, it stays zero to avoid dividing by zero, and the discs alone
    // make the shape.
    sf::Vector2f n = len > 0.01f ? sf::Vector2f(-d.y / len, d.x / len) : sf::Vector2f(0, 0);
    auto piece = [&](float grow, engine::Color color) {
      for (int i = 0; i < 2; ++i) {
        float rr = px[i] + grow;
        sf::CircleShape disc(rr, 20);
        disc.setOrigin(rr, rr);
        disc.setPosition(at[i]);
        disc.setFillColor(ToSf(color));
        window.draw(disc);
      }
      if (len > 0.01f) {
        sf::ConvexShape band(4);
        band.setPoint(0, at[0] + n * (px[0] + grow));
        band.setPoint(1, at[1] + n * (px[1] + grow));
        band.setPoint(2, at[1] - n * (px[1] + grow));
        band.setPoint(3, at[0] - n * (px[0] + grow));
        band.setFillColor(ToSf(color));
        window.draw(band);
      }
    };
    // The darker copy is one pixel larger all round and must come first; the second pass covers
    // all but its rim. Outlining each part separately would show lines where discs and band
    // overlap.
    piece(1, Shade(r.color, 0.6f));
    piece(0, r.color);
  }

  void DrawDebugLines(const engine::Camera& cam) {
    auto lines = engine::DebugLines::Visible();
    if (lines.empty()) return;
    // All the lines go into one vertex array, two vertices per line, and are drawn in a single
    // call.
    sf::VertexArray va(sf::Lines);
    for (const auto& l : lines) {
      engine::Vector3 a = cam.WorldToScreenPoint(l.from), b = cam.WorldToScreenPoint(l.to);
      // A line with either end at or behind the near plane is dropped whole.
      if (!cam.orthographic && (a.z <= cam.nearClipPlane || b.z <= cam.nearClipPlane)) continue;
      va.append(sf::Vertex(ToWindow(a.x, a.y), ToSf(l.color)));
      va.append(sf::Vertex(ToWindow(b.x, b.y), ToSf(l.color)));
    }
    window.draw(va);
  }

  // Texts in the world: each line as tall on screen as the text's line height appears at its
  // position, the anchor point of the text's box on the position, lines aligned in the box.
  void DrawTextMeshes(const engine::Camera& cam) {
    if (!fontLoaded) return;
    auto meshes = engine::Scene::FindObjectsOfType<engine::TextMesh>();
    std::stable_sort(meshes.begin(), meshes.end(), [](const engine::TextMesh* a, const engine::TextMesh* b) {
      return a->sortingOrder < b->sortingOrder;
    });
    for (const engine::TextMesh* mesh : meshes) {
      if (!mesh->isActiveAndEnabled() || mesh->text.empty()) continue;
      engine::Vector3 world = mesh->transform().position();
      engine::Vector3 s = cam.WorldToScreenPoint(world);
      if (!cam.orthographic && s.z <= cam.nearClipPlane) continue;
      // The line height is projected along the camera's up vector, so it is not foreshortened by
      // the text's own rotation.
      engine::Vector3 top = cam.WorldToScreenPoint(world + cam.up() * mesh->lineHeight());
      float pixels = std::hypot(top.x - s.x, top.y - s.y);
      // SFML rasterises glyphs separately for each character size, so this range also bounds the
      // sizes the font has to hold.
      if (pixels < 4 || pixels > 400) continue;
      std::vector<std::string> lines;
      std::string line;
      for (char ch : mesh->text) {
        if (ch == '\n') {
          lines.push_back(line);
          line.clear();
        } else {
          line += ch;
        }
      }
      // The last line has no line break after it and is added here. A text ending in a break
      // therefore gets an empty last line, which counts towards the height.
      lines.push_back(line);
      std::vector<sf::Text> drawn;
      float width = 0;
      const unsigned charSize = static_cast<unsigned>(std::round(pixels));
      for (const std::string& l : lines) {
        drawn.emplace_back(sf::String::fromUtf8(l.begin(), l.end()), font, charSize);
        width = std::max(width, drawn.back().getLocalBounds().width);
      }
      const float lineStep = font.getLineSpacing(charSize);
      const float height = lineStep * static_cast<float>(lines.size());
      if (s.x < -width - 10 || s.x > size.x + width + 10 || s.y < -height - 10 || s.y > size.y + height + 10)
        continue;
      // The anchor is read as a 3 by 3 grid, row by row from the upper left, so the enum's order
      // matters. Value 5 gives column 2 and row 1: the box ends at the position and is centred
      // vertically on it.
      const int a = static_cast<int>(mesh->anchor);
      const int col = a % 3, row = a / 3;
      sf::Vector2f at = ToWindow(s.x, s.y);
      const float left = at.x - width * (col * 0.5f);
      const float topY = at.y - height * (row * 0.5f);
      for (std::size_t i = 0; i < drawn.size(); ++i) {
        sf::Text& text = drawn[i];
        const float lw = text.getLocalBounds().width;
        float x = left;
        if (mesh->alignment == engine::TextAlignment::Center) x += (width - lw) / 2;
        if (mesh->alignment == engine::TextAlignment::Right) x += width - lw;
        text.setFillColor(ToSf(mesh->color));
        // The outline fades with the text: a text alpha of 0.5 gives an outline alpha of 100.
        text.setOutlineColor(
            sf::Color(20, 20, 20, static_cast<sf::Uint8>(200 * std::clamp(mesh->color.a, 0.0f, 1.0f))));
        text.setOutlineThickness(std::max(1.0f, pixels / 14));
        // Whole pixels keep the glyphs from being blurred by filtering.
        text.setPosition(std::round(x), std::round(topY + lineStep * static_cast<float>(i)));
        window.draw(text);
      }
    }
  }

  // Labels in the world (a Text on a scene object, not under a canvas): drawn where their object
  // appears, centred, with a dark outline so they read on any ground.
  void DrawWorldTexts(const engine::Camera& cam) {
    if (!fontLoaded) return;
    for (auto* text : engine::Scene::FindObjectsOfType<engine::Text>()) {
      // Texts under a canvas are left to DrawInterface; drawing them here too would show them
      // twice.
      if (!text->isActiveAndEnabled() || text->text.empty() || text->canvas()) continue;
      engine::Vector3 s = cam.WorldToScreenPoint(text->transform().position());
      if (!cam.orthographic && s.z <= cam.nearClipPlane) continue;
      if (s.x < 0 || s.y < 0 || s.x > size.x || s.y > size.y) continue;
      sf::Text t(sf::String::fromUtf8(text->text.begin(), text->text.end()), font, 18);
      t.setFillColor(sf::Color::White);
      t.setOutlineColor(sf::Color(20, 20, 20));
      t.setOutlineThickness(2);
      sf::FloatRect b = t.getLocalBounds();
      sf::Vector2f at = ToWindow(s.x, s.y);
      // The local bounds of an sf::Text do not start at zero, so their left and top are subtracted
      // to centre the visible glyphs.
      t.setPosition(std::round(at.x - b.width / 2 - b.left), std::round(at.y - b.height / 2 - b.top));
      window.draw(t);
    }
  }

  void DrawMarkers(const engine::Camera& cam) {
    for (auto* target : engine::Scene::FindObjectsOfType<engine::OffScreenTarget>()) {
      auto ind = target->Locate(cam);
      if (!ind.visible) continue;
      sf::ConvexShape arrow(3);
      // The arrow is larger while its target is off screen.
      float s = ind.onScreen ? 10.0f : 16.0f;
      // The tip lies on the positive x axis, so an angle of 0 points right, and the shape turns
      // about its local origin, which sits on the marker's position.
      arrow.setPoint(0, {s, 0});
      arrow.setPoint(1, {-s * 0.7f, s * 0.7f});
      arrow.setPoint(2, {-s * 0.7f, -s * 0.7f});
      arrow.setPosition(ToWindow(ind.position.x, ind.position.y));
      arrow.setRotation(-ind.angle);  // counter-clockwise on screen is clockwise in SFML's y-down frame
      arrow.setFillColor(ToSf(target->color));
      arrow.setOutlineColor(sf::Color(20, 20, 20));
      arrow.setOutlineThickness(2);
      window.draw(arrow);
    }
  }

  // The text with line breaks between words so that each line fits `width` pixels.
  sf::String Wrap(const sf::String& text, unsigned pixels, float width) const {
    // Fills lines greedily: a word joins the current line if the result still fits, otherwise it
    // starts the next one. With room for five equal letters, "aa bb cc" becomes "aa bb" and "cc".
    sf::String out, line, word;
    auto fits = [&](const sf::String& candidate) {
      return sf::Text(candidate, font, pixels).getLocalBounds().width <= width;
    };
    auto flushWord = [&] {
      if (word.isEmpty()) return;
      // A word on an empty line is accepted unmeasured, so one wider than the limit stays whole
      // and sticks out.
      if (line.isEmpty()) {
        line = word;
      } else if (fits(line + " " + word)) {
        line += " " + word;
      } else {
        out += line + "\n";
        line = word;
      }
      word.clear();
    };
    for (std::size_t i = 0; i < text.getSize(); ++i) {
      sf::Uint32 c = text[i];
      if (c == ' ') {
        // Several spaces in a row count as one, because flushing an empty word does nothing. Line
        // breaks in the text are all kept, so blank lines survive.
        flushWord();
      } else if (c == '\n') {
        flushWord();
        out += line + "\n";
        line.clear();
      } else {
        word += c;
      }
    }
    flushWord();
    return out + line;
  }

  void DrawText(const engine::Text& text, const engine::Canvas* canvas, engine::Rect rect,
                engine::Color color) {
    if (!fontLoaded || text.text.empty()) return;
    float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // The size follows the canvas scale, so 20 at a scale of 1.5 is drawn at 30 pixels, with a
    // floor of 6. The rect is already in screen pixels, which is why wrapping uses its width
    // unscaled.
    const auto pixels = static_cast<unsigned>(std::max(6.0f, text.fontSize * scale));
    sf::String content = sf::String::fromUtf8(text.text.begin(), text.text.end());
    if (text.wrap) content = Wrap(content, pixels, rect.width);
    sf::Text t(content, font, pixels);
    t.setFillColor(ToSf(color));
    sf::FloatRect b = t.getLocalBounds();
    int a = static_cast<int>(text.alignment);
    int col = a % 3, row = a / 3;  // 0 upper, 1 middle, 2 lower
    float x = col == 0 ? rect.x : (col == 1 ? rect.x + (rect.width - b.width) / 2 : rect.xMax() - b.width);
    float topY = static_cast<float>(size.y) - rect.yMax();  // window coordinates
    float y =
        row == 0 ? topY : (row == 1 ? topY + (rect.height - b.height) / 2 : topY + rect.height - b.height);
    t.setPosition(std::round(x - b.left), std::round(y - b.top));
    // SFML itself sets the lines of a text flush left, so left-aligned or single-line content can
    // be drawn in one piece.
    if (col == 0 || content.find("\n") == sf::String::InvalidPos) {
      window.draw(t);
      return;
    }
    // Several lines: each one placed by the alignment within the block.
    const float lineSpacing = font.getLineSpacing(pixels);
    std::size_t start = 0;
    // The test allows start to equal the length, so an empty last line is still visited. For "ab"
    // and "cd" joined by a break (length 5), start takes 0 and 3, then 6 ends the loop.
    for (int line = 0; start <= content.getSize(); ++line) {
      std::size_t end = content.find("\n", start);
      if (end == sf::String::InvalidPos) end = content.getSize();
      sf::Text part(content.substring(start, end - start), font, pixels);
      part.setFillColor(ToSf(color));
      const float w = part.getLocalBounds().width;
      const float px = col == 1 ? rect.x + (rect.width - w) / 2 : rect.xMax() - w;
      // Each line keeps the whole block's top offset and moves down by the line spacing. Using its
      // own top would shift lines that lack tall letters.
      part.setPosition(std::round(px - part.getLocalBounds().left),
                       std::round(y - b.top + line * lineSpacing));
      window.draw(part);
      start = end + 1;
    }
  }

  // The interface, back to front. A joystick is drawn over the rest of its own canvas, so a
  // canvas above it (a dialog) covers it too.
  void DrawInterface() {
    std::vector<const engine::Joystick*> sticks;
    for (auto* j : engine::Scene::FindObjectsOfType<engine::Joystick>())
      if (j->isActiveAndEnabled() && j->GetComponent<engine::RectTransform>()) sticks.push_back(j);
    // Draws the sticks of one canvas and clears their entries, so the closing loop draws only
    // those not yet shown.
    auto drawSticksOf = [&](const engine::Canvas* canvas) {
      for (auto& j : sticks)
        if (j && j->GetComponent<engine::RectTransform>()->canvas() == canvas) {
          DrawJoystick(*j);
          j = nullptr;
        }
    };
    const engine::Canvas* current = nullptr;
    for (const auto& item : engine::BuildUiDrawList()) {
      if (item.canvas != current) {
        // A change of canvas in the list means the previous one is complete, so its sticks go on
        // top of it now, before anything of the next canvas.
        if (current) drawSticksOf(current);
        current = item.canvas;
      }
      if (auto* image = dynamic_cast<const engine::Image*>(item.graphic)) {
        // A shape sprite fills the item's whole rect; only plain images are cut down by
        // FilledRect.
        if (const engine::ShapeSprite* sprite = engine::ShapeSprites::Find(image->sprite)) {
          DrawShapeSprite(*sprite, item.screenRect, item.color);
          continue;
        }
        engine::Rect r = image->FilledRect(item.screenRect);
        if (r.width <= 0 || r.height <= 0) continue;
        sf::RectangleShape rect({r.width, r.height});
        rect.setPosition(ToWindow(r.x, r.yMax()));
        rect.setFillColor(ToSf(item.color));
        window.draw(rect);
      } else if (auto* text = dynamic_cast<const engine::Text*>(item.graphic)) {
        DrawText(*text, item.canvas, item.screenRect, item.color);
      }
    }
    // The rest: the last canvas's, and those on canvases with nothing else to draw.
    for (auto* j : sticks)
      if (j) DrawJoystick(*j);
  }

  // A shape sprite in a rect (pixels, origin bottom left): its discs and lines, in their colours
  // times the image's.
  void DrawShapeSprite(const engine::ShapeSprite& sprite, engine::Rect rect, engine::Color tint) {
    auto at = [&](engine::Vector2 f) {
      return ToWindow(rect.x + f.x * rect.width, rect.y + f.y * rect.height);
    };
    for (const engine::SpriteShape& shape : sprite) {
      const engine::Color colour = shape.color * tint;
      // Disc radius or line thickness, scaled by the width alone so that discs stay round in a
      // rect that is not square: 0.1 in a rect 200 wide is 20 pixels.
      const float size = shape.size * rect.width;
      if (shape.kind == engine::SpriteShape::Kind::Disc) {
        sf::CircleShape disc(size, 32);
        disc.setOrigin(size, size);
        disc.setPosition(at(shape.a));
        disc.setFillColor(ToSf(colour));
        window.draw(disc);
      } else {
        sf::Vector2f a = at(shape.a), b = at(shape.b);
        sf::Vector2f d = b - a;
        float length = std::hypot(d.x, d.y);
        // The rectangle is longer by one thickness and its origin lies half a thickness in, so it
        // reaches equally far past both points.
        sf::RectangleShape line({length + size, size});  // round enough at the ends for a face
        line.setOrigin(size / 2, size / 2);
        line.setPosition(a);
        // Both points are already in window coordinates with y down, where SFML's clockwise angles
        // match atan2, so no sign change is needed.
        line.setRotation(std::atan2(d.y, d.x) * 180.0f / 3.14159265f);
        line.setFillColor(ToSf(colour));
        window.draw(line);
      }
    }
  }

  // The stick: a ring where the joystick's rect is, and its handle at the current deflection.
  void DrawJoystick(const engine::Joystick& j) {
    // The rect transform is not checked here; DrawInterface passes only joysticks that have one.
    engine::Rect r = j.GetComponent<engine::RectTransform>()->screenRect();
    float radius = std::min(r.width, r.height) / 2;
    sf::CircleShape ring(radius, 40);
    ring.setOrigin(radius, radius);
    ring.setPosition(ToWindow(r.center().x, r.center().y));
    ring.setFillColor(sf::Color(255, 255, 255, 40));
    ring.setOutlineColor(sf::Color(255, 255, 255, 140));
    ring.setOutlineThickness(3);
    window.draw(ring);
    float hr = radius * 0.42f;
    // The deflection is added while y still points up and flipped afterwards. A deflection of
    // length 1 puts the handle's centre on the ring.
    engine::Vector2 hp = r.center() + j.handle() * radius;
    sf::CircleShape handle(hr, 32);
    handle.setOrigin(hr, hr);
    handle.setPosition(ToWindow(hp.x, hp.y));
    handle.setFillColor(sf::Color(255, 255, 255, j.held() ? 230 : 170));
    window.draw(handle);
  }

  void Draw() {
    auto started = std::chrono::steady_clock::now();
    DrawScene();
    DrawInterface();
    window.display();
    drawSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ++frames;
  }
};

FrontEnd::FrontEnd(engine::Runtime& runtime, WindowOptions options)
    : impl_(std::make_unique<Impl>(runtime, std::move(options))) {}

// Defined here, where Impl is complete, because destroying the unique_ptr needs the full type.
FrontEnd::~FrontEnd() = default;

bool FrontEnd::isOpen() const { return impl_->window.isOpen(); }

bool FrontEnd::Step(double dt) {
  if (!impl_->window.isOpen()) return false;
  impl_->PollEvents();
  // Asked again because the events may have just closed the window, and then no engine frame
  // should run.
  if (!impl_->window.isOpen()) return false;
  impl_->runtime.Frame(dt);
  impl_->Draw();
  // A frame in which the game asks to quit is still drawn before the result turns false.
  return impl_->window.isOpen() && !impl_->runtime.quitRequested();
}

// The first dt is close to zero, and each later one covers the whole previous step, drawing
// included. However the loop ends, the runtime is told to quit before the window is closed.
void FrontEnd::Run() {
  auto last = std::chrono::steady_clock::now();
  while (true) {
    auto now = std::chrono::steady_clock::now();
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    if (!Step(dt)) break;
  }
  impl_->runtime.Quit();
  if (impl_->window.isOpen()) impl_->window.close();
}

// The texture must be as large as the window for the copy, so it takes the size Resize stored.
// False if the texture cannot be created or the file cannot be written; SFML picks the image
// format from the path's extension.
bool FrontEnd::SaveScreenshot(const std::string& path) {
  sf::Texture texture;
  if (!texture.create(impl_->size.x, impl_->size.y)) return false;
  texture.update(impl_->window);
  return texture.copyToImage().saveToFile(path);
}

// Writes straight to Input with the same flip as PollEvents. Real mouse events polled by the next
// Step come later and can override it before the frame runs.
void FrontEnd::InjectMouse(float windowX, float windowY, bool leftDown) {
  engine::Input::SetMousePosition({windowX, static_cast<float>(impl_->size.y) - windowY});
  engine::Input::SetMouseButton(0, leftDown);
}

int FrontEnd::width() const { return static_cast<int>(impl_->size.x); }
int FrontEnd::height() const { return static_cast<int>(impl_->size.y); }

long FrontEnd::framesDrawn() const { return impl_->frames; }
// Gives 0 before the first frame instead of dividing by zero.
double FrontEnd::meanDrawSeconds() const { return impl_->frames ? impl_->drawSeconds / impl_->frames : 0; }

}  // namespace render
