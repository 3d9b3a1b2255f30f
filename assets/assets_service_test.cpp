/*
 * Runs the assets service against a test web server and a data folder on disk, and checks what
 * ends up in the cache. A test typically starts the core with a JSON configuration, asks for a
 * file, lets frames run until the request ends, then compares status codes, files, metadata, log
 * lines and the server's request counts. Files that the clean-up at initialisation should judge
 * must be written before StartCore. Requests that need no download are expected to be done without
 * a single frame.
 */
#include "assets/assets_service.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

#include "assets/cache.h"
#include "assets/temporary_file_name.h"
#include "assets/testing/assets_test_fixture.h"
#include "engine/graphics/texture2d.h"
#include "engine/net/file_downloader.h"
#include "engine/testing/images.h"
#include "framework/core/core.h"

namespace Quorvex::Assets {
namespace {

namespace fs = std::filesystem;
using Code = AssetsRequestStatusCode;

std::string Bytes(const std::vector<std::uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Stands in for the downloader's write function and fails as a full disk would: -1 with errno set
// to ENOSPC.
ssize_t FullDisk(int, const void*, std::size_t) {
  errno = ENOSPC;
  return -1;
}

// The first entry of times is the access time, cut to whole seconds; UTIME_OMIT leaves the
// modification time alone. A failed assertion here leaves just this helper, not the calling test.
void SetAccessTime(const fs::path& p, std::chrono::system_clock::time_point t) {
  auto s = std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
  struct timespec times[2] = {{static_cast<time_t>(s), 0}, {0, UTIME_OMIT}};
  ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
}

class AssetsDownloadTest : public Testing::AssetsTest {
 protected:
  // The routes cover a known type, a type with a charset, no type at all, two error answers, and a
  // file slow enough to be timed out or cancelled while under way.
  AssetsDownloadTest() {
    png = Bytes(engine::testing::TinyPng());
    server.Serve("/pic.jpg", Bytes(engine::testing::TinyJpeg()), "image/jpeg");
    server.Serve("/page", "<html></html>", "text/html; charset=utf-8");
    server.Serve("/raw", "raw bytes", "");
    server.Serve("/files/logo.png", png, "image/png");
    server.Serve("/missing", "none", "text/plain", 404);
    server.Serve("/broken", "oops", "text/plain", 500);
    server.ServeSlowly("/slow.png", png, 3000);
  }
  // The write function is static state that outlives the fixture, and a failed ASSERT can leave a
  // test early, so it is put back here.
  ~AssetsDownloadTest() override { engine::net::FileDownloader::SetWriteFunctionForTesting(nullptr); }

  // Outcome of one temporary download. The code stays -1 if no callback ran or the callback got a
  // null request.
  struct Temp {
    bool done = false, ok = false;
    int code = -1;
    std::string location;
  };
  // Starts a temporary download and runs frames until a callback reports back. If the wait gives
  // up, done stays false, which callers can assert on.
  Temp DownloadTemp(const std::string& url, std::uint32_t version = 1, bool cancel = false) {
    Temp t;
    // Builds both callbacks from one body. The inner lambda copies ok, since that parameter is
    // gone by the time a callback runs, and refers to t, which lives until this helper returns.
    auto record = [&t](bool ok) {
      return [&t, ok](AssetFileDownloadRequest* f) {
        t.done = true;
        t.ok = ok;
        if (f) {
          t.code = static_cast<int>(f->StatusCode());
          t.location = f->DownloadedFileLocation();
        }
      };
    };
    service().DownloadTemporaryResource(url, version, {}, record(true), record(false));
    // Cancels before any frame has been run here, so the download is still under way.
    if (cancel) service().CancelAllDownloads();
    FramesUntil([&] { return t.done; });
    return t;
  }
  // The text passed in is pasted unquoted and must be a JSON array. With this base address, both
  // logo.png and /logo.png as server path lead to /files/logo.png.
  std::string ServerConfig(const std::string& resources) {
    return R"({"timeout":5000,"serverConfig":{"url":")" + server.Url("/files/") + R"("},"resources":)" +
           resources + "}";
  }
  // Files below Temp that are neither cached files nor their metadata.
  std::vector<std::string> Leftovers() {
    std::vector<std::string> out;
    // Iterating over a missing folder would throw, and no folder means no leftovers.
    if (!fs::exists(dataDir() / "Temp")) return out;
    for (auto& e : fs::recursive_directory_iterator(dataDir() / "Temp"))
      if (e.path().filename().string().find(".partial-") != std::string::npos)
        out.push_back(e.path().string());
    return out;
  }

  std::string png;
};

// ctest-label: tsan
TEST_F(AssetsDownloadTest, ContentTypesChooseTheExtensionWhileTheMetadataKeepsTheBaseName) {
  // The base name can be worked out from the URL alone, whereas the extension is known after the
  // answer arrives. Metadata under the base name therefore lets a later lookup find the full file
  // name.
  StartCore();
  // The charset part does not affect the extension but is kept in the stored type; an empty type
  // gives no extension.
  struct Case {
    const char* path;
    const char* ext;
    const char* mime;
  } cases[] = {{"/pic.jpg", ".jpg", "image/jpeg"},
               {"/page", ".html", "text/html; charset=utf-8"},
               {"/raw", "", ""},
               {"/files/logo.png", ".png", "image/png"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string url = server.Url(c.path);
    auto t = DownloadTemp(url);
    ASSERT_TRUE(t.ok);
    const std::string base = TemporaryBaseName(url);
    EXPECT_EQ(t.location, base + c.ext);
    EXPECT_TRUE(DataFileExists(base + c.ext));
    auto meta = Cache::LoadFileMeta(base);
    ASSERT_TRUE(meta) << "the metadata file is named after the base name";
    EXPECT_EQ(meta->fileExtension, c.ext);
    EXPECT_EQ(meta->mimeType, c.mime);
    EXPECT_EQ(meta->fileVersion, 1u);
    // The path returned here is absolute, while the location reported by the download is relative
    // to the data folder.
    EXPECT_EQ(service().GetCachedTemporaryResourcePath(url), Cache::Absolute(base + c.ext));
  }
  EXPECT_TRUE(Leftovers().empty());
}

// ctest-label: tsan
TEST_F(AssetsDownloadTest, FailuresMapToAssetCodesAndLeaveNeitherFileNorMetadata) {
  // The expected codes are the service's own, not HTTP ones: a 404 answer becomes 400, a time-out
  // 1, a full disk 101 and a cancelled download 401.
  struct Case {
    const char* name;
    const char* path;
    int code;
    bool fullDisk = false;
    bool cancel = false;
    int timeoutMs = 10000;
  } cases[] = {{"time-out", "/slow.png", 1, false, false, 150},
               {"full disk", "/files/logo.png", 101, true},
               {"cancelled", "/slow.png", 401, false, true},
               {"not found", "/missing", 400},
               {"server error", "/broken", 500}};
  int n = 0;
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for each case, so the failing write of the full disk case does not carry over into
    // the next.
    engine::net::FileDownloader::SetWriteFunctionForTesting(c.fullDisk ? &FullDisk : nullptr);
    // The time-out comes from the start configuration, so a new value needs a restart. On the
    // first pass nothing is running yet.
    if (Core::IsInitialized()) Core::Deinitialize(true, {});
    StartCore(R"({"timeout":)" + std::to_string(c.timeoutMs) + "}");
    // Gives each case its own address, so the two that use /slow.png ask for ?case=1 and ?case=3
    // and cannot share a cached result.
    const std::string url = server.Url(c.path) + "?case=" + std::to_string(++n);
    auto t = DownloadTemp(url, 1, c.cancel);
    ASSERT_TRUE(t.done);
    EXPECT_FALSE(t.ok);
    EXPECT_EQ(t.code, c.code);
    EXPECT_FALSE(service().GetCachedTemporaryResourcePath(url));
    EXPECT_FALSE(DataFileExists(TemporaryBaseName(url)));
    EXPECT_TRUE(Leftovers().empty());
  }
}

// ctest-label: tsan
TEST_F(AssetsDownloadTest, ACachedTemporaryFileAtAHigherVersionServesALowerOneWithoutNetwork) {
  StartCore();
  const std::string url = server.Url("/pic.jpg");
  ASSERT_TRUE(DownloadTemp(url, 2).ok);
  EXPECT_EQ(server.Requests("/pic.jpg"), 1);
  // Drops the first download's messages, so the line looked for below must come from the second
  // request.
  logs.Clear();
  auto again = DownloadTemp(url, 1);
  EXPECT_TRUE(again.ok);
  // The count still being 1 proves that the cached version 2 answered the request for version 1.
  EXPECT_EQ(server.Requests("/pic.jpg"), 1);
  EXPECT_TRUE(logs.Contains("version is higher than required"));
  EXPECT_TRUE(service().IsTemporaryResourceUpToDate(url, 2));
  EXPECT_FALSE(service().IsTemporaryResourceUpToDate(url, 3));

  auto texture = service().LoadTemporaryTexture(url, 1);
  EXPECT_TRUE(texture->IsDone) << "a cached file loads at once";
  ASSERT_TRUE(texture->LoadedTexture);
  // The test JPEG is 8 pixels wide and the test PNG 3, so the width also tells which image was
  // loaded.
  EXPECT_EQ(texture->LoadedTexture->width(), 8);
}

// ctest-label: tsan
TEST_F(AssetsDownloadTest, VariantChoiceFollowsTheDefaultVariants) {
  StartCore(ServerConfig(R"([{"identifier":"hud","variants":[{"identifier":"small"},{"identifier":"large"}]},
                             {"identifier":"plain","defaultVariant":{"serverRelativePath":"p.png"}}])"));
  // Compares addresses: both calls must return the same object, not equal copies.
  EXPECT_EQ(&service().GetVariant("plain"), &service().GetVariant("plain"));
  // A try block is used rather than EXPECT_THROW because the message text is checked too.
  try {
    service().GetVariant("hud");
    FAIL() << "no default variant is set";
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(
        e.what(),
        "Resource with identifier \"hud\" contains at least one variant. None from default variants were "
        "found. Use GetVariant with variantName instead.");
  }
  service().AddDefaultVariant("large");
  EXPECT_EQ(service().GetVariant("hud").identifier, "large");
  // A variant named in the call wins over the default list, which now holds "large".
  EXPECT_EQ(service().GetVariant("hud", "small").identifier, "small");
  try {
    service().GetVariant("hud", "tiny");
    FAIL();
  } catch (const ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Variant with identifier \"tiny\" does not exist in \"hud\" resource.");
  }
  EXPECT_THROW(service().GetVariant("nothing"), ArgumentException);
}

// ctest-label: tsan
TEST_F(AssetsDownloadTest, AShippedCopyNewerThanRequiredIsUsedWithAWarning) {
  fs::path shipped = dataDir() / "shipped";
  fs::create_directories(shipped / "Assets");
  // The temporary stream is closed at the end of this statement, so the whole image is on disk
  // before the service reads it.
  std::ofstream(shipped / "Assets/logo.png", std::ios::binary) << png;
  options_.resourcesDir = shipped.string();
  // The new folder is set in the options first, so that the restarted runtime picks it up.
  Restart();
  Quorvex::Testing::LogCapture logs;  // the new runtime starts a new log
  StartCore(ServerConfig(R"([{"identifier":"logo","defaultVariant":{"serverRelativePath":"logo.png",
      "requiredVersion":1,"streamingAssetsPath":"Assets/logo.png","versionInStreamingAssets":2}}])"));
  // Nothing has been downloaded; the shipped version 2 alone satisfies the required version 1.
  EXPECT_TRUE(service().IsResourceUpToDate("logo"));
  auto request = service().LoadTexture("logo");
  ASSERT_TRUE(request->IsDone);
  EXPECT_TRUE(request->IsSuccessful);
  EXPECT_EQ(request->LoadedTexture->width(), 3);
  EXPECT_TRUE(logs.Contains("version in streaming assets is higher than required"));
  EXPECT_TRUE(logs.Contains("from streaming assets..."));
  EXPECT_EQ(server.Requests("/files/logo.png"), 0);
}

