// The reference cross-promotion server over real HTTP, and a simulation against it from end to
// end (the program as a shell runs it).

#include "app/promo_server/promo_server.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/app/resources.h"
#include "framework/json/json.h"

namespace app {
namespace {

namespace fs = std::filesystem;

std::string DemoSet() { return (fs::path(WENDLOW_SOURCE_DIR) / "resources" / "crosspromo").string(); }

// A missing file gives an empty list, which lets a caller poll for a file that has not been
// written yet.
std::vector<std::string> Lines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class PromoServerTest : public ::testing::Test {
 protected:
  PromoServerTest() {
    // mkdtemp replaces the X's in place, so it needs a writable string and not a temporary's
    // c_str().
    std::string pattern = (fs::temp_directory_path() / "wendlow-promo-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
  }
  ~PromoServerTest() override { fs::remove_all(folder); }
  // Uses EXPECT because ASSERT returns without a value and does not compile here. Callers
  // therefore check the returned pointer themselves before using it.
  std::unique_ptr<PromoServer> Serve(PromoServerOptions options) {
    std::string error;
    auto server = PromoServer::Create(options, &error);
    EXPECT_TRUE(server) << error;
    if (server) {
      EXPECT_TRUE(server->Start(&error)) << error;
    }
    return server;
  }
  fs::path folder;
};

TEST_F(PromoServerTest, ServesTheDemoSetAndRecordsEveryRequest) {
  PromoServerOptions options;
  options.dir = DemoSet();
  options.recordFile = (folder / "r.jsonl").string();
  auto server = Serve(options);
  ASSERT_TRUE(server);
  httplib::Client client("127.0.0.1", server->port());
  EXPECT_EQ(client.Get("/ping")->status, 200);
  EXPECT_NE(client.Get("/banner.html")->body.find("<html"), std::string::npos);
  // The rewarded unit is left out on purpose: it draws on the same pictures as the interstitial,
  // so its empty list below shows that the request decides.
  auto queue =
      client.Post("/api/queue", R"({"app_id":"com.vantor.wendlow","ad_units":["interstitial","banner"]})",
                  "application/json");
  ASSERT_EQ(queue->status, 200);
  auto tree = Quorvex::Serialization::Json::GetPropertyTreeFromJson(queue->body);
  EXPECT_EQ(tree->GetProperty("app")->Value(), "com.vantor.wendlow");
  EXPECT_EQ(tree->GetPropertyTree("ad_units/interstitial")->Trees().size(), 3u);
  EXPECT_EQ(tree->GetPropertyTree("ad_units/rewarded")->Trees().size(), 0u) << "not asked for";
  const std::string video(tree->GetProperty("ad_units/interstitial/0/assets/video")->Value());
  ASSERT_EQ(video.rfind(server->BaseUrl(), 0), 0u) << "every address is on the server: " << video;
  auto picture = client.Get(video.substr(server->BaseUrl().size() - 1).c_str());
  EXPECT_EQ(picture->status, 200);
  EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
  const std::string clickUrl(tree->GetProperty("ad_units/interstitial/0/click_url")->Value());
  auto click = client.Get(clickUrl.substr(server->BaseUrl().size() - 1).c_str());
  EXPECT_EQ(click->status, 302);
  EXPECT_EQ(click->get_header_value("Location"),
            "https://play.google.com/store/apps/details?id=com.vantor.skyhop");
  // In turn: the campaign file itself, a path with an encoded slash, a hidden name, and a path
  // without a route.
  for (const char* path :
       {"/files/campaigns.json", "/files/..%2Fcampaigns.json", "/files/.hidden", "/nothing"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(client.Get(path)->status, 404);
  }
  // A body that cannot be parsed is the client's error, so it gets 400 and not one of the scripted
  // statuses.
  EXPECT_EQ(client.Post("/api/queue", "not json", "application/json")->status, 400);
  EXPECT_EQ(client.Post("/api/event", R"({"event_type":"display"})", "application/json")->status, 200);
  // A request is recorded once its answer went out: the last one may still be on its way (up to
  // 10 s on a loaded machine under the sanitizers).
  auto lines = Lines(folder / "r.jsonl");
  for (int i = 0; i < 1000 && lines.size() < 11; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    lines = Lines(folder / "r.jsonl");
  }
  server->Stop();
  // Ping, the banner page, the queue, the picture and the click make five, the four refused paths
  // nine, the malformed queue request and the event eleven. Unanswered routes count too, because
  // the logger sees every exchange.
  ASSERT_EQ(lines.size(), 11u);
  // Lines are written as exchanges end, so they are found by their path.
  std::unique_ptr<Quorvex::PropertyTree> third;
  // Two recorded requests went to the queue; the malformed one has no "ad_units" in its body,
  // which tells them apart.
  for (const auto& line : lines)
    if (line.find("\"path\":\"/api/queue\"") != std::string::npos &&
        line.find("ad_units") != std::string::npos) {
      third = Quorvex::Serialization::Json::GetPropertyTreeFromJson(line);
      break;
    }
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetProperty("method")->Value(), "POST");
  EXPECT_EQ(third->GetProperty("headers/Content-Type")->Value(), "application/json");
  EXPECT_NE(third->GetProperty("body")->Value().find("\"ad_units\""), std::string::npos);
}

TEST_F(PromoServerTest, TheStatusScriptAnswersInTurnThenSucceeds) {
  PromoServerOptions options;
  options.dir = DemoSet();
  ASSERT_TRUE(ParseStatusScript("500,503,200", options.queueStatuses));
  auto server = Serve(options);
  ASSERT_TRUE(server);
  httplib::Client client("127.0.0.1", server->port());
  std::vector<int> statuses;
  // One request more than the script has entries: the third 200 is scripted, the fourth is the
  // default after the script has run out.
  for (int i = 0; i < 4; ++i)
    statuses.push_back(
        client.Post("/api/queue", R"({"app_id":"a","ad_units":["video"]})", "application/json")->status);
  EXPECT_EQ(statuses, (std::vector<int>{500, 503, 200, 200}));
  std::vector<int> parsed;
  // One text for each way to fail: no item, an empty item, letters, below the range, above it, and
  // a wrong separator, which makes a single item that is too long.
  for (const char* bad : {"", "500,,200", "abc", "99", "600", "500;200"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseStatusScript(bad, parsed));
  }
}

TEST_F(PromoServerTest, AFolderWithoutCampaignsOrWithBadNamesIsRefused) {
  PromoServerOptions options;
  options.dir = folder.string();
  std::string error;
  // The folder is still empty, so this fails on reading the file; the second attempt gets past
  // that and fails on the picture's name.
  EXPECT_EQ(PromoServer::Create(options, &error), nullptr);
  EXPECT_NE(error.find("campaigns.json"), std::string::npos);
  // The temporary stream closes at the end of the statement, so the file is complete before Create
  // reads it.
  std::ofstream(folder / "campaigns.json") << R"({"campaigns":[{"app_id":"x","banner":"../../etc/passwd"}]})";
  EXPECT_EQ(PromoServer::Create(options, &error), nullptr);
  EXPECT_NE(error.find("not a file name"), std::string::npos) << error;
}

// The program as a shell runs it, its exit code and stderr.
struct Outcome {
  // Stays negative when the program ended by a signal, so a crash cannot pass for an exit code.
  int exitCode = -1;
  std::string err;
};
// The arguments are taken by value because execv wants pointers to writable characters.
Outcome Wendlow(const fs::path& folder, std::vector<std::string> args) {
  pid_t child = ::fork();
  if (child == 0) {
    ::unsetenv("DISPLAY");
    // From here on the child must leave by _exit: a normal exit would run the test process's own
    // exit handlers and write its buffered output a second time. 120 marks a failed redirection,
    // 127 a program that could not be started.
    if (!std::freopen((folder / "out").c_str(), "w", stdout) ||
        !std::freopen((folder / "err").c_str(), "w", stderr))
      ::_exit(120);
    std::string binary = WENDLOW_BINARY;
    // Holds pointers into the strings above, which must stay unchanged until execv; the list has
    // to end with a null pointer.
    std::vector<char*> argv{binary.data()};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(binary.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // Read only after waitpid, when the program has ended and its messages are complete.
  std::ifstream err(folder / "err");
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::string(std::istreambuf_iterator<char>(err), {})};
}

// A two-minute simulation against a server asks for the queue once and keeps the creatives in
// its data folder's cache.
TEST_F(PromoServerTest, ASimulationAsksOnceAndDownloadsTheCreatives) {
  PromoServerOptions options;
  options.dir = DemoSet();
  options.recordFile = (folder / "r.jsonl").string();
  auto server = Serve(options);
  ASSERT_TRUE(server);
  const fs::path data = folder / "data";
  Outcome run = Wendlow(
      folder, {"sim", "--minutes", "2", "--promo-url", server->BaseUrl(), "--data-dir", data.string()});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Stopping joins the serving thread, so the record is complete before its lines are counted.
  server->Stop();
  int queueRequests = 0;
  for (const auto& line : Lines(folder / "r.jsonl"))
    if (line.find("\"path\":\"/api/queue\"") != std::string::npos) ++queueRequests;
  EXPECT_EQ(queueRequests, 1);
  int pictures = 0;
  // Counts by extension only: the test relies on the cache keeping the pictures' ending, not on
  // their names.
  for (const auto& entry : fs::directory_iterator(data / "Temp"))
    if (entry.path().extension() == ".png") ++pictures;
  EXPECT_GE(pictures, 3) << "creatives of several units are in the cache";
}

TEST_F(PromoServerTest, ThePromoUrlOptionTakesWebAddressesOrNone) {
  // A scheme that is not the web's, an address without a scheme, a script, and a scheme with
  // nothing after it. The error must name the option, so that a failure for another reason does
  // not pass.
  for (const char* bad : {"file:///etc/passwd", "127.0.0.1:8787", "javascript:alert(1)", "http://"}) {
    SCOPED_TRACE(bad);
    Outcome run = Wendlow(folder, {"sim", "--minutes", "0.1", "--promo-url", bad});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("--promo-url"), std::string::npos) << run.err;
  }
  const fs::path data = folder / "off";
  Outcome off =
      Wendlow(folder, {"sim", "--minutes", "0.5", "--promo-url", "none", "--data-dir", data.string()});
  ASSERT_EQ(off.exitCode, 0) << off.err;
  std::ifstream log(data / "wendlow.log");
  const std::string text(std::istreambuf_iterator<char>(log), {});
  // The log has to show both sides: the connector said it is off, and no query was begun.
  EXPECT_NE(text.find("[nimbo] No server address is configured: the connector is off."), std::string::npos);
  EXPECT_EQ(text.find("Querying "), std::string::npos);
}

}  // namespace
}  // namespace app
