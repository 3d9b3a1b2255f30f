// What a running game tells the terminal about its save file, beyond the log.

#include "app/game_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/runtime.h"
#include "game/save/save_load.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Each test plays in a folder of its own, so the save of one can't reach another.
class GameSessionTest : public ::testing::Test {
 protected:
  GameSessionTest() {
    std::string pattern = (fs::temp_directory_path() / "wendlow-session-XXXXXX").string();
    dir_ = ::mkdtemp(pattern.data());
  }
  ~GameSessionTest() override { fs::remove_all(dir_); }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    // The search resumes one character after each match, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  fs::path dir_;
};

TEST_F(GameSessionTest, ASaveThatFailsLaterIsReportedOnceAndNotCountedAsWritten) {
  ::testing::internal::CaptureStderr();
  std::uint64_t requested = 0, written = 0;
  {
    GameSession session({dir_.string(), 1, true, false});
    ASSERT_TRUE(session.Start("city", false));
    session.runtime().Frame();
    session.EnableAutoplay();
    for (int f = 0; f < 3600; ++f) session.runtime().Frame();
    const std::uint64_t before = SaveLoad::SavesWritten();
    EXPECT_EQ(before, SaveLoad::SaveCount()) << "every save so far is on disk";
    // The folder goes away under the running game, and a file takes its place. The game's
    // background writers (stored settings, the call log, the log) may be adding a file while it
    // goes: removing it is tried again until it is gone.
    std::error_code gone;
    for (int attempt = 0; attempt < 100 && (fs::remove_all(dir_, gone), gone || fs::exists(dir_)); ++attempt)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_FALSE(fs::exists(dir_)) << gone.message();
    std::ofstream(dir_) << "in the way";
    for (int f = 0; f < 3600; ++f) session.runtime().Frame();
    requested = SaveLoad::SaveCount();
    written = SaveLoad::SavesWritten();
    EXPECT_EQ(written, before);
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_GT(requested, written);
  EXPECT_EQ(Count(err, "could not be written"), 1) << err;
}

TEST_F(GameSessionTest, ADamagedSaveKeptAsideIsReportedOnTheTerminal) {
  // Must be there before the session starts, so that the game finds it as its existing save.
  std::ofstream(dir_ / "VantorWendlow.customsave") << "not a save file";
  ::testing::internal::CaptureStderr();
  {
    GameSession session({dir_.string(), 1, true, false});
    ASSERT_TRUE(session.Start("city", false));
    session.runtime().Frame();
  }
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("is damaged; kept it as " + (dir_ / "VantorWendlow.customsave.damaged-1").string()),
            std::string::npos)
      << err;
  EXPECT_TRUE(fs::exists(dir_ / "VantorWendlow.customsave.damaged-1"));
}

}  // namespace
}  // namespace app
