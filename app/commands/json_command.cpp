#include "app/commands/json_command.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "framework/json/json.h"

namespace app {

int RunJsonParse(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "Cannot read file '" << path << "'.\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    std::cerr << "Cannot read file '" << path << "'.\n";
    return 1;
  }
  try {
    auto tree = Quorvex::Serialization::Json::GetPropertyTreeFromJson(text.str());
    std::cout << Quorvex::Serialization::Json::GetJsonFromPropertyTree(*tree) << '\n';
    return 0;
  } catch (const std::exception& e) {
    // The parser's message as it stands (duplicate keys are refused by the tree the same way).
    std::cerr << e.what() << '\n';
    return 1;
  }
}

}  // namespace app
