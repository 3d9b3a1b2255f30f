// The program as a user's shell runs it: hostile arguments, data folders that cannot be used,
// where the simulation keeps its data, and what reaches the terminal.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What one run left behind. Codes 120 to 122 come from the forked child when it fails before or at
// the exec, and 128 plus the signal number stands for a run that a signal ended, so an abort
// (signal 6) reads as 134.
struct Result {
  int exitCode = -1;
  std::string out, err;
};

// A file that cannot be opened reads as empty text, because the iterator over a failed stream is
// at its end from the start.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test gets its own fixture object and so its own folder, but runs within one test share it:
// home_ keeps what an earlier run wrote, while the captured output is overwritten, so Run copies
// it into the Result.
class CommandLine : public ::testing::Test {
 protected:
  CommandLine() {
    std::string pattern = (fs::temp_directory_path() / "wendlow-cli-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, which is why pattern is a mutable
    // string. It creates the folder with mode 0700, so without the chmod another user could not
    // enter it.
    folder_ = ::mkdtemp(pattern.data());
    ::chmod(folder_.c_str(), 0755);  // the unprivileged runs below look inside
    home_ = folder_ / "home";
    fs::create_directories(home_);
  }
  ~CommandLine() override { fs::remove_all(folder_); }

  // Runs the program with args. Its environment has no data folder of the user's: HOME is a
  // fresh folder and the data variables are unset unless env sets them. As `nobody` when asked
  // (folder permissions do not bind root).
  Result Run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {},
             bool unprivileged = false) {
    const fs::path out = folder_ / "stdout", err = folder_ / "stderr";
    pid_t child = ::fork();
    // The child leaves by execv or _exit only, so it never returns into the test framework or
    // flushes the parent's buffered output a second time.
    if (child == 0) {
      ::setenv("HOME", home_.c_str(), 1);
      ::unsetenv("XDG_DATA_HOME");
      ::unsetenv("WENDLOW_DATA_DIR");
      ::unsetenv("DISPLAY");
      ::unsetenv("WAYLAND_DISPLAY");
      ::setenv("TMPDIR", folder_.c_str(), 1);
      // Applied after the unsetting above, so a variable named by the caller wins,
      // WENDLOW_DATA_DIR and HOME included.
      for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
      // Opened before the user changes: the folder is writable by its owner only, so `nobody`
      // could not create these files. The open descriptors survive both setuid and execv. Mode "w"
      // empties what an earlier run left.
      if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr)) ::_exit(120);
      // The group goes first, because after setuid the process no longer has the right to change
      // it. When the tests do not run as root, nothing is switched and the run keeps the current
      // user.
      if (unprivileged && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(121);
      std::vector<char*> argv;
      std::string binary = WENDLOW_BINARY;
      argv.push_back(binary.data());
      // execv wants pointers to mutable characters, which the const args cannot give. The copies
      // must all exist before their addresses are taken, as a growing vector could move the
      // strings and leave argv dangling.
      std::vector<std::string> copies = args;
      for (std::string& a : copies) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(binary.c_str(), argv.data());
      ::_exit(122);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    Result r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = ReadText(out);
    r.err = ReadText(err);
    return r;
  }

  fs::path folder_;
  fs::path home_;
};

