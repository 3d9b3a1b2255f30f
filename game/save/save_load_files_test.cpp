/*
 * Runs SaveLoad's path-based save and load against real files and checks the returned record and
 * the line to log, in several tests also what is left on disk. Each test gets its own temporary
 * folder with no save file in it, then saves a record or plants bytes or a folder at path_ before
 * loading. Planted content goes around the serializer, which is how damaged and foreign files are
 * produced.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "game/save/save_load.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class SaveFiles : public ::testing::Test {
 protected:
  SaveFiles() {
    // mkdtemp replaces the six X characters in place and creates the folder, so it needs a
    // writable string rather than a literal.
    std::string pattern = (fs::temp_directory_path() / "wendlow-save-test-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    path_ = folder_ + SaveLoad::kFileName;
  }
  // Runs after a failed ASSERT too, so a failing test still removes its folder.
  ~SaveFiles() override { fs::remove_all(folder_); }

  static Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  static void WriteBytes(const std::string& path, const Bytes& bytes) {
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before a test loads it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    // directory_iterator gives entries in no particular order; sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string folder_;
  std::string path_;
};

TEST_F(SaveFiles, MissingFileIsANewGameWithTheFullPathLogged) {
  auto loaded = SaveLoad::LoadDataFrom(path_);
  EXPECT_FALSE(loaded.record.has_value());
  EXPECT_EQ(loaded.errorLine, "Error: Save file not found in " + folder_ + "/VantorWendlow.customsave");
}

TEST_F(SaveFiles, SavedRecordReadsBackAndReplacesTheOldOne) {
  CharacterData first = CharacterData::NewGame();
  ASSERT_EQ(SaveLoad::SaveDataTo(path_, first), "");
  CharacterData second = first;
  // Above the int32 maximum of 2147483647, so money cut to 32 bits would not compare equal.
  second.myMoney = 3'000'000'000;
  second.characterName = "";
  ASSERT_EQ(SaveLoad::SaveDataTo(path_, second), "");

  auto loaded = SaveLoad::LoadDataFrom(path_);
  ASSERT_TRUE(loaded.record.has_value());
  EXPECT_EQ(*loaded.record, second);
  EXPECT_EQ(loaded.errorLine, "");
  // Only the save file: no temporary file is left behind.
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"VantorWendlow.customsave"});
}

TEST_F(SaveFiles, DamagedFileIsKeptAsideNeverOverwritingAnEarlierCopy) {
  const Bytes full = CharacterData::NewGame().Serialize();
  // Forty bytes hold the 17-byte header and only part of the 76-byte library record, so decoding
  // finds an incomplete stream.
  const Bytes firstDamage(full.begin(), full.begin() + 40);
  const Bytes secondDamage(500, 0x5A);

  WriteBytes(path_, firstDamage);
  auto first = SaveLoad::LoadDataFrom(path_);
  EXPECT_FALSE(first.record.has_value());
  EXPECT_EQ(first.errorLine, "Error: Save file " + path_ + " is damaged; kept it as " + path_ + ".damaged-1");

  // The first load moved the file away, so this creates a new one at the same path; with
  // ".damaged-1" taken, the next copy must get number 2.
  WriteBytes(path_, secondDamage);
  auto second = SaveLoad::LoadDataFrom(path_);
  EXPECT_FALSE(second.record.has_value());
  EXPECT_EQ(second.errorLine,
            "Error: Save file " + path_ + " is damaged; kept it as " + path_ + ".damaged-2");

  EXPECT_FALSE(fs::exists(path_));
  EXPECT_EQ(ReadBytes(path_ + ".damaged-1"), firstDamage);
  EXPECT_EQ(ReadBytes(path_ + ".damaged-2"), secondDamage);
}

TEST_F(SaveFiles, AFileThatCannotBeReadIsKeptAsideLikeADamagedOne) {
  struct Case {
    std::string what;
    std::function<void(const std::string&)> make;
  };
  // Both cases exist on disk, so LoadDataFrom passes its missing-file branch and fails at the
  // read, before any decoding.
  const Case cases[] = {
      {"larger than the reader's cap",
       [](const std::string& path) { WriteBytes(path, Bytes(SaveLoad::kMaxFileBytes + 1, 0)); }},
      {"a folder", [](const std::string& path) { fs::create_directory(path); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case expects the suffix 1, so the copy from the previous one has to go; remove_all
    // also handles a folder and accepts a path that does not exist.
    fs::remove_all(path_ + ".damaged-1");
    c.make(path_);
    auto loaded = SaveLoad::LoadDataFrom(path_);
    EXPECT_FALSE(loaded.record.has_value());
    EXPECT_TRUE(loaded.damaged);
    EXPECT_EQ(loaded.errorLine,
              "Error: Save file " + path_ + " is damaged; kept it as " + path_ + ".damaged-1");
    EXPECT_FALSE(fs::exists(path_)) << "the new game's save cannot write over it";
    EXPECT_TRUE(fs::exists(path_ + ".damaged-1"));
  }
}

TEST_F(SaveFiles, FileOfAnotherObjectIsANewGameWithoutALogLine) {
  // A well-formed stream whose root is a string object.
  const Bytes other = {0x00, 1, 0, 0, 0,    0xFF, 0xFF, 0xFF, 0xFF, 1, 0,   0,   0,
                       0,    0, 0, 0, 0x06, 1,    0,    0,    0,    2, 'h', 'i', 0x0B};
  // The 17-byte header names root id 1, and the string record that follows carries that id, the
  // length 2 and "hi" before the end marker.
  WriteBytes(path_, other);
  auto loaded = SaveLoad::LoadDataFrom(path_);
  EXPECT_FALSE(loaded.record.has_value());
  EXPECT_EQ(loaded.errorLine, "");
  // The load returns before the step that sets files aside, so the foreign file keeps its name.
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"VantorWendlow.customsave"});
}

TEST_F(SaveFiles, FailedWriteIsReportedAsTheLineToLog) {
  // The save path is a folder with something in it: the final rename cannot replace it (the
  // file-level guarantees are engine/io's own tests).
  fs::create_directory(path_);
  WriteBytes(path_ + "/keep", {1, 2, 3});
  std::string error = SaveLoad::SaveDataTo(path_, CharacterData::NewGame());
  // Only the start of the line is compared, leaving the rest of the error text free to vary.
  EXPECT_NE(error.find("Error: Save file could not be written to " + path_ + ": cannot rename"),
            std::string::npos)
      << error;
  EXPECT_EQ(ReadBytes(path_ + "/keep"), (Bytes{1, 2, 3}));
}

}  // namespace
