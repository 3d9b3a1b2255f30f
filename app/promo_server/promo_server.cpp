// The reference cross-promotion server (see promo_server.h). Sections: the campaign file, the
// queue answer, the request record, the routes.

#include "app/promo_server/promo_server.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "crosspromo/nimbo/nimbo_records.h"
#include "framework/json/json.h"

namespace app {

namespace {

namespace fs = std::filesystem;
using namespace Quorvex::CrossPromo::Nimbo;
using Quorvex::Serialization::Json;

// ---- the campaign file ----------------------------------------------------------------------

// One promoted app of the folder's "campaigns.json"; file names are relative to the folder.
struct Campaign {
  // Becomes the last segment of the click and impression addresses, and the click route passes it
  // on as the store's id.
  std::string appId;
  std::string appName;
  std::string appType = "game";
  std::string banner;      // 320x50 picture
  // May be empty: the queue answer then gives the plain banner for the wide one too.
  std::string bannerWide;  // 728x90 picture
  // Offered under the ad unit the protocol calls "video"; an empty name keeps the campaign out of
  // that unit.
  std::string square;      // the embedded square's creative
  // One picture serves two units, so a campaign that has it can appear in both the interstitial
  // and the rewarded list of one answer.
  std::string fullScreen;  // the interstitial's and rewarded ad's creative
  // Whether its impressions are counted through an address of this server (otherwise the
  // connector reports them to "api/event").
  bool trackImpressions = false;
  QUORVEX_JSON_RECORD(Campaign, Field("app_id", &Campaign::appId), Field("app_name", &Campaign::appName),
                      Field("app_type", &Campaign::appType), Field("banner", &Campaign::banner),
                      Field("banner_wide", &Campaign::bannerWide), Field("square", &Campaign::square),
                      Field("full_screen", &Campaign::fullScreen),
                      Field("track_impressions", &Campaign::trackImpressions))
};

struct CampaignFile {
  std::vector<Campaign> campaigns;
  QUORVEX_JSON_RECORD(CampaignFile, Field("campaigns", &CampaignFile::campaigns))
};

// A plain file name inside the folder: no path, no hidden files.
bool IsPlainName(const std::string& name) {
  // The leading dot rule covers hidden files as well as "." and ".."; the loop below refuses the
  // slash. So "../../etc/passwd" fails here on its first character, while "a/b.png" fails in the
  // loop.
  if (name.empty() || name.size() > 128 || name[0] == '.') return false;
  // The cast is needed because std::isalnum is undefined for negative values, which a plain char
  // can hold for bytes above 127.
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return false;
  return true;
}

// Decides by the ending alone and is case-sensitive: "a.jpeg" gives image/jpeg, "a.JPEG" falls
// through to the generic binary type.
std::string ContentType(const std::string& name) {
  auto ends = [&](const char* e) { return name.size() >= std::strlen(e) && name.ends_with(e); };
  if (ends(".png")) return "image/png";
  if (ends(".jpg") || ends(".jpeg")) return "image/jpeg";
  if (ends(".mp4")) return "video/mp4";
  if (ends(".html")) return "text/html; charset=utf-8";
  if (ends(".json")) return "application/json";
  return "application/octet-stream";
}

// The image has an id but no source. The page is the same for every campaign; the picture's
// address travels in the queue answer instead.
constexpr const char* kBannerPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>banner</title></head>"
    "<body style=\"margin:0\"><img id=\"creative\" style=\"width:100%;height:100%\"></body></html>";
constexpr const char* kAdPage =
    "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>ad</title></head>"
    "<body style=\"margin:0;background:#000\"><img id=\"creative\" style=\"width:100%\"></body></html>";

}  // namespace

// Works on a local list and moves it out at the end, so a refused text leaves the caller's
// statuses as they were.
bool ParseStatusScript(const std::string& text, std::vector<int>& statuses) {
  std::vector<int> out;
  std::stringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    // An empty item is what two commas in a row produce. The limit of three characters also bounds
    // the number converted below.
    if (item.empty() || item.size() > 3) return false;
    for (char c : item)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    // Cannot throw or overflow: the item is one to three digits, so at most 999. The range check
    // then refuses values such as 99 and 600.
    int status = std::stoi(item);
    if (status < 100 || status > 599) return false;
    out.push_back(status);
  }
  // An empty text yields no item at all, so the loop never runs and the refusal happens here.
  if (out.empty()) return false;
  statuses = std::move(out);
  return true;
}

