#include "app/commands/json_command.h"

#include <CLI/CLI.hpp>

#include <fstream>
#include <iostream>
#include <memory>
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

void AddJsonCommand(CLI::App& cli, int& exitCode) {
  auto file = std::make_shared<std::string>();
  CLI::App* json = cli.add_subcommand("json", "The framework's JSON layer");
  json->require_subcommand(1);
  CLI::App* parse = json->add_subcommand("parse", "Parse a file and print the compact text of its tree");
  parse->add_option("FILE", *file, "JSON file")->required();
  parse->callback([file, &exitCode] { exitCode = RunJsonParse(*file); });
}

}  // namespace app