TEST_F(CommandLine, ADataFolderThatCannotBeUsedIsAnErrorBeforeTheGameStarts) {
  const fs::path locked = folder_ / "locked";
  fs::create_directory(locked);
  ::chmod(locked.c_str(), 0555);
  // A regular file stands where a folder is wanted, first as the data folder itself and then as
  // its parent. No folder can be created under a file, whatever the permissions are.
  const fs::path file = folder_ / "file";
  std::ofstream(file) << "x";
  struct Case {
    std::string what;
    fs::path dataDir;
  };
  const Case cases[] = {
      {"unwritable", locked},
      {"a file", file},
      {"under a file", file / "data"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result r = Run({"sim", "--minutes", "1", "--data-dir", c.dataDir.string()}, {}, /*unprivileged=*/true);
    EXPECT_NE(r.exitCode, 0);
    // The message has to name the very path that was given, so a general failure with a non-zero
    // exit code does not pass for this one.
    EXPECT_NE(r.err.find("data folder " + c.dataDir.string()), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "no summary: the game did not start";
  }
}

TEST_F(CommandLine, SimUsesAFreshTemporaryFolderUnlessToldWhere) {
  // No folder named: a fresh one, said on stderr, gone afterwards; nothing in the user's folders.
  Result fresh = Run({"sim", "--minutes", "0.05"});
  ASSERT_EQ(fresh.exitCode, 0) << fresh.err;
  const std::string said = "fresh data folder ";
  auto at = fresh.err.find(said);
  ASSERT_NE(at, std::string::npos) << fresh.err;
  // The path runs from the end of `said` to the next space or newline: with the 18-character
  // phrase at position 0 it starts at 18. If neither follows, the count is huge and substr takes
  // the rest of the text.
  const fs::path used = fresh.err.substr(
      at + said.size(), fresh.err.find_first_of(" \n", at + said.size()) - (at + said.size()));
  EXPECT_FALSE(fs::exists(used)) << used;
  EXPECT_FALSE(fs::exists(home_ / ".local")) << "the player's own save was not touched";

  // --keep keeps it.
  Result kept = Run({"sim", "--minutes", "0.05", "--keep"});
  ASSERT_EQ(kept.exitCode, 0) << kept.err;
  at = kept.err.find(said);
  ASSERT_NE(at, std::string::npos) << kept.err;
  const fs::path keptDir =
      kept.err.substr(at + said.size(), kept.err.find_first_of(" \n", at + said.size()) - (at + said.size()));
  EXPECT_TRUE(fs::exists(keptDir / "VantorWendlow.customsave")) << kept.err;

  // An explicit $WENDLOW_DATA_DIR is the user's choice.
  const fs::path chosen = folder_ / "chosen";
  // Run clears this variable before setting it again from the map, so the folder seen here comes
  // from this call and not from the tester's shell.
  Result env = Run({"sim", "--minutes", "0.05"}, {{"WENDLOW_DATA_DIR", chosen.string()}});
  ASSERT_EQ(env.exitCode, 0) << env.err;
  EXPECT_TRUE(fs::exists(chosen / "VantorWendlow.customsave"));

  // An empty --data-dir names no folder at all.
  Result empty = Run({"sim", "--minutes", "0.05", "--data-dir", ""});
  EXPECT_NE(empty.exitCode, 0);
  EXPECT_NE(empty.err.find("--data-dir"), std::string::npos) << empty.err;
}

TEST_F(CommandLine, TwoSimsWithOneSeedPrintTheSameSummaryAndSayNothingOfAMissingSave) {
  Result a = Run({"sim", "--minutes", "0.5", "--seed", "5", "--json"});
  Result b = Run({"sim", "--minutes", "0.5", "--seed", "5", "--json"});
  ASSERT_EQ(a.exitCode, 0) << a.err;
  // Cuts from the key up to, but not including, the next comma or brace:
  // {"wall_seconds":1.5,"x":2} becomes {,"x":2}. The result is no longer valid JSON, which does
  // not matter since both sides are cut alike and compared as text.
  auto strip = [](std::string s) {  // the wall time, the speed and the memory differ
    for (const char* key : {"\"wall_seconds\":", "\"speed_ratio\":", "\"peak_memory_kb\":"}) {
      auto at = s.find(key);
      if (at != std::string::npos) s.erase(at, s.find_first_of(",}", at) - at);
    }
    return s;
  };
  EXPECT_EQ(strip(a.out), strip(b.out));
  EXPECT_NE(a.out.find("\"saves_written\":"), std::string::npos);
  EXPECT_EQ(a.err.find("Save file not found"), std::string::npos) << "a first launch is no error to the user";
}

// --profile adds the profile object and changes no other key.
TEST_F(CommandLine, AProfiledSimAddsItsProfileAndChangesNothingElse) {
  Result plain = Run({"sim", "--minutes", "0.3", "--seed", "4", "--json"});
  Result profiled = Run({"sim", "--minutes", "0.3", "--seed", "4", "--json", "--profile"});
  ASSERT_EQ(profiled.exitCode, 0) << profiled.err;
  EXPECT_EQ(plain.out.find("\"profile\""), std::string::npos);
  // The leading comma belongs to the pattern, so cutting at this position leaves no dangling comma
  // before the closing brace added below.
  const auto at = profiled.out.find(",\"profile\":{");
  ASSERT_NE(at, std::string::npos) << profiled.out;
  const std::string profile = profiled.out.substr(at);
  for (const char* key :
       {"\"microseconds_per_frame\":", "\"physics_step\":", "\"navigation\":", "\"other\":",
        "\"allocations_per_frame\":", "\"allocations_per_frame_by_phase\":",
        "\"frames_without_object_changes\":", "\"allocations_per_frame_without_object_changes\":"})
    EXPECT_NE(profile.find(key), std::string::npos) << key;
  auto strip = [](std::string s) {  // the wall time, the speed and the memory differ
    for (const char* key : {"\"wall_seconds\":", "\"speed_ratio\":", "\"peak_memory_kb\":"}) {
      auto k = s.find(key);
      if (k != std::string::npos) s.erase(k, s.find_first_of(",}", k) - k);
    }
    return s;
  };
  // Holds only while the profile is the last key: {"a":1,"profile":{...}} becomes {"a":1}. A key
  // printed after it would be lost here and the comparison would fail. The plain output loses its
  // trailing newline below because this text ends at the brace.
  std::string rest = profiled.out.substr(0, at) + "}";
  std::string expected = plain.out;
  while (!expected.empty() && (expected.back() == '\n' || expected.back() == ' ')) expected.pop_back();
  EXPECT_EQ(strip(rest), strip(expected));
}

TEST_F(CommandLine, SaveNewKeepsAnExistingFileUnlessForced) {
  const fs::path file = folder_ / "save";
  std::ofstream(file) << "mine";
  Result refused = Run({"save", "new", file.string()});
  EXPECT_NE(refused.exitCode, 0);
  EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
  // Reading the content back shows that the refusal came before the file was opened for writing,
  // not after it had been truncated.
  EXPECT_EQ(ReadText(file), "mine");
  Result forced = Run({"save", "new", file.string(), "--force"});
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_NE(ReadText(file), "mine");
}

TEST_F(CommandLine, BadNumbersAndUnknownCommandsGetAShortClearMessage) {
  struct Case {
    std::vector<std::string> args;
    std::string mentions;
  };
  // 400 nines lie far beyond the largest double, about 1.8e308. Echoed in full, they would also
  // break the limit of 400 characters on the message.
  const std::string big(400, '9');
  // The values sit just outside what is accepted: 0 is refused for --minutes, while --after is
  // tried with -1 since its range includes 0, and 18446744073709551616 is 2^64, one more than the
  // largest seed.
  const Case cases[] = {
      {{"sim", "--minutes", "nan"}, "--minutes"},
      {{"sim", "--minutes", "inf"}, "--minutes"},
      {{"sim", "--minutes", "-1"}, "--minutes"},
      {{"sim", "--minutes", "0"}, "--minutes"},
      {{"sim", "--minutes", "1e400"}, "--minutes"},
      {{"sim", "--minutes", big}, "--minutes"},
      {{"sim", "--minutes", "ten"}, "--minutes"},
      {{"screenshot", "--after", "nan", "--out", "x.png"}, "--after"},
      {{"screenshot", "--after", "-1", "--out", "x.png"}, "--after"},
      {{"sim", "--minutes", "1", "--seed", "-1"}, "--seed"},
      {{"sim", "--minutes", "1", "--seed", "18446744073709551616"}, "--seed"},
      {{"sim", "--minutes", "1", "--seed", "1.5"}, "--seed"},
      {{"sim", "--minutes", "1", "--seed", "seven"}, "--seed"},
      {{"bogus"}, "bogus"},
      {{"save", "bogus"}, "bogus"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a.substr(0, 20) + " ";
    SCOPED_TRACE(line);
    Result r = Run(c.args);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_LT(r.err.size(), 400u) << r.err;
    EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(CommandLine, TheWholeSeedRangeIsAcceptedAndTheVersionIsPrinted) {
  // The two ends of the unsigned 64-bit range. The seed is compared as text, so a value that
  // passed through a double would show: 2^64 - 1 would round up to 2^64.
  for (const char* seed : {"0", "18446744073709551615"}) {
    SCOPED_TRACE(seed);
    Result r = Run({"sim", "--minutes", "0.01", "--seed", seed, "--json"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find(std::string("\"seed\":") + seed + ","), std::string::npos) << r.out;
  }
  Result v = Run({"--version"});
  EXPECT_EQ(v.exitCode, 0);
  // rfind with position 0 can match only at the very start, so this tests for a prefix.
  EXPECT_EQ(v.out.rfind("wendlow ", 0), 0u) << v.out;
}

TEST_F(CommandLine, JsonParseOfAFolderOrAnEmptyFileCannotBeRead) {
  const fs::path empty = folder_ / "empty.json", blank = folder_ / "blank.json", good = folder_ / "good.json";
  // Opening the stream is what creates the file; nothing is written, so it stays at zero bytes.
  std::ofstream(empty).flush();
  std::ofstream(blank) << " \n\t ";
  std::ofstream(good) << R"({"a": [1, 2]})";
  // Four ways to hold no document: a folder, no bytes, only white space, and no file. RunJsonParse
  // reports a failed read and blank text on separate paths, and both begin with the same words.
  for (const fs::path& bad : {folder_, empty, blank, folder_ / "missing.json"}) {
    SCOPED_TRACE(bad.string());
    Result r = Run({"json", "parse", bad.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("Cannot read file"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  Result r = Run({"json", "parse", good.string()});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "{\"a\":[1,2]}\n");
}

}  // namespace

namespace {

// The number after "key": in text, searched from `from`; -1 when absent.
double NumberAfter(const std::string& text, const std::string& key, std::size_t from) {
  const std::size_t at = text.find("\"" + key + "\":", from);
  // A section that was not found passes npos as `from`, and the search then fails too. The -1
  // makes the greater-than-zero checks below fail instead of reading an unrelated number.
  if (at == std::string::npos) return -1;
  // Skips the key, its two quotes and the colon: for "earned" that is 6 + 3 = 9 characters. strtod
  // then stops by itself at the comma or brace after the number.
  return std::strtod(text.c_str() + at + key.size() + 3, nullptr);
}

TEST_F(CommandLine, ASimShowsEveryKindOfAdFromBothSourcesAndCountsWhatTheVideosGranted) {
  Result r = Run({"sim", "--minutes", "4", "--seed", "1", "--json"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Later searches start here, so keys of the same name earlier in the summary are not taken for
  // the ad counts.
  const std::size_t ads = r.out.find("\"ads\":");
  ASSERT_NE(ads, std::string::npos) << r.out;
  for (const char* kind : {"interstitial", "rewarded", "banner"}) {
    SCOPED_TRACE(kind);
    const std::size_t at = r.out.find(std::string("\"") + kind + "\":", ads);
    ASSERT_NE(at, std::string::npos);
    EXPECT_GT(NumberAfter(r.out, "shown_mediation", at), 0);
    EXPECT_GT(NumberAfter(r.out, "shown_crosspromo", at), 0);
  }
  const std::size_t rewarded = r.out.find("\"rewarded\":", ads);
  EXPECT_GT(NumberAfter(r.out, "earned", rewarded), 0);
  const std::size_t granted = r.out.find("\"granted\":", ads);
  EXPECT_GT(NumberAfter(r.out, "money", granted), 0);  // the bonus button at 70 s, pressed
  EXPECT_GT(NumberAfter(r.out, "revenue", ads), 0);
  // The run's length is unscaled time: the paused time under full-screen ads counts too.
  EXPECT_EQ(NumberAfter(r.out, "simulated_seconds", 0), 240);
}

}  // namespace
