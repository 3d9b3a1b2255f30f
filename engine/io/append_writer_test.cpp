/*
 * Runs AppendWriter on real files in the test's data folder, once with many writers and once with
 * a folder that appears late. Flush returns after a write attempt, successful or not, so the file
 * and lastError can be checked right after it.
 */
#include "engine/io/append_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/testing/engine_test.h"

namespace engine::io {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class AppendWriterThreads : public testing::EngineTest {};

// ctest-label: tsan
TEST_F(AppendWriterThreads, LinesFromManyThreadsAllArriveWhole) {
  const auto path = dataDir() / "log.jsonl";
  {
    // The inner scope destroys the writer before the file is read for the last time.
    AppendWriter writer(path.string());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&writer, t] {
        for (int i = 0; i < 500; ++i)
          writer.Append("line " + std::to_string(t) + "-" + std::to_string(i) + "\n");
      });
    for (auto& th : threads) th.join();
    writer.Flush();
    std::istringstream lines(ReadAll(path));
    std::set<std::string> seen;
    for (std::string line; std::getline(lines, line);) seen.insert(line);
    // 4 threads times 500 distinct lines. Two lines run together or one cut apart would change the
    // number of distinct lines.
    EXPECT_EQ(seen.size(), 2000u);
    EXPECT_TRUE(seen.count("line 3-499"));
    // Not flushed, so only the destructor guarantees that it arrives.
    writer.Append("last\n");
  }
  // The destructor writes what is still pending.
  EXPECT_NE(ReadAll(path).find("last\n"), std::string::npos);
}

// ctest-label: tsan
TEST_F(AppendWriterThreads, TextIsKeptWhileTheFolderIsMissingAndWrittenOnceItExists) {
  const auto folder = dataDir() / "later";
  AppendWriter writer((folder / "log.txt").string());
  writer.Append("first\n");
  writer.Flush();
  EXPECT_FALSE(writer.lastError().empty());
  std::filesystem::create_directories(folder);
  writer.Append("second\n");
  writer.Flush();
  EXPECT_TRUE(writer.lastError().empty());
  // The text of the failed attempt is kept and goes out ahead of the newer text, so the order
  // holds.
  EXPECT_EQ(ReadAll(folder / "log.txt"), "first\nsecond\n");
  EXPECT_EQ(writer.droppedBytes(), 0u);
}

}  // namespace
}  // namespace engine::io
