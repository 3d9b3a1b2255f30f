// The engine's test fixture (engine::testing::EngineTest) for the game's tests. It lives in the
// library wendlow_engine_testing, which the game's test program does not link yet; until it
// does (TEST_DEPS in game/CMakeLists.txt), the fixture is compiled in here. Remove this file then.
#include "engine/testing/engine_test_fixture.cpp"