// ctest-label: tsan
TEST_F(AssetsDownloadTest, AnOutdatedCachedFileIsDownloadedAgainAndASecondLoadMeanwhileGets402) {
  StartCore(ServerConfig(
      R"([{"identifier":"logo","defaultVariant":{"serverRelativePath":"/logo.png","requiredVersion":2}}])"));
  WriteDataFile("AssetBundles/logo.png", "old");
  // Metadata says version 1 while the configuration requires 2, which is what makes the cached
  // file outdated.
  Cache::CreateFileMeta("AssetBundles/logo", 1, "image/png", ".png");
  EXPECT_FALSE(service().IsResourceUpToDate("logo"));

  auto first = service().LoadTexture("logo");
  EXPECT_EQ(first->State, AssetRequestState::Downloading);
  EXPECT_TRUE(service().IsDownloadingResource("logo"));
  bool secondEnded = false;
  // The callback runs inside this call, before second is assigned, so it just sets a flag.
  auto second = service().LoadTexture("logo", {}, [&](TextureRequest&) { secondEnded = true; });
  EXPECT_TRUE(secondEnded) << "the second load ends at once";
  EXPECT_EQ(second->StatusCode, Code::AlreadyDownloading);
  EXPECT_FALSE(second->IsSuccessful);

  ASSERT_TRUE(FramesUntil([&] { return first->IsDone; }));
  EXPECT_TRUE(first->IsSuccessful) << first->Error;
  EXPECT_EQ(first->LoadedTexture->width(), 3);
  // The new download replaced the metadata as well; otherwise the file would count as outdated
  // again at the next load.
  EXPECT_EQ(Cache::GetFileVersion("AssetBundles/logo"), 2u);
  EXPECT_TRUE(service().IsResourceUpToDate("logo"));
  EXPECT_FALSE(service().IsDownloadingResource("logo"));
  // One request in total shows that the refused second load did not start a download of its own.
  EXPECT_EQ(server.Requests("/files/logo.png"), 1);
}

