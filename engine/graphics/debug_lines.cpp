#include "engine/graphics/debug_lines.h"

#include <algorithm>

#include "engine/core/static_reset.h"
#include "engine/core/time.h"

namespace engine {

namespace {

std::vector<DebugLines::Line>& Lines() {
  static std::vector<DebugLines::Line> lines;
  return lines;
}

bool Showing(const DebugLines::Line& l) { return l.frame == Time::frameCount || l.until > Time::time; }

StaticReset resetLines([] { Lines().clear(); });

}  // namespace

void DebugLines::Draw(Vector3 from, Vector3 to, Color color, float durationSeconds) {
  auto& lines = Lines();
  // Old lines go when new ones come, so a debugging loop never grows the list without end.
  lines.erase(std::remove_if(lines.begin(), lines.end(), [](const Line& l) { return !Showing(l); }),
              lines.end());
  lines.push_back(Line{from, to, color, Time::frameCount, Time::time + std::max(0.0f, durationSeconds)});
}

std::vector<DebugLines::Line> DebugLines::Visible() {
  std::vector<Line> out;
  for (const Line& l : Lines())
    if (Showing(l)) out.push_back(l);
  return out;
}

void DebugLines::Clear() { Lines().clear(); }

}  // namespace engine
