/*
 * Opens an SFML window and runs the engine in it. Each Step drains the window's events into the
 * engine's input, advances the runtime by one frame, then draws the scene, lays the interface over
 * it and shows the result. Resize computes the game's area inside the window, and both drawing and
 * mouse mapping depend on its size, windowSize and offset, so it has to run again after a change
 * of window size. Engine points count from the bottom left and SFML's from the top left; ToScreen
 * and ToWindow convert between them.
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
#include "render/scene_view.h"

namespace render {

// Reads the environment without trying a connection. A variable that is set but empty counts as
// absent, hence the test of the first character.
bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (w && *w);
}

namespace {

using engine::KeyCode;

// Letters and digits are mapped by their distance from the first one, K::C being KeyCode::A + 2,
// so both enums must keep these ranges contiguous and in the same order. A key without a
// counterpart gives None, which PollEvents drops.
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
  // Clamping comes first because a channel above 1 would not fit a byte. Adding 0.5 rounds to
  // nearest: 0.5 becomes 128, and 1 becomes 255.5, cut to 255.
  auto ch = [](float v) { return static_cast<sf::Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return sf::Color(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

}  // namespace

struct FrontEnd::Impl {
  // Held by reference, so the runtime has to outlive the front end.
  engine::Runtime& runtime;
  WindowOptions options;
  sf::RenderWindow window;
  sf::Font font;
  bool fontLoaded = false;
  sf::Vector2u size;        // the game's area
  sf::Vector2u windowSize;  // the whole window
  sf::Vector2i offset;      // the game's area from the window's top left
  detail::SceneView sceneView;
  long frames = 0;
  // The sum of the time spent in Draw. That includes window.display(), so waiting for vertical
  // sync or the frame limit counts too.
  double drawSeconds = 0;
  // One entry per completed Step, kept for the life of the window; it covers events, the runtime's
  // frame and drawing.
  std::vector<float> frameSeconds;

  Impl(engine::Runtime& rt, WindowOptions o) : runtime(rt), options(std::move(o)) {
    sf::ContextSettings context;
    context.depthBits = 24;
    window.create(sf::VideoMode(options.width, options.height), options.title, sf::Style::Default, context);
    // The requested depth bits are a wish that the driver may not meet, so the context actually
    // obtained is checked after creation.
    if (window.getSettings().depthBits == 0)
      engine::Debug::LogWarning("The window has no depth buffer: the 3D view may draw wrongly");
    window.setVerticalSyncEnabled(options.vsync);
    // Zero means no limit in SFML. A negative option is raised to zero first, since the cast to
    // unsigned would turn it into a huge limit.
    window.setFramerateLimit(static_cast<unsigned>(std::max(0, options.frameLimit)));
    // Without repeats a held key gives one press and one release, so SetKey is told of real
    // changes only.
    window.setKeyRepeatEnabled(false);
    for (const char* path : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                             "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
      if (font.loadFromFile(path)) {
        fontLoaded = true;
        break;
      }
    if (!fontLoaded) engine::Debug::LogWarning("No DejaVu font found: texts are not drawn");
    // Uses the size the window really got rather than the one asked for, and sets the geometry
    // before the first event or frame needs it.
    Resize(window.getSize());
  }

  // The game's area: the largest rect of the options' aspect centred in the window, so the
  // interface lays out from its reference shape at any window size (bars fill the rest).
  void Resize(sf::Vector2u s) {
    // At least one pixel each way, so the divisions below stay defined for a window shrunk to
    // nothing.
    windowSize = {std::max(1u, s.x), std::max(1u, s.y)};
    size = windowSize;
    if (options.aspect > 0) {
      const float w = static_cast<float>(windowSize.x), h = static_cast<float>(windowSize.y);
      // A window too wide for the aspect keeps its height and loses width; otherwise it keeps its
      // width. A 1000 x 600 window with aspect 0.5 gives a 300 x 600 area at offset (350, 0). An
      // aspect of zero or less fills the window.
      if (w / h > options.aspect)
        size.x = std::max(1u, static_cast<unsigned>(std::lround(h * options.aspect)));
      else
        size.y = std::max(1u, static_cast<unsigned>(std::lround(w / options.aspect)));
    }
    offset = {static_cast<int>(windowSize.x - size.x) / 2, static_cast<int>(windowSize.y - size.y) / 2};
    sf::View view(sf::FloatRect(0, 0, static_cast<float>(size.x), static_cast<float>(size.y)));
    const float ww = static_cast<float>(windowSize.x), wh = static_cast<float>(windowSize.y);
    // The view spans the area in pixels while the viewport is given in fractions of the window,
    // (0.35, 0, 0.3, 1) in the example above. One drawing unit is therefore one pixel, and (0, 0)
    // is the area's top left, not the window's.
    view.setViewport(sf::FloatRect(offset.x / ww, offset.y / wh, size.x / ww, size.y / wh));
    window.setView(view);
    // The engine is told the area's size, not the window's, so projected points and interface
    // rects already exclude the bars.
    engine::Camera::SetScreenSize(static_cast<int>(size.x), static_cast<int>(size.y));
    engine::ScreenSpace::SetScreenSize({static_cast<float>(size.x), static_cast<float>(size.y)});
  }

  // A window pixel (origin top left) as a screen point of the game's area (origin bottom left).
  engine::Vector2 ToScreen(int x, int y) const {
    // With an area of 300 x 600 at offset (350, 0), window pixel (400, 100) becomes (50, 500).
    // Pixels over the bars are not clamped and give points outside the area.
    return {static_cast<float>(x - offset.x), static_cast<float>(size.y) - static_cast<float>(y - offset.y)};
  }

  // Screen points are pixels from the bottom left; SFML's from the top left.
  sf::Vector2f ToWindow(float x, float y) const { return {x, static_cast<float>(size.y) - y}; }

  void PollEvents() {
    sf::Event e;
    // Empties the whole queue, so the runtime's next frame sees every event received so far. A
    // Closed event closes the window here, and Step checks for that before running the frame.
    while (window.pollEvent(e)) {
      switch (e.type) {
        case sf::Event::Closed:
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
          // Left is 0, right is 1, and the middle and extra buttons all share 2.
          int b = e.mouseButton.button == sf::Mouse::Left
                      ? 0
                      : (e.mouseButton.button == sf::Mouse::Right ? 1 : 2);
          // The position goes in before the button, so a press is read at the place where it
          // happened.
          engine::Input::SetMousePosition(ToScreen(e.mouseButton.x, e.mouseButton.y));
          engine::Input::SetMouseButton(b, e.type == sf::Event::MouseButtonPressed);
          break;
        }
        case sf::Event::MouseMoved:
          engine::Input::SetMousePosition(ToScreen(e.mouseMove.x, e.mouseMove.y));
          break;
        default:
          break;
      }
    }
  }

  // The scene in 3D through its main camera, then what sits on it in screen space: debug lines,
  // world texts and labels, and the off-screen arrows.
  void DrawScene() {
    window.clear(sf::Color::Black);  // the letterbox bars
    engine::Camera* cam = engine::Camera::main();
    // The vertical origin is the gap below the area, counted from the window's bottom. For a
    // window 901 high and an area 600 high, offset.y is 150 and this gives 151, the odd pixel
    // falling to the lower bar.
    const detail::Viewport area{offset.x,
                                static_cast<int>(windowSize.y) - offset.y - static_cast<int>(size.y),
                                static_cast<int>(size.x), static_cast<int>(size.y)};
    if (cam) sceneView.Draw(*cam, area);
    // The 3D pass leaves its own OpenGL state behind; SFML's 2D drawing needs its own state
    // restored before the first window.draw.
    window.resetGLStates();
    // Without a main camera nothing can be projected, so a plain backdrop replaces the scene and
    // its overlays. Draw still puts the interface on top.
    if (!cam) {
      sf::RectangleShape back({static_cast<float>(size.x), static_cast<float>(size.y)});
      back.setFillColor(sf::Color(40, 44, 52));
      window.draw(back);
      return;
    }
    DrawDebugLines(*cam);
    DrawTextMeshes(*cam);
    DrawWorldTexts(*cam);
    DrawMarkers(*cam);
  }

  void DrawDebugLines(const engine::Camera& cam) {
    auto lines = engine::DebugLines::Visible();
    if (lines.empty()) return;
    sf::VertexArray va(sf::Lines);
    for (const auto& l : lines) {
      engine::Vector3 a = cam.WorldToScreenPoint(l.from), b = cam.WorldToScreenPoint(l.to);
      // Points at or behind the near plane project to meaningless places under perspective, so a
      // line with either end there is dropped whole rather than clipped.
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
    // Lower orders are drawn first and end up underneath. The stable sort keeps texts of equal
    // order in the sequence they were found.
    std::stable_sort(meshes.begin(), meshes.end(), [](const engine::TextMesh* a, const engine::TextMesh* b) {
      return a->sortingOrder < b->sortingOrder;
    });
    for (const engine::TextMesh* mesh : meshes) {
      if (!mesh->isActiveAndEnabled() || mesh->text.empty()) continue;
      engine::Vector3 world = mesh->transform().position();
      engine::Vector3 s = cam.WorldToScreenPoint(world);
      if (!cam.orthographic && s.z <= cam.nearClipPlane) continue;
      // Projects a second point one line height along the camera's up; the distance between the
      // two on screen is the character size. Using the camera's up keeps the size right when the
      // camera is tilted or rolled.
      engine::Vector3 top = cam.WorldToScreenPoint(world + cam.up() * mesh->lineHeight());
      float pixels = std::hypot(top.x - s.x, top.y - s.y);
      // Besides skipping unreadable specks, this bounds the character size, because SFML's font
      // keeps a separate glyph texture for each size it is asked for.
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
      // The last line has no newline after it, so it is added here, even when empty. The list thus
      // has at least one line, and a trailing newline adds to the block's height.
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
      // The margin is the full text box plus ten pixels on each side, enough for any anchor, since
      // the box may extend either way from the position.
      if (s.x < -width - 10 || s.x > size.x + width + 10 || s.y < -height - 10 || s.y > size.y + height + 10)
        continue;
      // The anchor counts row by row from the upper left. Value 5 gives column 2, row 1: the box
      // ends at the position horizontally and is centred on it vertically. Reordering that enum
      // would break this.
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
        // The outline fades with the text: at alpha 0.5 its own alpha is 100.
        text.setOutlineColor(
            sf::Color(20, 20, 20, static_cast<sf::Uint8>(200 * std::clamp(mesh->color.a, 0.0f, 1.0f))));
        text.setOutlineThickness(std::max(1.0f, pixels / 14));
        text.setPosition(std::round(x), std::round(topY + lineStep * static_cast<float>(i)));
        window.draw(text);
      }
    }
  }

  // Labels in the world (a Text on a scene object, not under a canvas): drawn where their object
  // appears, each line centred, with a dark outline so they read on any ground.
  void DrawWorldTexts(const engine::Camera& cam) {
    if (!fontLoaded) return;
    for (auto* text : engine::Scene::FindObjectsOfType<engine::Text>()) {
      if (!text->isActiveAndEnabled() || text->text.empty() || text->canvas()) continue;
      engine::Vector3 s = cam.WorldToScreenPoint(text->transform().position());
      if (!cam.orthographic && s.z <= cam.nearClipPlane) continue;
      // The test looks at the object's point alone, so a label disappears as a whole once that
      // point leaves the area.
      if (s.x < 0 || s.y < 0 || s.x > size.x || s.y > size.y) continue;
      std::vector<std::string> lines(1);
      for (char ch : text->text) {
        if (ch == '\n')
          lines.emplace_back();
        else
          lines.back() += ch;
      }
      const float step = font.getLineSpacing(18);
      const sf::Vector2f at = ToWindow(s.x, s.y);
      // Raises the block by half its height: two lines start one full step above the point.
      float y = at.y - step * static_cast<float>(lines.size()) / 2;
      for (const std::string& line : lines) {
        sf::Text t(sf::String::fromUtf8(line.begin(), line.end()), font, 18);
        t.setFillColor(sf::Color::White);
        t.setOutlineColor(sf::Color(20, 20, 20));
        t.setOutlineThickness(2);
        const sf::FloatRect b = t.getLocalBounds();
        t.setPosition(std::round(at.x - b.width / 2 - b.left), std::round(y));
        window.draw(t);
        y += step;
      }
    }
  }

  void DrawMarkers(const engine::Camera& cam) {
    for (auto* target : engine::Scene::FindObjectsOfType<engine::OffScreenTarget>()) {
      auto ind = target->Locate(cam);
      if (!ind.visible) continue;
      // The triangle points along +x before rotation, so an angle of 0 points right. It turns
      // about its local origin, which sits on the located position.
      sf::ConvexShape arrow(3);
      float s = ind.onScreen ? 10.0f : 16.0f;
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
    // Greedy wrapping: a word joins the current line if the result still fits, otherwise the line
    // is closed and the word starts the next. A single word wider than the rect stays whole.
    // Newlines in the text are kept, while runs of spaces shrink to one.
    sf::String out, line, word;
    auto fits = [&](const sf::String& candidate) {
      return sf::Text(candidate, font, pixels).getLocalBounds().width <= width;
    };
    auto flushWord = [&] {
      if (word.isEmpty()) return;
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
        flushWord();
      } else if (c == '\n') {
        flushWord();
        out += line + "\n";
        line.clear();
      } else {
        word += c;
      }
    }
    // The last word has no separator after it and would be lost without this flush.
    flushWord();
    return out + line;
  }

  void DrawText(const engine::Text& text, const engine::Canvas* canvas, engine::Rect rect,
                engine::Color color) {
    if (!fontLoaded || text.text.empty()) return;
    float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // Font size follows the canvas scale, with a floor of 6 pixels: size 20 at scale 1.5 gives 30.
    // Wrapping measures with this same size, so its breaks match what is drawn.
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
    // SFML's text bounds do not begin at the text's position; subtracting their left and top
    // places the visible glyphs, not the origin, against the rect.
    t.setPosition(std::round(x - b.left), std::round(y - b.top));
    // Left-aligned lines share one edge, so a single draw is right for any number of them. Centred
    // and right-aligned blocks need each line placed by its own width.
    if (col == 0 || content.find("\n") == sf::String::InvalidPos) {
      window.draw(t);
      return;
    }
    // Several lines: each one placed by the alignment within the block.
    const float lineSpacing = font.getLineSpacing(pixels);
    std::size_t start = 0;
    // For "ab\nc" the parts are 0 to 2 and 3 to 4, then start becomes 5 and the loop ends. The <=
    // lets a trailing newline yield one empty last part.
    for (int line = 0; start <= content.getSize(); ++line) {
      std::size_t end = content.find("\n", start);
      if (end == sf::String::InvalidPos) end = content.getSize();
      sf::Text part(content.substring(start, end - start), font, pixels);
      part.setFillColor(ToSf(color));
      const float w = part.getLocalBounds().width;
      const float px = col == 1 ? rect.x + (rect.width - w) / 2 : rect.xMax() - w;
      part.setPosition(std::round(px - part.getLocalBounds().left),
                       std::round(y - b.top + line * lineSpacing));
      window.draw(part);
      start = end + 1;
    }
  }

  // The interface, back to front. A joystick is drawn where its own touch area comes in the
  // list, so the panels after it on its canvas (and every canvas above) cover it.
  void DrawInterface() {
    for (const auto& item : engine::BuildUiDrawList()) {
      if (auto* image = dynamic_cast<const engine::Image*>(item.graphic)) {
        if (auto* stick = image->GetComponent<engine::Joystick>(); stick && stick->isActiveAndEnabled()) {
          DrawJoystick(*stick, item.color.a);
          continue;
        }
        // A shape sprite fills the item's whole rect; the fill amount and corner radius below
        // apply to plain images.
        if (const engine::ShapeSprite* sprite = engine::ShapeSprites::Find(image->sprite)) {
          DrawShapeSprite(*sprite, item.screenRect, item.color);
          continue;
        }
        engine::Rect r = image->FilledRect(item.screenRect);
        // An image filled to nothing, such as an empty bar, has no area left to draw.
        if (r.width <= 0 || r.height <= 0) continue;
        // The radius is in canvas units and is scaled to pixels; under one pixel a plain rectangle
        // does.
        const float radius = image->cornerRadius * (item.canvas ? item.canvas->scaleFactor() : 1.0f);
        if (radius >= 1) {
          DrawRoundedRect(r, radius, item.color);
          continue;
        }
        sf::RectangleShape rect({r.width, r.height});
        rect.setPosition(ToWindow(r.x, r.yMax()));
        rect.setFillColor(ToSf(item.color));
        window.draw(rect);
      } else if (auto* text = dynamic_cast<const engine::Text*>(item.graphic)) {
        DrawText(*text, item.canvas, item.screenRect, item.color);
      }
    }
  }

  // A rect (pixels, origin bottom left) with round corners of radius pixels; a large opaque one
  // (a panel, a button) lies on a soft shadow a few pixels lower.
  void DrawRoundedRect(engine::Rect r, float radius, engine::Color colour) {
    // Half the shorter side is the most a corner can take: radius 30 on a 100 x 40 rect becomes
    // 20, giving a pill.
    radius = std::min(radius, std::min(r.width, r.height) / 2);
    constexpr int kArc = 6;
    auto outline = [&](sf::ConvexShape& shape, sf::Vector2f offset) {
      shape.setPointCount(4 * kArc);
      const sf::Vector2f topLeft = ToWindow(r.x, r.yMax()) + offset;
      // The centres run clockwise from the top right, matching the angles below: corner 0 sweeps
      // from -90 degrees (up, as y points down) to 0 (right) in steps of 18. Changing one order
      // without the other makes the outline cross itself.
      const sf::Vector2f centres[4] = {{topLeft.x + r.width - radius, topLeft.y + radius},
                                       {topLeft.x + r.width - radius, topLeft.y + r.height - radius},
                                       {topLeft.x + radius, topLeft.y + r.height - radius},
                                       {topLeft.x + radius, topLeft.y + radius}};
      for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i < kArc; ++i) {
          const float a = (static_cast<float>(corner) * 90.0f - 90.0f +
                           90.0f * static_cast<float>(i) / static_cast<float>(kArc - 1)) *
                          3.14159265f / 180.0f;
          shape.setPoint(corner * kArc + i,
                         centres[corner] + sf::Vector2f(std::cos(a), std::sin(a)) * radius);
        }
    };
    if (colour.a > 0.8f && r.width > 40 && r.height > 30) {
      sf::ConvexShape shadow;
      outline(shadow, {0, 4});
      shadow.setFillColor(sf::Color(0, 0, 0, static_cast<sf::Uint8>(70 * colour.a)));
      window.draw(shadow);
    }
    sf::ConvexShape shape;
    outline(shape, {0, 0});
    shape.setFillColor(ToSf(colour));
    window.draw(shape);
  }

  // A shape sprite in a rect (pixels, origin bottom left): its discs and lines, in their colours
  // times the image's.
  void DrawShapeSprite(const engine::ShapeSprite& sprite, engine::Rect rect, engine::Color tint) {
    auto at = [&](engine::Vector2 f) {
      return ToWindow(rect.x + f.x * rect.width, rect.y + f.y * rect.height);
    };
    for (const engine::SpriteShape& shape : sprite) {
      const engine::Color colour = shape.color * tint;
      // Scaled by the width alone, so discs stay round in a rect that is not square. In a rect 200
      // wide, 0.1 means a disc radius or a line thickness of 20.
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
        sf::RectangleShape line({length + size, size});  // round enough at the ends for a face
        // The line turns about a point half a thickness in from its start, so it reaches equally
        // far past both ends. When both points coincide it becomes a square dot.
        line.setOrigin(size / 2, size / 2);
        line.setPosition(a);
        // The sign is not flipped as in DrawMarkers, because both points have already passed
        // through ToWindow.
        line.setRotation(std::atan2(d.y, d.x) * 180.0f / 3.14159265f);
        line.setFillColor(ToSf(colour));
        window.draw(line);
      }
    }
  }

  // The stick: a ring where the joystick's rect is, and its handle at the current deflection.
  // Its touch area's colour is almost clear by design; only a faded canvas group (opacity far
  // below the area's own) fades the stick with it.
  void DrawJoystick(const engine::Joystick& j, float areaAlpha) {
    // The opacity decides only whether the stick is drawn; the ring and handle below use fixed
    // alphas.
    if (areaAlpha <= 0) return;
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
    // Added in bottom-left coordinates, before ToWindow flips y, so a positive deflection moves
    // the handle up. A deflection of length 1 puts its centre on the ring.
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

// Defined here, where Impl is complete, because unique_ptr needs the full type to destroy it.
FrontEnd::~FrontEnd() = default;

bool FrontEnd::isOpen() const { return impl_->window.isOpen(); }

bool FrontEnd::Step(double dt) {
  if (!impl_->window.isOpen()) return false;
  const auto started = std::chrono::steady_clock::now();
  impl_->PollEvents();
  // The events just polled may have closed the window; then neither the runtime nor the drawing
  // runs. A quit requested during the frame, by contrast, still gets that frame drawn before false
  // is returned.
  if (!impl_->window.isOpen()) return false;
  impl_->runtime.Frame(dt);
  impl_->Draw();
  impl_->frameSeconds.push_back(
      std::chrono::duration<float>(std::chrono::steady_clock::now() - started).count());
  return impl_->window.isOpen() && !impl_->runtime.quitRequested();
}

double FrontEnd::frameSecondsPercentile(double p) const {
  if (impl_->frameSeconds.empty()) return 0;
  std::vector<float> sorted = impl_->frameSeconds;
  // Nearest rank: of 10 frames, p = 95 gives ceil(9.5) = 10, so index 9, the slowest, while p = 0
  // gives index 0. The work is done on a copy because nth_element reorders, and frameSeconds stays
  // in frame order.
  const auto at = static_cast<std::size_t>(
      std::ceil(std::clamp(p, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size())));
  const std::size_t index = at == 0 ? 0 : at - 1;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(index), sorted.end());
  return sorted[index];
}

void FrontEnd::Resize(int windowWidth, int windowHeight) {
  impl_->window.setSize(
      {static_cast<unsigned>(std::max(1, windowWidth)), static_cast<unsigned>(std::max(1, windowHeight))});
  // Updates the geometry at once, so callers can read the new sizes without waiting for a Resized
  // event to be polled.
  impl_->Resize(impl_->window.getSize());
}

WindowOptions FittingWindow(float aspect) {
  return WindowFitting(static_cast<int>(sf::VideoMode::getDesktopMode().height), aspect);
}

WindowOptions WindowFitting(int screenHeight, float aspect) {
  WindowOptions o;
  const int room = screenHeight - 93;  // a title bar and a panel
  // A 720 high screen leaves 627, and aspect 0.5 makes that 314 wide; a 1080 high one is capped at
  // 960. The lower bound wins on tiny screens, even where the window is then taller than the room.
  o.height = std::clamp(room, 240, 960);
  o.width = static_cast<int>(std::lround(o.height * aspect));
  o.aspect = aspect;
  return o;
}

void FrontEnd::Run() {
  auto last = std::chrono::steady_clock::now();
  while (true) {
    auto now = std::chrono::steady_clock::now();
    // Measured from the start of one step to the start of the next, so it includes the previous
    // frame's drawing and waiting. The first value is close to zero.
    double dt = std::chrono::duration<double>(now - last).count();
    last = now;
    if (!Step(dt)) break;
  }
  // Reached both when the window was closed and when the runtime asked to quit, so the runtime is
  // told in either case, before any window still open is closed.
  impl_->runtime.Quit();
  if (impl_->window.isOpen()) impl_->window.close();
}

bool FrontEnd::SaveScreenshot(const std::string& path) {
  sf::Texture texture;
  // The texture must be at least as large as the window it copies, so it takes the whole window's
  // size and the picture includes the bars. False means that the texture or the file could not be
  // made.
  if (!texture.create(impl_->windowSize.x, impl_->windowSize.y)) return false;
  texture.update(impl_->window);
  return texture.copyToImage().saveToFile(path);
}

void FrontEnd::InjectMouse(float windowX, float windowY, bool leftDown) {
  // The same mapping as ToScreen, for fractional window coordinates that count from the window's
  // top left, bars included. The next real mouse event replaces what is set here.
  engine::Input::SetMousePosition(
      {windowX - static_cast<float>(impl_->offset.x),
       static_cast<float>(impl_->size.y) - (windowY - static_cast<float>(impl_->offset.y))});
  engine::Input::SetMouseButton(0, leftDown);
}

int FrontEnd::areaLeft() const { return impl_->offset.x; }
int FrontEnd::areaTop() const { return impl_->offset.y; }

int FrontEnd::width() const { return static_cast<int>(impl_->size.x); }
int FrontEnd::height() const { return static_cast<int>(impl_->size.y); }
int FrontEnd::windowWidth() const { return static_cast<int>(impl_->windowSize.x); }
int FrontEnd::windowHeight() const { return static_cast<int>(impl_->windowSize.y); }

long FrontEnd::framesDrawn() const { return impl_->frames; }
// Before the first frame the mean is 0 rather than a division by zero.
double FrontEnd::meanDrawSeconds() const { return impl_->frames ? impl_->drawSeconds / impl_->frames : 0; }

}  // namespace render
