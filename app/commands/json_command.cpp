#include "app/commands/json_command.h"

#include <iostream>

#include "engine/io/text_file.h"
#include "framework/json/json.h"

namespace app {

int RunJsonParse(const std::string& path) {
  // Read as the platform's text reader does: a byte-order mark at the start is dropped.
  std::optional<std::string> text = engine::io::ReadTextFile(path);
  if (!text) {
    std::cerr << "Cannot read file '" << path << "'.\n";
    return 1;
  }
  try {
    auto tree = Quorvex::Serialization::Json::GetPropertyTreeFromJson(*text);
    std::cout << Quorvex::Serialization::Json::GetJsonFromPropertyTree(*tree) << '\n';
    return 0;
  } catch (const std::exception& e) {
    // The parser's message as it stands (duplicate keys are refused by the tree the same way).
    std::cerr << e.what() << '\n';
    return 1;
  }
}

}  // namespace app