// ctest-label: tsan
TEST_F(AssetsDownloadTest, ClearingKeepsConfiguredVariantsAndDropsTheRest) {
  const std::string config = ServerConfig(R"([{"identifier":"hud","variants":[{"identifier":"small"}]},
                                              {"identifier":"logo"}])");
  // The first two paths belong to configured entries, a named variant and a resource without
  // variants. The third matches nothing in the configuration and must go.
  for (const char* base : {"AssetBundles/hud/small", "AssetBundles/logo", "AssetBundles/gone/old"}) {
    WriteDataFile(std::string(base) + ".png", "x");
    WriteDataFile(std::string(base) + ".meta",
                  R"({"fileVersion":1,"mimeType":"image/png","fileExtension":".png"})");
  }
  // An unfinished download of a killed run and temporary files read 8 and 6 days ago.
  WriteDataFile("Temp/pic_1.jpg.partial-AbC123", "half");
  WriteDataFile("Temp/old_1", "o");
  WriteDataFile("Temp/old_1.meta", R"({"fileVersion":1,"mimeType":"","fileExtension":""})");
  WriteDataFile("Temp/recent_1", "r");
  const auto now = std::chrono::system_clock::now();
  // Both files were just written, so their modification times are fresh and the access time alone
  // can set them apart. Eight and six days lie on either side of the age limit.
  SetAccessTime(dataDir() / "Temp/old_1", now - std::chrono::hours(24 * 8));
  SetAccessTime(dataDir() / "Temp/recent_1", now - std::chrono::hours(24 * 6));

  StartCore(config);  // initialisation clears the cache
  EXPECT_TRUE(DataFileExists("AssetBundles/hud/small.png"));
  EXPECT_TRUE(DataFileExists("AssetBundles/logo.png"));
  EXPECT_FALSE(DataFileExists("AssetBundles/gone/old.png"));
  EXPECT_FALSE(DataFileExists("AssetBundles/gone/old.meta"));
  EXPECT_FALSE(DataFileExists("AssetBundles/gone")) << "its emptied folder goes too";
  EXPECT_TRUE(logs.Contains("Removed undefined assets resource from the cache: AssetBundles/gone/old.png"));
  EXPECT_FALSE(DataFileExists("Temp/old_1"));
  EXPECT_FALSE(DataFileExists("Temp/old_1.meta"));
  EXPECT_TRUE(logs.Contains("Removed unused assets temporary file from the cache: Temp/old_1"));
  EXPECT_TRUE(DataFileExists("Temp/recent_1"));
  // This one goes although its access time was not set back: unfinished downloads are removed
  // whatever their age.
  EXPECT_FALSE(DataFileExists("Temp/pic_1.jpg.partial-AbC123"));
}

