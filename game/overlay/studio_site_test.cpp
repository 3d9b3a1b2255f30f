#include "game/overlay/studio_site.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(StudioSite, ReadsOnlyAPlainWebAddress) {
  struct Case {
    const char* text;
    std::optional<std::string> site;
  };
  const Case cases[] = {
      {"site = https://www.vantorgames.com\n", "https://www.vantorgames.com"},
      {"# comment\n\n  site=http://studio.example/  \n", "http://studio.example"},
      {"site = https://studio.example///\r\n", "https://studio.example"},
      {"other = 1\nsite = https://a.example\nsite = https://b.example\n", "https://a.example"},
      {"", std::nullopt},
      {"website = https://a.example", std::nullopt},
      {"site = file:///etc/passwd", std::nullopt},
      {"site = javascript:alert(1)", std::nullopt},
      {"site = https://", std::nullopt},
      {"site = https://a.example/ x", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(StudioSite::Parse(c.text), c.site);
  }
}

}  // namespace
