// The writer's own thread does the writes (run under ThreadSanitizer by `make tsan`).

#include "engine/io/background_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

class BackgroundWriterThread : public ::testing::Test {
 protected:
  BackgroundWriterThread() {
    std::string pattern = (fs::temp_directory_path() / "wendlow-writer-test-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    path_ = folder_ + "/data.txt";
  }
  ~BackgroundWriterThread() override { fs::remove_all(folder_); }
  static std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string folder_;
  std::string path_;
};

// ctest-label: tsan
TEST_F(BackgroundWriterThread, KeepsOnlyTheLatestAndWritesItBeforeFlushReturns) {
  engine::io::BackgroundWriter writer;
  for (int i = 0; i < 200; ++i) writer.Submit(path_, "value " + std::to_string(i));
  writer.Flush();
  EXPECT_EQ(ReadText(path_), "value 199");
  EXPECT_TRUE(writer.TakeErrors().empty());

  writer.Submit(folder_ + "/missing/x", "lost");
  writer.Flush();
  auto errors = writer.TakeErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind(folder_ + "/missing/x: cannot create", 0), 0u) << errors[0];
  EXPECT_TRUE(writer.TakeErrors().empty());
}

// ctest-label: tsan
TEST_F(BackgroundWriterThread, CountsTheSubmitsWhoseContentReachedTheDisk) {
  engine::io::BackgroundWriter writer;
  // However the writes coalesce, every submit of a path up to its last successful write
  // reached the disk (its own content, or a later one that replaced it).
  for (int i = 0; i < 50; ++i) writer.Submit(path_, std::to_string(i));
  writer.Flush();
  EXPECT_EQ(writer.reachedDisk(), 50u);

  // Submits that fail for good are not counted.
  const std::string lost = folder_ + "/missing/x";
  for (int i = 0; i < 5; ++i) writer.Submit(lost, "lost");
  writer.Flush();
  EXPECT_EQ(writer.reachedDisk(), 50u);

  // A later success of that path counts the earlier failures it replaced.
  fs::create_directory(folder_ + "/missing");
  writer.Submit(lost, "found");
  writer.Flush();
  EXPECT_EQ(writer.reachedDisk(), 56u);
  EXPECT_EQ(ReadText(lost), "found");
}

// ctest-label: tsan
TEST_F(BackgroundWriterThread, WritesPendingContentWhenDestroyed) {
  {
    engine::io::BackgroundWriter writer;
    writer.Submit(path_, "42");
  }
  EXPECT_EQ(ReadText(path_), "42");
}

}  // namespace