// ctest-label: tsan
TEST_F(AssetsDownloadTest, AFileInTheOlderLayoutMovesToItsVariantPath) {
  StartCore(
      ServerConfig(R"([{"identifier":"logo","defaultVariant":{"serverRelativePath":"/img/logo.png"}}])"));
  // The older layout used the server path as base name and still added the extension, hence
  // .png.png. The metadata sits beside it under the base name.
  WriteDataFile("AssetBundles/img/logo.png.png", png);
  Cache::CreateFileMeta("AssetBundles/img/logo.png", 1, "image/png", ".png");
  auto request = service().LoadTexture("logo");
  // Done without running a frame, since the file is moved and loaded inside the call.
  ASSERT_TRUE(request->IsDone);
  EXPECT_TRUE(request->IsSuccessful) << request->Error;
  EXPECT_TRUE(logs.Contains("Moving resource \"logo\" to the new path..."));
  EXPECT_TRUE(Cache::ContainsFile("AssetBundles/logo"));
  EXPECT_FALSE(DataFileExists("AssetBundles/img/logo.png.meta"));
  EXPECT_EQ(server.Requests("/files/img/logo.png"), 0);
}

// ctest-label: tsan
TEST_F(AssetsDownloadTest, ADamagedDownloadedTextureEndsWith200) {
  // The type says PNG but the content is not an image, so the download succeeds and the failure
  // comes from decoding.
  server.Serve("/files/fake.png", "not a png", "image/png");
  StartCore(ServerConfig(R"([{"identifier":"fake","defaultVariant":{"serverRelativePath":"fake.png"}}])"));
  auto request = service().LoadTexture("fake");
  ASSERT_TRUE(FramesUntil([&] { return request->IsDone; }));
  EXPECT_FALSE(request->IsSuccessful);
  EXPECT_EQ(request->StatusCode, Code::ResourceLoadFailed);
  EXPECT_EQ(request->Error, "Requested texture cannot be loaded. Make sure it is encoded as jpg or png.");
}

}  // namespace
}  // namespace Quorvex::Assets
