// The file-level guarantees every stored file relies on: a replace never leaves a partial file
// or a temporary behind, a damaged file is kept aside without overwriting an earlier copy, and a
// read is bounded.

#include "engine/io/atomic_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/io/read_file.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a new folder of its own under the system's temporary folder. path_ names a file
// in it that does not exist until the test writes it.
class IoFiles : public ::testing::Test {
 protected:
  IoFiles() {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a string it can
    // modify.
    std::string pattern = (fs::temp_directory_path() / "wendlow-io-test-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    path_ = folder_ + "/data.bin";
  }
  // Runs after a failed assertion too, and removes whatever the test left in the folder.
  ~IoFiles() override { fs::remove_all(folder_); }

  static std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteText(const std::string& path, const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the text is in the
    // file when the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
  }
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order; sorting makes the result comparable with a list.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string folder_;
  std::string path_;
};

// The first write creates the file and the second replaces it; the folder listing then shows that
// neither left a temporary.
TEST_F(IoFiles, AReplaceLeavesOnlyTheNewContent) {
  ASSERT_TRUE(engine::io::WriteFileAtomically(path_, "first"));
  std::string error;
  ASSERT_TRUE(engine::io::WriteFileAtomically(path_, "second", &error)) << error;
  EXPECT_EQ(ReadText(path_), "second");
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"data.bin"});
}

TEST_F(IoFiles, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  // The path is a folder with something in it: the final rename cannot replace it.
  fs::create_directory(path_);
  WriteText(path_ + "/keep", "123");
  std::string error;
  EXPECT_FALSE(engine::io::WriteFileAtomically(path_, "new", &error));
  // rfind with position 0 tests for a prefix. The rest of the message varies, as it holds the
  // random temporary name.
  EXPECT_EQ(error.rfind("cannot rename", 0), 0u) << error;
  EXPECT_EQ(ReadText(path_ + "/keep"), "123");
  // The one remaining name is the folder itself; the temporary was unlinked after the failed
  // rename.
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"data.bin"});

  // A folder that does not exist fails at the temporary file.
  EXPECT_FALSE(engine::io::WriteFileAtomically(folder_ + "/missing/x", "new", &error));
  EXPECT_EQ(error.rfind("cannot create", 0), 0u) << error;
}

// Only names with the full prefix and exactly six more characters go: "short" has five, and
// "other" belongs to a different file.
TEST_F(IoFiles, StaleTemporariesAreRemoved) {
  for (const char* name :
       {"data.bin.tmp-ab12cd", "data.bin.tmp-zzzzzz", "data.bin.tmp-short", "other.tmp-ab12cd", "data.bin"}) {
    WriteText(folder_ + "/" + name, "0");
  }
  engine::io::RemoveStaleTemporaries(path_);
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"data.bin", "data.bin.tmp-short", "other.tmp-ab12cd"}));
}

TEST_F(IoFiles, ADamagedFileIsKeptAsideNeverOverwritingAnEarlierCopy) {
  WriteText(path_, "one");
  EXPECT_EQ(engine::io::KeepDamagedFile(path_), path_ + ".damaged-1");
  WriteText(path_, "two");
  // The first number is taken by now, so the search moves on to 2.
  EXPECT_EQ(engine::io::KeepDamagedFile(path_), path_ + ".damaged-2");
  EXPECT_FALSE(fs::exists(path_));
  EXPECT_EQ(ReadText(path_ + ".damaged-1"), "one");
  EXPECT_EQ(ReadText(path_ + ".damaged-2"), "two");

  std::string error;
  // The call before moved the file away, so there is nothing left at path_ to keep.
  EXPECT_FALSE(engine::io::KeepDamagedFile(path_, &error).has_value());
  EXPECT_FALSE(error.empty());
}

TEST_F(IoFiles, AReadIsWholeAndBounded) {
  WriteText(path_, std::string(100, 'x'));
  // The cap is inclusive: 100 bytes pass with a cap of 100, while the first case below fails with
  // 99.
  auto whole = engine::io::ReadFile(path_, 100);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(whole->size(), 100u);

  struct Case {
    std::string path;
    std::size_t cap;
    std::string reason;
  };
  const Case cases[] = {
      {path_, 99, "larger than 99 bytes"},
      {folder_ + "/missing", 100, "No such file or directory"},
      {folder_, 100, "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_FALSE(engine::io::ReadFile(c.path, c.cap, &error).has_value());
    // The whole text is compared, so the reason must come without the path.
    EXPECT_EQ(error, c.reason);
  }
}

}  // namespace
