/*
 * Runs the built program as a child process through get, list, a failing get and clear, all on one
 * data folder and against a local HTTP server. Each step is a new process, so what one step leaves
 * for the next is only what it wrote to disk. The order matters: list and clear work on the file
 * the first get stored.
 */
#include "app/commands/assets_command.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/testing/images.h"
#include "engine/testing/local_http_server.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// `status` is the exit code, or -1 when the process could not be opened.
struct Run {
  int status;
  std::string out;
};

// Runs the program with arguments; stdout is captured, stderr goes to the test's log.
Run RunProgram(const std::string& args) {
  std::string command = std::string(WENDLOW_BINARY) + " " + args;
  // popen goes through the shell, which is why a caller can put a redirection such as 2>&1 in
  // `args`.
  FILE* pipe = ::popen(command.c_str(), "r");
  Run r{-1, {}};
  if (!pipe) return r;
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) r.out.append(buffer.data(), n);
  // pclose waits for the child and returns a wait status, from which the macro extracts the exit
  // code.
  r.status = WEXITSTATUS(::pclose(pipe));
  return r;
}

// Trailing newlines go first, or the last line would be empty: "a\nb\n" becomes "a\nb" and yields
// "b". Text without a newline is returned whole.
std::string LastLine(const std::string& text) {
  std::string t = text;
  while (!t.empty() && t.back() == '\n') t.pop_back();
  return t.substr(t.rfind('\n') == std::string::npos ? 0 : t.rfind('\n') + 1);
}

TEST(AssetsCommand, GetPrintsTheCachedPathInsideTempListShowsItAndClearRemovesIt) {
  engine::testing::LocalHttpServer server;
  auto png = engine::testing::TinyPng();
  server.Serve("/x.png", std::string(png.begin(), png.end()), "image/png");
  server.Serve("/gone.png", "no", "text/plain", 404);
  // The process id keeps test processes running at the same time out of each other's folder.
  const fs::path data = fs::temp_directory_path() / ("wendlow-assets-cli-" + std::to_string(::getpid()));
  fs::remove_all(data);

  auto got = RunProgram("assets get " + server.Url("/x.png") + " --data-dir " + data.string());
  ASSERT_EQ(got.status, 0);
  const fs::path path = LastLine(got.out);
  EXPECT_EQ(path.parent_path(), data / "Temp");
  EXPECT_EQ(path.extension(), ".png");
  EXPECT_TRUE(fs::exists(path));
  EXPECT_TRUE(fs::exists(fs::path(path).replace_extension(".meta")));
  // Nothing but the log and the stored settings lands outside Temp.
  for (auto& e : fs::recursive_directory_iterator(data)) {
    if (!e.is_regular_file()) continue;
    const auto rel = fs::relative(e.path(), data).string();
    EXPECT_TRUE(rel.starts_with("Temp/") || rel == "wendlow.log" || rel.starts_with("settings") ||
                rel.starts_with("device/"))
        << rel;
  }

  auto listed = RunProgram("assets list --data-dir " + data.string());
  EXPECT_EQ(listed.status, 0);
  // The row is matched up to the content type only; v1 is the default version, as the get above
  // passed none.
  EXPECT_NE(listed.out.find("Temp/" + path.filename().string() + "\tv1\timage/png"), std::string::npos);

  // The status message is printed on stderr, so it has to be merged into the captured stdout.
  auto failed =
      RunProgram("assets get " + server.Url("/gone.png") + " --data-dir " + data.string() + " 2>&1");
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.out.find("Invalid web request."), std::string::npos);

  auto cleared = RunProgram("assets clear --data-dir " + data.string());
  EXPECT_EQ(cleared.status, 0);
  EXPECT_FALSE(fs::exists(path));
  fs::remove_all(data);
}

}  // namespace
}  // namespace app
