#pragma once

// The three faces of the happiness bar's status image, drawn from shapes (engine/ui's shape
// sprites): "happy", "neutral" and "angry".

// Registers the faces under those sprite names (again is harmless).
void RegisterHappinessFaces();
