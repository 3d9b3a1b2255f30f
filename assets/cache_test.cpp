/*
 * Checks the asset cache from its pure helpers up to real files on disk. The first tests feed
 * plain values to the naming, content type, status code and metadata functions and need no engine.
 * The later ones write files into the fixture's data folder, call the static Cache functions with
 * paths relative to it, then inspect the folder and the captured log. Within a cache test the
 * steps build on each other, so their order matters.
 */
#include "assets/cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "assets/asset_file_download_request.h"
#include "assets/asset_metadata.h"
#include "assets/assets_request_status_code.h"
#include "assets/temporary_file_name.h"
#include "engine/testing/engine_test.h"

namespace Quorvex::Assets {
namespace {

namespace fs = std::filesystem;

TEST(TemporaryFileName, HostileLastPathElementsStayDirectlyInsideTemp) {
  const char* urls[] = {
      "http://127.0.0.1/a/..",
      "http://127.0.0.1/a/../../etc/passwd",
      "http://127.0.0.1/x/..%2F..%2Fescape.png",
      "http://127.0.0.1/x/a\\..\\..\\b.png",
      "http://127.0.0.1/x/nul\0byte.png",
      "http://127.0.0.1/x/line\nfeed\ttab.png",
      "http://127.0.0.1/x/",
      "http://127.0.0.1",
      "http://127.0.0.1/x/.hidden",
      "http://127.0.0.1/x/name.?q=/../../z",
      "http://127.0.0.1/x/caf\xc3\xa9.jpg",
  };
  // 500 letters exceed kMaxNameLength (64), so this URL exercises the cut.
  std::string longName = "http://127.0.0.1/" + std::string(500, 'a') + ".png";
  std::vector<std::string> all(std::begin(urls), std::end(urls));
  // The array entry with the embedded NUL ends at "nul" when converted from a C string. The
  // explicit length of 31 keeps the NUL and the "byte.png" after it.
  all.push_back(std::string("http://127.0.0.1/x/nul\0byte.png", 31));
  all.push_back(longName);
  for (const auto& url : all) {
    SCOPED_TRACE(url);
    const std::string base = TemporaryBaseName(url);
    ASSERT_TRUE(base.starts_with("Temp/"));
    const std::string name = base.substr(5);
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_EQ(name.find('\\'), std::string::npos);
    EXPECT_NE(name, "..");
    EXPECT_FALSE(name.starts_with("."));
    // The cast matters for the bytes of "caf\xc3\xa9": isalnum is undefined for negative values
    // other than EOF, and char may be signed.
    for (char c : name)
      EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.');
    // At most 64 characters of name, one '_' and the ten digits of the largest 32-bit hash,
    // 4294967295.
    EXPECT_LE(name.size(), kMaxNameLength + 1 + 10);
    // lexically_normal folds ".." without touching the disk, so a name that climbed out of the
    // folder would change the parent path here.
    EXPECT_EQ(fs::path("/data" / fs::path(base)).lexically_normal().parent_path(), fs::path("/data/Temp"));
    EXPECT_EQ(base, TemporaryBaseName(url)) << "the same URL names the same file every time";
  }
  EXPECT_EQ(TemporaryBaseName("http://h.invalid/p/pic.jpg").substr(0, 9), "Temp/pic_");
  EXPECT_EQ(TemporaryBaseName("http://h.invalid/p/a.b.c.png").substr(0, 11), "Temp/a.b.c_");
  // Both URLs end in pic.jpg, so only the hash over the whole URL keeps their files apart.
  EXPECT_NE(TemporaryBaseName("http://h.invalid/1/pic.jpg"), TemporaryBaseName("http://h.invalid/2/pic.jpg"));
  // The hash is unsigned decimal: a value past INT32_MAX keeps all its digits, no sign.
  const std::string suffix =
      TemporaryBaseName("http://h.invalid/x").substr(TemporaryBaseName("http://h.invalid/x").rfind('_') + 1);
  EXPECT_EQ(suffix, std::to_string(StableHash("http://h.invalid/x")));
}

// Matching ignores case, surrounding spaces and parameters after ';', but needs the whole type:
// "text/htmlx" gets no extension although it begins with "text/html".
TEST(AssetContentType, MediaTypesPickTheExtension) {
  struct Case {
    const char* type;
    const char* ext;
  } cases[] = {{"image/jpeg", ".jpg"},
               {"image/jpg", ".jpg"},
               {"IMAGE/PNG", ".png"},
               {"text/html; charset=utf-8", ".html"},
               {" video/mp4 ", ".mp4"},
               {"image/gif", ".gif"},
               {"", ""},
               {"application/octet-stream", ""},
               {"text/htmlx", ""}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(ExtensionForContentType(c.type), c.ext);
  }
}

TEST(AssetStatusCode, DownloaderCodesMapAndCarryTheirMessages) {
  using D = engine::net::FileDownloaderStatusCode;
  struct Case {
    D from;
    int to;
  } cases[] = {{D::Success, 0},          {D::UnknownError, 1},         {D::Timeout, 1},
               {D::FileSaveFailed, 100}, {D::NoSpaceOnDisk, 101},      {D::FileAlreadyExist, 100},
               {D::BadWebRequest, 400},  {D::WebRequestCanceled, 401}, {D::ServerError, 500}};
  // Compared as integers, so renumbering an enumerator fails the test even if the mapping stays
  // right.
  for (auto& c : cases) EXPECT_EQ(static_cast<int>(AnalyzeFileDownloaderStatusCode(c.from)), c.to);
  EXPECT_EQ(GetMessage(AssetsRequestStatusCode::NoSpaceOnDisk),
            "Not enough space on disk to save the resource.");
  EXPECT_EQ(GetMessage(402), "Already downloading the assets resource by another request.");
  // A plain integer picks the int overload, which must also accept numbers that have no
  // enumerator, such as 403.
  EXPECT_EQ(GetMessage(403), "");
}

TEST(AssetMetadata, ReadsWhatItWritesAndRefusesDamagedText) {
  AssetMetadata m{2, "image/jpeg", ".jpg"};
  EXPECT_EQ(m.ToJson(), R"({"fileVersion":2,"mimeType":"image/jpeg","fileExtension":".jpg"})");
  auto back = AssetMetadata::FromJson(m.ToJson());
  // Fatal on failure, because the next lines dereference the optional.
  ASSERT_TRUE(back);
  EXPECT_EQ(back->fileVersion, 2u);
  EXPECT_EQ(back->fileExtension, ".jpg");
  // The extension is appended to the base path, so one holding separators, like "/../../x", could
  // name a file outside the cache folder. A lone "." is refused too.
  for (const char* bad : {"", "{", "[1,2]", R"({"fileExtension":"/../../x"})", R"({"fileExtension":"."})"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(AssetMetadata::FromJson(bad));
  }
}

class AssetCacheTest : public engine::testing::EngineTest {
 protected:
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((dataDir() / rel).parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // test goes on.
    std::ofstream(dataDir() / rel) << text;
  }
};

TEST_F(AssetCacheTest, AFileCountsAsCachedOnlyWithItsMetadataAndAtTheRequiredVersion) {
  Write("Temp/pic_1.jpg", "jpeg");
  EXPECT_FALSE(Cache::ContainsFile("Temp/pic_1")) << "no metadata yet";
  Cache::CreateFileMeta("Temp/pic_1", 2, "image/jpeg", ".jpg");
  EXPECT_TRUE(Cache::ContainsFile("Temp/pic_1"));
  EXPECT_EQ(Cache::ResolveFile("Temp/pic_1"), "Temp/pic_1.jpg");
  // Recorded version 2 satisfies a required 1 but logs a warning; a required 3 is refused.
  EXPECT_TRUE(Cache::IsCachedVersionUpToDate("Temp/pic_1", 1));
  EXPECT_TRUE(log().Contains("version is higher than required"));
  EXPECT_FALSE(Cache::IsCachedVersionUpToDate("Temp/pic_1", 3));
  EXPECT_THROW(Cache::GetFileVersion("Temp/none"), FileNotFoundException);
  EXPECT_THROW(Cache::CreateFileMeta("Temp/none", 1, "", ""), InvalidOperationException);
  EXPECT_EQ(Cache::GetFilesInDirectory("Temp"), std::vector<std::string>{"Temp/pic_1.jpg"});

  // Deletes by the file's own path, whereas the calls above use the base path; the metadata must
  // go as well.
  Cache::DeleteFile("Temp/pic_1.jpg", true);
  EXPECT_FALSE(fs::exists(dataDir() / "Temp/pic_1.jpg"));
  EXPECT_FALSE(fs::exists(dataDir() / "Temp/pic_1.meta"));
  EXPECT_FALSE(fs::exists(dataDir() / "Temp")) << "the emptied folder goes too";
  EXPECT_TRUE(fs::exists(dataDir())) << "never the data folder";
}

TEST_F(AssetCacheTest, DamagedMetadataIsKeptAsideAndTheFileIsNotCached) {
  // Written without an extension, so the file does exist at its base path and only the cut-off
  // JSON can make it count as uncached.
  Write("Temp/pic_1", "bytes");
  Write("Temp/pic_1.meta", "{\"fileVersion\":");
  EXPECT_FALSE(Cache::ContainsFile("Temp/pic_1"));
  EXPECT_TRUE(fs::exists(dataDir() / "Temp/pic_1.meta.damaged-1"));
  EXPECT_TRUE(log().Contains("Damaged asset metadata"));
}

}  // namespace
}  // namespace Quorvex::Assets
