#include "game/overlay/studio_site.h"

#include <sstream>
#include <string_view>

#include "engine/app/resources.h"
#include "engine/core/log.h"

namespace {

std::string_view Trim(std::string_view s) {
  const char* ws = " \t\r\n";
  auto begin = s.find_first_not_of(ws);
  if (begin == std::string_view::npos) return {};
  auto end = s.find_last_not_of(ws);
  return s.substr(begin, end - begin + 1);
}

bool IsWebAddress(std::string_view url) {
  for (std::string_view scheme : {"https://", "http://"})
    if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) return true;
  return false;
}

}  // namespace

std::optional<std::string> StudioSite::Parse(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::string_view l = Trim(line);
    if (l.empty() || l.front() == '#') continue;
    auto eq = l.find('=');
    if (eq == std::string_view::npos || Trim(l.substr(0, eq)) != "site") continue;
    std::string_view url = Trim(l.substr(eq + 1));
    while (!url.empty() && url.back() == '/') url.remove_suffix(1);
    // Only a plain web address: the pages are opened in the system browser.
    if (!IsWebAddress(url) || url.find_first_of(" \t") != std::string_view::npos) return std::nullopt;
    return std::string(url);
  }
  return std::nullopt;
}

std::optional<std::string> StudioSite::Address() {
  auto text = engine::Resources::LoadText(kResource);
  if (!text) {
    engine::Debug::LogError(std::string("The studio's site is not configured: resource ") + kResource +
                            " is missing");
    return std::nullopt;
  }
  auto site = Parse(*text);
  if (!site)
    engine::Debug::LogError(std::string("The studio's site is not configured: ") + kResource +
                            " has no line \"site = <http or https address>\"");
  return site;
}

std::optional<std::string> StudioSite::TermsOfService() {
  auto site = Address();
  if (!site) return std::nullopt;
  return *site + "/terms-of-service";
}

std::optional<std::string> StudioSite::PrivacyPolicy() {
  auto site = Address();
  if (!site) return std::nullopt;
  return *site + "/privacy-policy/";
}