// State shared between the owner's thread and the HTTP server's threads. The options and campaigns
// are filled in by Create and only read afterwards, so the handlers use them without the mutex;
// the port is set by Start before the serving thread exists.
struct PromoServer::Impl {
  PromoServerOptions options;
  std::vector<Campaign> campaigns;
  httplib::Server server;
  std::thread thread;
  int port = 0;
  // Atomic rather than under the mutex, because requests() may read it from another thread while
  // exchanges are being recorded.
  std::atomic<int> requests{0};
  std::mutex mutex;  // record, queueCount
  std::ofstream record;
  std::size_t queueCount = 0;

  std::string Base() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
  std::string FileUrl(const std::string& name) const { return name.empty() ? "" : Base() + "files/" + name; }

  // ---- the request record ---------------------------------------------------------------------

  void Record(const httplib::Request& req) {
    // Counted before the check for a record file, so requests() also works when nothing is
    // recorded.
    ++requests;
    if (!record.is_open()) return;
    std::string line = "{\"method\":\"" + Json::Escape(req.method) + "\",\"path\":\"" +
                       Json::Escape(req.path) + "\",\"headers\":{";
    // A flag rather than a position, because skipped headers must not leave a stray comma.
    bool first = true;
    for (const auto& [name, value] : req.headers) {
      // The connection's own bookkeeping says nothing about the protocol.
      if (name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT")
        continue;
      line +=
          std::string(first ? "" : ",") + "\"" + Json::Escape(name) + "\":\"" + Json::Escape(value) + "\"";
      first = false;
    }
    line += "},\"body\":\"" + Json::Escape(req.body) + "\"}\n";
    // The line is complete before the lock is taken, so exchanges ending at the same time hold
    // each other up only for the write and cannot mix their lines.
    std::lock_guard lock(mutex);
    record << line;
    // Flushed line by line so that a reader of the file sees an exchange while the server is still
    // running.
    record.flush();
  }

  // ---- the queue answer -----------------------------------------------------------------------

  template <class Element>
  Element ElementOf(const Campaign& c) const {
    // Fills in what the element types have in common; the caller adds the assets, which differ
    // from unit to unit.
    Element e;
    e.appId = c.appId;
    e.appName = c.appName;
    e.mediaType = c.appType;
    e.clickUrl = Base() + "click/" + c.appId;
    // Left unset otherwise, which tells the connector to report the impression itself.
    if (c.trackImpressions) e.impressionUrl = Base() + "impression/" + c.appId;
    return e;
  }

  // Returns an empty string when the body is not a queue request. A real answer is a serialized
  // object and thus never empty, so the route can tell the two apart.
  std::string QueueAnswer(const std::string& requestBody) const {
    QueuePayload asked;
    try {
      asked = Json::DeserializeFromString<QueuePayload>(requestBody);
    } catch (const std::exception&) {
      return {};
    }
    auto wants = [&](const char* unit) {
      return std::find(asked.adUnits.begin(), asked.adUnits.end(), unit) != asked.adUnits.end();
    };
    QueueResponse answer;
    answer.appId = asked.appId;
    // A campaign enters a unit's list only if the unit was asked for and its picture is named.
    // Asked for "banner" and "rewarded", a campaign with only a banner adds one banner element and
    // nothing else. Elements keep the order of the campaign file.
    for (const Campaign& c : campaigns) {
      if (wants("banner") && !c.banner.empty()) {
        auto e = ElementOf<BannerQueueResponseElement>(c);
        e.assets.standardBannerUrl = FileUrl(c.banner);
        e.assets.ipadBannerUrl = FileUrl(c.bannerWide.empty() ? c.banner : c.bannerWide);
        answer.queueAdUnits.banners.push_back(e);
      }
      if (wants("video") && !c.square.empty()) {
        auto e = ElementOf<EmbeddedSquareQueueResponseElement>(c);
        e.assets.videoUrl = FileUrl(c.square);
        answer.queueAdUnits.embeddedSquares.push_back(e);
      }
      if (wants("interstitial") && !c.fullScreen.empty()) {
        auto e = ElementOf<InterstitialQueueResponseElement>(c);
        // The page is shared by all campaigns; the picture goes out in the video field beside it.
        e.assets.htmlUrl = Base() + "ad.html";
        e.assets.videoUrl = FileUrl(c.fullScreen);
        answer.queueAdUnits.interstitials.push_back(e);
      }
      if (wants("rewarded") && !c.fullScreen.empty()) {
        auto e = ElementOf<RewardedQueueResponseElement>(c);
        e.assets.htmlUrl = Base() + "ad.html";
        e.assets.videoUrl = FileUrl(c.fullScreen);
        answer.queueAdUnits.rewarded.push_back(e);
      }
    }
    return Json::SerializeToString(answer);
  }

  // ---- the routes -----------------------------------------------------------------------------

  void Routes() {
    // The handlers keep a plain pointer to this Impl. That holds because the server is a member of
    // it and Stop joins the serving thread before it is destroyed.
    server.Post("/api/queue", [this](const httplib::Request& req, httplib::Response& res) {
      int status = 200;
      {
        std::lock_guard lock(mutex);
        // Requests may be handled on several threads, so reading the script and advancing it
        // happen under one lock; otherwise two requests could take the same step. With 500,503 the
        // first gets 500, the second 503 and the third the default 200.
        if (queueCount < options.queueStatuses.size()) status = options.queueStatuses[queueCount];
        // Advances for every request, before its body is looked at, so a malformed one uses up a
        // step too.
        ++queueCount;
      }
      // A scripted 200 takes the same path as an unscripted one and carries a real answer; other
      // statuses never read the body.
      if (status == 200) {
        std::string answer = QueueAnswer(req.body);
        if (answer.empty()) {
          res.status = 400;
          res.set_content("the request is not a queue request", "text/plain");
          return;
        }
        res.set_content(answer, "application/json");
        return;
      }
      res.status = status;
      res.set_content("status " + std::to_string(status) + " as scripted", "text/plain");
    });
    // The event's body is not examined; it can be seen in the request record, which the logger
    // writes.
    server.Post("/api/event", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("{\"status\":\"ok\"}", "application/json");
    });
    server.Get("/ping",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server.Get("/banner.html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kBannerPage, "text/html; charset=utf-8");
    });
    server.Get("/ad.html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kAdPage, "text/html; charset=utf-8");
    });
    server.Get(R"(/files/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
      const std::string name = req.matches[1];
      std::ifstream in(fs::path(options.dir) / name, std::ios::binary);
      // A refused name and a missing file get the same answer. The campaign file lies in the same
      // folder and has a plain name, so it needs a condition of its own.
      if (!IsPlainName(name) || name == "campaigns.json" || !in) {
        res.status = 404;
        res.set_content("no such file", "text/plain");
        return;
      }
      // Read from disk on each request, so a replaced picture is served without a restart.
      std::ostringstream bytes;
      bytes << in.rdbuf();
      res.set_content(bytes.str(), ContentType(name));
    });
    server.Get(R"(/click/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
      res.set_redirect("https://play.google.com/store/apps/details?id=" + std::string(req.matches[1]), 302);
    });
    server.Get(R"(/impression/([^/]+))",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    // Fills in only bodies that are still empty, so the "no such file" text of the files route
    // stays.
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
      if (res.status == 404 && res.body.empty()) res.set_content("not found", "text/plain");
    });
    // Every exchange, answered by a route or not, once it is done.
    server.set_logger([this](const httplib::Request& req, const httplib::Response&) { Record(req); });
  }
};

