// The whole program over a configuration that cannot be read: the game still plays.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(SimOverACorruptedConfiguration, RunsToItsEndWithTheFrameworkAtItsDefaults) {
  std::string pattern = (fs::temp_directory_path() / "wendlow-corrupted-config-XXXXXX").string();
  const fs::path folder = ::mkdtemp(pattern.data());
  const fs::path resources = folder / "resources", data = folder / "data";
  const char* shipped = std::getenv("WENDLOW_RESOURCES");  // set for every test by CTest
  ASSERT_NE(shipped, nullptr);
  fs::copy(shipped, resources, fs::copy_options::recursive);
  // A key given twice, with exceptions switched on: the tree refuses the document.
  std::ofstream(resources / "Core/config.json", std::ios::trunc)
      << R"({"servicesFacade":{"initializeCoreAutomatically":true},)"
      << R"("diagnostics":{"throwExceptions":"true","throwExceptions":"false"}})";
  const std::string command = "WENDLOW_RESOURCES='" + resources.string() + "' " + WENDLOW_BINARY +
                              " sim --minutes 1 --json --data-dir '" + data.string() + "' 2>/dev/null";
  std::string summary;
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::array<char, 512> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) summary.append(buffer.data(), n);
  const int status = ::pclose(pipe);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_NE(summary.find("\"simulated_seconds\":60"), std::string::npos) << summary;  // compact JSON
  std::ifstream log(data / "wendlow.log");
  std::stringstream text;
  text << log.rdbuf();
  EXPECT_NE(text.str().find("Corrupted config file. Check config.json."), std::string::npos);
  fs::remove_all(folder);
}

}  // namespace
