#pragma once

// The interface's icons, drawn by us from shapes (engine::ShapeSprites): "coin", "ticket", "bus",
// "driver" (a steering wheel), "gear" and "figure" (a rider, white so that an image's colour
// tints it); the mood faces are the seats' ("happy", "neutral", "angry").

namespace game::kit {

// Registers the icons (again, harmlessly, if they are there already).
void RegisterIcons();

}  // namespace game::kit
