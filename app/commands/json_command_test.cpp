/*
 * Runs the built program's `json parse` on a small file through a shell and checks its exit code
 * and printed text. Each case writes the same temporary file anew, starts one process and reads
 * stdout and stderr merged, so results and error messages are checked in the same way.
 */
#include "app/commands/json_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct CommandRun {
  int status;
  std::string output;  // stdout and stderr
};

CommandRun JsonParse(const fs::path& file) {
  const std::string command = std::string(WENDLOW_BINARY) + " json parse '" + file.string() + "' 2>&1";
  // If the shell cannot be started, the -1 stays in place; it does not count as a normal exit, so
  // the caller's WIFEXITED assertion stops the test.
  CommandRun run{-1, {}};
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 512> buffer;
  // fread gives 0 at the end of the output. A last piece shorter than 512 bytes is still appended,
  // by its real length n.
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
    run.output.append(buffer.data(), n);
  run.status = ::pclose(pipe);
  return run;
}

TEST(JsonParseCommand, ReadsTheFileAsTheTextReaderDoesAndReportsWhatTheTreeRefuses) {
  // mkdtemp replaces the six X's in place, so the pattern has to be a writable string.
  std::string pattern = (fs::temp_directory_path() / "wendlow-json-command-XXXXXX").string();
  const fs::path folder = ::mkdtemp(pattern.data());
  struct Case {
    const char* what;
    std::string text;
    int exitCode;
    // Text that has to occur somewhere in the merged output; it need not be the whole of it.
    std::string output;
  } cases[] = {
      {"a byte-order mark at the start", "\xEF\xBB\xBF{\"b\":[1],\"a\":\"x\"}", 0,
       "{\"a\":\"x\",\"b\":[1]}\n"},
      {"a key given twice", "{\"a\":1,\"a\":2}", 1,
       "A property with the same key 'a' already exists in the property tree."},
      {"a byte-order mark after white space", " \xEF\xBB\xBF{}", 1, "not parsing neither key, nor value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = folder / "in.json";
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the child process opens it.
    std::ofstream(file, std::ios::binary) << c.text;
    CommandRun run = JsonParse(file);
    ASSERT_TRUE(WIFEXITED(run.status));
    EXPECT_EQ(WEXITSTATUS(run.status), c.exitCode);
    EXPECT_NE(run.output.find(c.output), std::string::npos) << run.output;
  }
  fs::remove_all(folder);
}

}  // namespace