PromoServer::PromoServer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Destroying a std::thread that is still joinable ends the process, so the serving thread is
// joined here at the latest.
PromoServer::~PromoServer() { Stop(); }

std::unique_ptr<PromoServer> PromoServer::Create(const PromoServerOptions& options, std::string* error) {
  auto impl = std::make_unique<Impl>();
  impl->options = options;
  const fs::path file = fs::path(options.dir) / "campaigns.json";
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = "cannot read " + file.string();
    return nullptr;
  }
  std::ostringstream text;
  text << in.rdbuf();
  try {
    impl->campaigns = Json::DeserializeFromString<CampaignFile>(text.str()).campaigns;
  } catch (const std::exception& e) {
    if (error) *error = file.string() + " is not a campaign file: " + e.what();
    return nullptr;
  }
  // Names are checked once at load, before any of them is put into an address. Whether the
  // pictures exist is not checked; a missing one shows up as a 404 when it is fetched.
  for (const Campaign& c : impl->campaigns)
    for (const std::string* name : {&c.banner, &c.bannerWide, &c.square, &c.fullScreen})
      if (!name->empty() && !IsPlainName(*name)) {
        if (error) *error = file.string() + ": '" + *name + "' is not a file name in the folder";
        return nullptr;
      }
  // Opened last, so a folder that is refused does not leave a new record file behind. Append mode
  // keeps the lines of earlier runs.
  if (!options.recordFile.empty()) {
    impl->record.open(options.recordFile, std::ios::app | std::ios::binary);
    if (!impl->record) {
      if (error) *error = "cannot write the record file " + options.recordFile;
      return nullptr;
    }
  }
  impl->Routes();
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<PromoServer>(new PromoServer(std::move(impl)));
}

