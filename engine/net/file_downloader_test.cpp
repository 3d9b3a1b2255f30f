/*
 * Runs FileDownloader against a local HTTP server and checks the status, the callbacks and the
 * files left on disk. The fixture serves a large body, two HTTP errors and a slow answer, and Make
 * wires a downloader's callbacks to an Outcome. A test starts the download and then steps frames,
 * since results are raised at a frame's network step. The write function is shared by the whole
 * process, so a test that replaces it affects later downloads until it is reset.
 */
#include "engine/net/file_downloader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/testing/engine_test.h"
#include "engine/testing/local_http_server.h"

namespace engine::net {
namespace {

namespace fs = std::filesystem;
using S = FileDownloaderStatusCode;

// A file that cannot be opened reads as an empty string, so comparing with known content also
// proves that it exists.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Every file below a folder, relative to it.
std::vector<std::string> FilesBelow(const fs::path& root) {
  std::vector<std::string> out;
  // A destination rejected before its folder is made leaves no root at all, which counts as no
  // files.
  if (!fs::exists(root)) return out;
  for (auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).string());
  return out;
}

// Fails as write(2) does on a full disk; the sink stores this errno, and the downloader turns it
// into NoSpaceOnDisk.
ssize_t FullDisk(int, const void*, std::size_t) {
  errno = ENOSPC;
  return -1;
}

class FileDownloadTest : public engine::testing::EngineTest {
 protected:
  FileDownloadTest() {
    // Larger than the 262144-byte curl buffer, so the body reaches the sink in more than one
    // piece.
    big = std::string(300000, 'x');
    server.Serve("/big.bin", big, "application/octet-stream");
    server.Serve("/missing", "gone", "text/plain", 404);
    server.Serve("/broken", "oops", "text/plain", 500);
    server.ServeSlowly("/slow", "late", 3000);
    folder = dataDir() / "downloads";
  }
  // Puts the real write back even when a test ends early on a failed assertion.
  ~FileDownloadTest() override { FileDownloader::SetWriteFunctionForTesting(nullptr); }

  // The callbacks hold a reference to this, so it must be declared before its downloader and
  // outlive it.
  struct Outcome {
    bool succeeded = false, failed = false;
    std::vector<float> progress;
  };
  std::unique_ptr<FileDownloader> Make(const std::string& path, const std::string& dest, Outcome& out,
                                       int timeoutMs = 5000) {
    auto d = std::make_unique<FileDownloader>(server.Url(path), dest, folder.string(), timeoutMs);
    d->onProgress = [&out](float p) { out.progress.push_back(p); };
    d->onSuccess = [&out](FileDownloader&) { out.succeeded = true; };
    d->onFailure = [&out](FileDownloader&) { out.failed = true; };
    return d;
  }
  // The frame limit keeps a download that hangs from blocking the test; the checks after the loop
  // then fail.
  void FramesUntilDone(const FileDownloader& d, int n = 6) {
    for (int i = 0; i < n && !d.isDone(); ++i) Frame();
  }

