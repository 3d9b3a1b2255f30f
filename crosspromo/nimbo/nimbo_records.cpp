/*
 * Turns the raw text of a queue answer into either a filled record or a reason for refusing it.
 * Size, emptiness and shape are checked in that order before the record mapping runs, so the
 * costlier steps see bounded input.
 */
#include "crosspromo/nimbo/nimbo_records.h"

#include "framework/json/json.h"

namespace Quorvex::CrossPromo::Nimbo {

namespace {

// Trims JSON whitespace first: for " null\n", a is 1 and b is 4, leaving "null".
bool IsBlankOrNull(std::string_view body) {
  std::size_t a = body.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return true;
  std::size_t b = body.find_last_not_of(" \t\r\n");
  return body.substr(a, b - a + 1) == "null";
}

}  // namespace

QueueAnswer ReadQueueAnswer(std::string_view body) {
  QueueAnswer answer;
  if (body.size() > kMaxQueueAnswerBytes) {
    answer.problem = "it is larger than " + std::to_string(kMaxQueueAnswerBytes) + " bytes";
    return answer;
  }
  // An empty body gets the same "null" problem, which the waterfall source compares literally.
  if (IsBlankOrNull(body)) {
    answer.problem = "null";
    return answer;
  }
  try {
    auto tree = Serialization::Json::GetPropertyTreeFromJson(body);
    if (!tree || tree->HasSequentialLayout() || body.find_first_not_of(" \t\r\n") == std::string_view::npos ||
        body[body.find_first_not_of(" \t\r\n")] != '{') {
      answer.problem = "it is not a JSON object";
      return answer;
    }
    if (const PropertyTree* units = tree->FindPropertyTree("ad_units")) {
      for (const char* unit : {"banner", "video", "interstitial", "rewarded"}) {
        const PropertyTree* list = units->FindPropertyTree(unit);
        // Objects and plain values are counted together, so a list of scalars is limited too.
        if (list && list->Trees().size() + list->Properties().size() > kMaxElementsPerUnit) {
          answer.problem = std::string("it has more than ") + std::to_string(kMaxElementsPerUnit) +
                           " elements for " + unit;
          return answer;
        }
      }
    }
    answer.response = Serialization::Json::DeserializeFromPropertyTree<QueueResponse>(*tree);
  } catch (const std::exception& e) {
    answer.response.reset();
    answer.problem = std::string("it is not readable JSON: ") + e.what();
  }
  return answer;
}

}  // namespace Quorvex::CrossPromo::Nimbo
