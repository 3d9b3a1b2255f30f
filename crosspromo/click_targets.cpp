// The default click and impression targets: opening the promoted app's store page (following a
// tracking redirect by hand, so that only web and store addresses are ever opened) and calling
// impression-tracking addresses.

#include "crosspromo/click_targets.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "crosspromo/cross_promo_config_node.h"
#include "engine/app/application.h"
#include "engine/net/http_client.h"
#include "framework/core/core.h"
#include "framework/logger/log.h"

namespace Quorvex::CrossPromo {

namespace {

constexpr int kImpressionAttempts = 3;

struct WebAddress {
  std::string host;   // lower case, without user information or port
  std::string query;  // from '?' (included) up to a '#'; empty without one
};

// An absolute http or https address split up; none when it is anything else or malformed.
std::optional<WebAddress> ParseWebAddress(const std::string& address) {
  if (address.empty() || address.size() > 8192) return std::nullopt;
  for (unsigned char c : address)
    if (c <= 0x20 || c == 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\' || c == '<' || c == '>')
      return std::nullopt;
  std::string lower = address;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  std::size_t start;
  if (lower.rfind("http://", 0) == 0)
    start = 7;
  else if (lower.rfind("https://", 0) == 0)
    start = 8;
  else
    return std::nullopt;
  std::size_t end = lower.find_first_of("/?#", start);
  std::string authority = lower.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
  if (auto colon = authority.find(':'); colon != std::string::npos) authority = authority.substr(0, colon);
  if (authority.empty()) return std::nullopt;
  WebAddress out;
  out.host = authority;
  if (auto q = address.find('?', start); q != std::string::npos) {
    auto hash = address.find('#', q);
    out.query = address.substr(q, hash == std::string::npos ? std::string::npos : hash - q);
  }
  return out;
}

}  // namespace

bool OpenClickAddress(const std::string& address) { return engine::Application::OpenURL(address); }

// ---- redirect and open store ----------------------------------------------------------------

void RedirectAndOpenStoreClickTarget::Initialize() {
  if (Core::SharedConfig()) {
    auto node = Core::Config().GetConfigNode<CrossPromoConfigNode>();
    if (!node->storeWebHost.empty()) storeWebHost_ = node->storeWebHost;
  }
}

std::string RedirectAndOpenStoreClickTarget::AddressToOpen(const std::string& address,
                                                           const std::string& storeWebHost) {
  auto parsed = ParseWebAddress(address);
  if (!parsed) return {};
  std::string store = storeWebHost;
  std::transform(store.begin(), store.end(), store.begin(), [](unsigned char c) { return std::tolower(c); });
  if (!store.empty() && parsed->host == store) return "market://details" + parsed->query;
  return address;
}

engine::Task<bool> RedirectAndOpenStoreClickTarget::ExecuteClick(AdUnit, DisplayedAdInfo adInfo) {
  if (adInfo.clickTrackingUrl.empty()) co_return false;
  std::string address = adInfo.clickTrackingUrl;
  try {
    engine::http::Request request;
    request.url = adInfo.clickTrackingUrl;
    request.followRedirects = false;
    request.maxResponseBytes = 1u << 20;
    engine::http::Response response = co_await engine::http::Client().Send(std::move(request));
    if (response.status == 302) address = response.headers.Get("Location").value_or("");
  } catch (const std::exception&) {
    co_return false;
  }
  // The location comes from a server: only web addresses are opened (a store page as the store
  // application's address), never a file, a script or anything malformed.
  std::string open = AddressToOpen(address, storeWebHost_);
  if (open.empty()) {
    Log::Warning("[cp] Refused to open the click address " + address);
    co_return false;
  }
  co_return OpenClickAddress(open);
}

// ---- default click --------------------------------------------------------------------------

engine::Task<bool> DefaultClickTarget::ExecuteClick(AdUnit, DisplayedAdInfo adInfo) {
  if (!adInfo.alternativeClickUrl.empty()) {
    engine::Task<engine::http::Response> tracking;
    bool tracked = false;
    if (!adInfo.clickTrackingUrl.empty()) {
      tracking = engine::http::Client().Get(adInfo.clickTrackingUrl);
      tracked = true;
    }
    OpenClickAddress(adInfo.alternativeClickUrl);
    if (tracked) {
      try {
        co_await tracking;
      } catch (const std::exception&) {
        // The click is handled whether or not its tracking call got through.
      }
    }
    co_return true;
  }
  if (!adInfo.clickTrackingUrl.empty()) {
    OpenClickAddress(adInfo.clickTrackingUrl);
    co_return true;
  }
  co_return false;
}

// ---- default impression ---------------------------------------------------------------------

engine::Task<bool> DefaultImpressionTarget::ExecuteImpression(AdUnit, DisplayedAdInfo adInfo) {
  if (adInfo.impressionTrackingUrl.empty()) co_return false;
  for (int attempt = 1; attempt <= kImpressionAttempts; ++attempt) {
    bool unexpected = false;
    std::string error;
    try {
      engine::http::Response response = co_await engine::http::Client().Get(adInfo.impressionTrackingUrl);
      if (response.IsSuccessStatusCode()) co_return true;
    } catch (const engine::http::HttpError&) {
      // A network failure counts as a failed attempt.
    } catch (const std::exception& e) {
      unexpected = true;
      error = e.what();
    }
    if (unexpected) Log::Warning("[cp] Unexpected exception when sending impression.\n" + error);
    Log::Warning("[cp] Can't execute impression request on attempt " + std::to_string(attempt) + " of 3.");
  }
  co_return false;
}

}  // namespace Quorvex::CrossPromo
