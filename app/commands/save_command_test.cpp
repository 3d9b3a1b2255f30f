/*
 * Checks the save commands by calling them in this process with string streams in place of stdout
 * and stderr. Files are made either by RunSaveNew or, where odd contents are needed, by
 * SaveLoad::SaveDataTo with an edited new-game record, and are then read back through RunSaveShow.
 * The expected JSON is compared as text, so key order and spacing count too.
 */
#include "app/commands/save_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/save/character_data.h"
#include "game/save/save_load.h"

namespace {

namespace fs = std::filesystem;
using app::RunSaveNew;
using app::RunSaveShow;

// googletest builds a new fixture object for each test, so every test starts with its own empty
// folder and empty streams. The folder is deleted with its contents when the fixture is destroyed.
class SaveCommand : public ::testing::Test {
 protected:
  SaveCommand() {
    std::string pattern = (fs::temp_directory_path() / "wendlow-save-command-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
  }
  ~SaveCommand() override { fs::remove_all(folder_); }
  std::string folder_;
  std::ostringstream out_, err_;
};

TEST_F(SaveCommand, NewThenShowPrintsTheNewGameValues) {
  const std::string file = folder_ + "/x";
  ASSERT_EQ(RunSaveNew(file, out_, err_), 0) << err_.str();
  // RunSaveNew has already written its success line to out_; without this reset the exact
  // comparison below would see that line before the JSON.
  out_.str("");
  ASSERT_EQ(RunSaveShow(file, out_, err_), 0) << err_.str();
  // The framework's JSON writer: compact, the record's field names in file order.
  EXPECT_EQ(out_.str(),
            "{\"characterName\":\"\",\"busLevel\":1,\"driverSkill\":1,\"experince\":1,"
            "\"experienceToNextLevel\":100,\"stationCount\":2,\"helperBus1\":0,\"helperBus2\":0,"
            "\"helperBus3\":0,\"tileCount\":1,\"yellowCity\":200,\"orangeCity\":500,\"pinkCity\":300,"
            "\"ticketPriceUpgrade\":1,\"City1\":1,\"City2\":1,\"City3\":0,\"City4\":0,\"City5\":0,"
            "\"myMoney\":0}\n");
  EXPECT_EQ(err_.str(), "");
}

TEST_F(SaveCommand, ShowEscapesTheNameAndPrintsLargeMoneyAsAnInteger) {
  CharacterData data = CharacterData::NewGame();
  // The 12 counts the bytes: seven up to and including \x01, a space, the two bytes of é, a space
  // and the invalid 0xFF. The space after \x01 also ends the hex escape.
  data.characterName = std::string("a\"b\\c\n\x01 \xC3\xA9 \xFF", 12);
  // Too large for 32 bits, so a narrowing on the way through the file or the JSON would change the
  // printed digits.
  data.myMoney = -5'000'000'000;
  const std::string file = folder_ + "/y";
  ASSERT_EQ(SaveLoad::SaveDataTo(file, data), "");
  ASSERT_EQ(RunSaveShow(file, out_, err_), 0);
  // Bytes that are not UTF-8 become U+FFFD.
  EXPECT_NE(out_.str().find(R"("characterName":"a\"b\\c\n\u0001 é \ufffd",)"), std::string::npos)
      << out_.str();
  EXPECT_NE(out_.str().find("\"myMoney\":-5000000000}\n"), std::string::npos);
}

TEST_F(SaveCommand, ShowPrintsTheStoredValuesAndSaysWhichAreOutOfRange) {
  CharacterData data = CharacterData::NewGame();
  data.busLevel = 999;
  // One value lies above its range and one below, so both sides of the check are covered.
  // ticketPriceUpgrade keeps its new-game value and must not be listed.
  data.helperBus1 = -1;
  const std::string file = folder_ + "/odd";
  ASSERT_EQ(SaveLoad::SaveDataTo(file, data), "");
  ASSERT_EQ(RunSaveShow(file, out_, err_), 0);
  EXPECT_NE(out_.str().find("\"busLevel\":999,"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("\"helperBus1\":-1,"), std::string::npos) << out_.str();
  EXPECT_NE(err_.str().find("out of range"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("busLevel 999 (1 to 10)"), std::string::npos) << err_.str();
  EXPECT_NE(err_.str().find("helperBus1 -1 (0 or 1)"), std::string::npos) << err_.str();
  EXPECT_EQ(err_.str().find("ticketPriceUpgrade"), std::string::npos) << err_.str();
}

TEST_F(SaveCommand, ShowRejectsWhatIsNotASaveFile) {
  const std::string garbage = folder_ + "/garbage";
  std::ofstream(garbage) << "not a save";
  // These cover a path that does not exist, a file that cannot be decoded and a folder. For the
  // folder only the start of the message is checked, not the reason that follows.
  const std::pair<std::string, std::string> cases[] = {
      {folder_ + "/missing", "cannot read " + folder_ + "/missing: No such file or directory"},
      {garbage, garbage + " is not a save file"},
      {folder_, "cannot read " + folder_},
  };
  for (const auto& [file, message] : cases) {
    SCOPED_TRACE(file);
    // Streams local to each round keep one case's error text from satisfying the next case's
    // search.
    std::ostringstream out, err;
    EXPECT_EQ(RunSaveShow(file, out, err), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find(message), std::string::npos) << err.str();
  }
  // The file is left as it was: no damaged copy is made by looking at it.
  EXPECT_TRUE(fs::exists(garbage));
  EXPECT_FALSE(fs::exists(garbage + ".damaged-1"));
}

TEST_F(SaveCommand, NewReportsAFolderThatCannotBeWritten) {
  // With its parent folders missing, the path passes the check for an existing file, so the error
  // comes from the write itself.
  EXPECT_EQ(RunSaveNew(folder_ + "/no/such/folder/x", out_, err_), 1);
  EXPECT_NE(err_.str().find("could not be written"), std::string::npos) << err_.str();
}

}  // namespace