  engine::testing::LocalHttpServer server;
  std::string big;
  fs::path folder;
};

// ctest-label: tsan
TEST_F(FileDownloadTest, WritesTheWholeBodyAtTheDestinationAndReportsProgress) {
  Outcome out;
  // Neither sub nor dir exists yet, so this also covers Start making the parent folders.
  auto d = Make("/big.bin", "sub/dir/big.bin", out);
  d->Start();
  FramesUntilDone(*d);
  ASSERT_TRUE(out.succeeded);
  EXPECT_FALSE(out.failed);
  EXPECT_EQ(d->status(), S::Success);
  EXPECT_EQ(ReadFile(folder / "sub/dir/big.bin"), big);
  EXPECT_EQ(FilesBelow(folder), std::vector<std::string>{"sub/dir/big.bin"}) << "no temporary file is left";
  ASSERT_FALSE(out.progress.empty());
  EXPECT_EQ(out.progress.back(), 1.0f);
  EXPECT_EQ(d->responseHeaders().Get("Content-Type").value_or(""), "application/octet-stream");
}

// ctest-label: tsan
TEST_F(FileDownloadTest, FailuresGiveTheirStatusAndLeaveNoFile) {
  struct Case {
    const char* name;
    const char* path;
    const char* dest;
    S status;
    int timeoutMs = 5000;
    bool fullDisk = false;
    bool cancel = false;
  } cases[] = {
      {"not found", "/missing", "a.bin", S::BadWebRequest},
      {"server error", "/broken", "a.bin", S::ServerError},
      {"time-out", "/slow", "a.bin", S::Timeout, 150},
      {"full disk", "/big.bin", "a.bin", S::NoSpaceOnDisk, 5000, true},
      {"cancelled", "/slow", "a.bin", S::WebRequestCanceled, 5000, false, true},
      {"leaves the folder", "/big.bin", "../outside.bin", S::FileSaveFailed},
      {"absolute", "/big.bin", "/tmp/wendlow-absolute.bin", S::FileSaveFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for each case, so the cases after the full disk one get the real write again.
    FileDownloader::SetWriteFunctionForTesting(c.fullDisk ? &FullDisk : nullptr);
    Outcome out;
    auto d = Make(c.path, c.dest, out, c.timeoutMs);
    d->Start();
    // No frame runs in between, so the cancel may reach the network thread together with the
    // start.
    if (c.cancel) d->Cancel();
    FramesUntilDone(*d);
    EXPECT_TRUE(out.failed);
    EXPECT_FALSE(out.succeeded);
    EXPECT_EQ(d->status(), c.status) << d->error();
    EXPECT_FALSE(d->error().empty());
    // The cases share one folder, so a file left by one would also fail those after it.
    EXPECT_TRUE(FilesBelow(folder).empty());
    // This is where "../outside.bin" would land, one level above the download folder.
    EXPECT_FALSE(fs::exists(dataDir() / "outside.bin"));
  }
  EXPECT_FALSE(fs::exists("/tmp/wendlow-absolute.bin"));
}

// ctest-label: tsan
TEST_F(FileDownloadTest, FullDiskAndCancelTextsAreTheDownloaderOwn) {
  FileDownloader::SetWriteFunctionForTesting(&FullDisk);
  Outcome out;
  auto d = Make("/big.bin", "a.bin", out);
  d->Start();
  FramesUntilDone(*d);
  EXPECT_EQ(d->error(), "There is no space on the disk to download the file");
  // The first download is done by now; the second needs the real write, so that its error can come
  // from the cancel alone.
  FileDownloader::SetWriteFunctionForTesting(nullptr);
  Outcome out2;
  auto c = Make("/slow", "b.bin", out2);
  c->Start();
  c->Cancel();
  FramesUntilDone(*c);
  EXPECT_EQ(c->error(), "Request has been cancelled.");
}

// ctest-label: tsan
TEST_F(FileDownloadTest, AnExistingDestinationIsKeptUnlessOverwriteIsOn) {
  fs::create_directories(folder);
  // The temporary stream closes at the end of this statement, so the old content is on disk before
  // Start looks for the file.
  std::ofstream(folder / "a.bin") << "old";
  Outcome keep;
  auto d = Make("/big.bin", "a.bin", keep);
  d->Start();
  FramesUntilDone(*d);
  EXPECT_EQ(d->status(), S::FileAlreadyExist);
  EXPECT_NE(d->error().find("Set OverwriteIfExists to true"), std::string::npos);
  EXPECT_EQ(ReadFile(folder / "a.bin"), "old");

  Outcome replace;
  auto o = Make("/big.bin", "a.bin", replace);
  // Has to be set before Start, which checks it and copies it into the sink.
  o->overwriteIfExists = true;
  o->Start();
  FramesUntilDone(*o);
  EXPECT_TRUE(replace.succeeded);
  EXPECT_EQ(ReadFile(folder / "a.bin"), big);
}

// ctest-label: tsan
TEST_F(FileDownloadTest, ADroppedDownloaderOrEndedRuntimeRaisesNothingAndLeavesNothing) {
  Outcome out;
  auto d = Make("/slow", "a.bin", out);
  d->Start();
  // Start makes the temporary file itself, so the path is known before any frame has run.
  EXPECT_FALSE(d->partialPath().empty());
  d.reset();
  // Gives the cancelled result a chance to arrive; it finds the downloader gone and calls nobody.
  Frame(3);
  EXPECT_FALSE(out.failed);
  EXPECT_FALSE(out.succeeded);
  EXPECT_TRUE(FilesBelow(folder).empty()) << ::testing::PrintToString(FilesBelow(folder));

  Outcome out2;
  auto running = Make("/slow", "b.bin", out2);
  running->Start();
  // Here the downloader outlives the runtime its transfer ran on, the reverse of the case above.
  Restart();
  EXPECT_FALSE(out2.failed);
  EXPECT_FALSE(out2.succeeded);
  EXPECT_TRUE(FilesBelow(folder).empty()) << "the runtime's end removes the temporary file";
}

}  // namespace
}  // namespace engine::net
