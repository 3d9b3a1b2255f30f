// The engine's test fixture (engine::testing::EngineTest) for the game's tests.
// engine/testing/engine_test.cpp is built into the engine's own test program, not into a testing
// library the game's tests could link; until it is one, it is compiled in here. Remove this file
// once the engine has that library.
#include "engine/testing/engine_test.cpp"
