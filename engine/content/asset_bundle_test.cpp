/*
 * Drives bundle loads frame by frame through the fixture and checks their outcome. Files are
 * produced with WriteBundle, sometimes damaged on purpose, and each small file needs a single
 * Frame to finish.
 */
#include "engine/content/asset_bundle.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/content/bundle_format.h"
#include "engine/testing/engine_test.h"

namespace engine {
namespace {

class AssetBundleTest : public testing::EngineTest {
 protected:
  std::string WriteFile(const std::string& name, const std::string& bytes) {
    auto path = (dataDir() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST_F(AssetBundleTest, LoadsAtTheNextUpdateAndRefusesASecondBundleOfTheSameName) {
  // The explicit length of 9 keeps the embedded NUL and the four bytes after it; a plain literal
  // would stop at "PNG".
  BundleContents c{"ui", {{"logo.png", std::string("\x89PNG\0data", 9)}, {"text", "hello"}}};
  auto path = WriteFile("ui.bundle", WriteBundle(c));
  auto first = AssetBundle::LoadFromFileAsync(path);
  EXPECT_FALSE(first->isDone());
  Frame();
  ASSERT_TRUE(first->isDone());
  ASSERT_NE(first->assetBundle(), nullptr);
  EXPECT_EQ(first->assetBundle()->LoadAsset("text").value_or(""), "hello");
  EXPECT_EQ(first->assetBundle()->LoadAsset("logo.png")->size(), 9u);
  EXPECT_EQ(AssetBundle::Find("ui"), first->assetBundle());

  // The same path can be read again, but the name check at the end of the load leaves this request
  // without a bundle.
  auto again = AssetBundle::LoadFromFileAsync(path);
  Frame();
  EXPECT_TRUE(again->isDone());
  EXPECT_EQ(again->assetBundle(), nullptr) << "a bundle of that name is already loaded";

  first->assetBundle()->Unload();
  EXPECT_EQ(AssetBundle::Find("ui"), nullptr);
}

TEST_F(AssetBundleTest, DamagedOrMissingFilesEndWithoutABundle) {
  std::string good = WriteBundle({"b", {{"x", "12345"}}});
  struct Case {
    // The good bundle ends in the entry's bytes "12345". Cutting two leaves 3 bytes where the size
    // field promises 5, and appending "zz" leaves bytes after the last entry; the parser rejects
    // both.
    const char* name;
    std::string bytes;
  } cases[] = {{"empty", ""},
               {"wrong magic", "NOTABUNDLE"},
               {"cut short", good.substr(0, good.size() - 2)},
               {"trailing bytes", good + "zz"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ParseBundle(c.bytes).has_value());
    auto r = AssetBundle::LoadFromFileAsync(WriteFile("damaged.bundle", c.bytes));
    Frame();
    EXPECT_TRUE(r->isDone());
    EXPECT_EQ(r->assetBundle(), nullptr);
  }
  auto missing = AssetBundle::LoadFromFileAsync((dataDir() / "nope.bundle").string());
  // No Frame is needed: opening fails inside the call, so the request comes back done.
  EXPECT_TRUE(missing->isDone());
  EXPECT_EQ(missing->assetBundle(), nullptr);
}

}  // namespace
}  // namespace engine