bool PromoServer::Start(std::string* error) {
  Impl& s = *impl_;
  // One exchange per connection, so stopping never waits for a client's idle connection.
  s.server.set_keep_alive_max_count(1);
  s.server.set_tcp_nodelay(true);
  // Binding happens on the caller's thread, so a port in use is reported by the return value and
  // the port is known before the first request. Every failure ends up as a port of zero or less.
  if (s.options.port == 0) {
    s.port = s.server.bind_to_any_port("127.0.0.1");
  } else if (s.server.bind_to_port("127.0.0.1", s.options.port)) {
    s.port = s.options.port;
  } else {
    s.port = -1;
  }
  if (s.port <= 0) {
    if (error) *error = "cannot listen on 127.0.0.1:" + std::to_string(s.options.port);
    return false;
  }
  // The socket is already bound, so the thread only runs the accept loop. The wait below lasts at
  // most 500 steps of 2 ms, about a second, and keeps an early Stop from arriving before the loop
  // runs.
  s.thread = std::thread([&s] { s.server.listen_after_bind(); });
  // cpp-httplib 0.11 has no wait_until_ready: poll until it runs.
  for (int i = 0; i < 500 && !s.server.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return true;
}

// The loop must be told to end before the join, which would otherwise wait forever. A second call
// finds nothing to join, so calling Stop and then destroying the server is fine.
void PromoServer::Stop() {
  if (!impl_) return;
  impl_->server.stop();
  if (impl_->thread.joinable()) impl_->thread.join();
}

// Zero until Start has bound a port, so this and BaseUrl are of use only after Start returned
// true.
int PromoServer::port() const { return impl_->port; }
std::string PromoServer::BaseUrl() const { return impl_->Base(); }
int PromoServer::requests() const { return impl_->requests.load(); }

}  // namespace app
