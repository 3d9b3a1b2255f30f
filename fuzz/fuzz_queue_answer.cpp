// Fuzz target for the cross-promotion connector's reading of a server's queue answer: any bytes
// are either refused with a reason or read into an answer whose units stay within the limit, and
// reading never crashes or hangs.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "crosspromo/nimbo/nimbo_records.h"
#include "fuzz/json_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::QuietLog();
  using namespace Quorvex::CrossPromo::Nimbo;
  QueueAnswer answer = ReadQueueAnswer(std::string_view(reinterpret_cast<const char*>(data), size));
  if (answer.response.has_value() == !answer.problem.empty()) {
    std::fprintf(stderr, "an answer must be either read or refused with a reason\n");
    std::abort();
  }
  if (answer.response) {
    const QueueAdUnits& units = answer.response->queueAdUnits;
    for (std::size_t n : {units.banners.size(), units.interstitials.size(), units.rewarded.size(),
                          units.embeddedSquares.size()})
      if (n > kMaxElementsPerUnit) {
        std::fprintf(stderr, "a unit of %zu creatives passed the limit\n", n);
        std::abort();
      }
  }
  return 0;
}
