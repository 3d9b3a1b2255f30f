#include "app/commands/json_command.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "engine/io/read_file.h"
#include "engine/io/text_file.h"
#include "framework/json/json.h"

namespace app {

namespace {
// Largest file read; the parser handles any size, the limit only keeps a mistake from filling
// the memory.
constexpr std::size_t kMaxJsonBytes = std::size_t{1} << 30;
}  // namespace

int RunJsonParse(const std::string& path, std::ostream& out, std::ostream& err) {
  std::string error;
  auto bytes = engine::io::ReadFile(path, kMaxJsonBytes, &error);
  if (!bytes) {
    err << "Cannot read file '" << path << "': " << error << ".\n";
    return 1;
  }
  // As the platform's text reader gives it: a byte-order mark at the start is dropped.
  std::string text(bytes->begin(), bytes->end());
  engine::io::DropByteOrderMark(text);
  // The parser reads empty or blank text as an empty tree; a file holding no JSON at all is
  // not a document to print.
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) {
    err << "Cannot read file '" << path << "': it holds no JSON (" << (text.empty() ? "empty" : "blank")
        << ").\n";
    return 1;
  }
  try {
    auto tree = Quorvex::Serialization::Json::GetPropertyTreeFromJson(text);
    out << Quorvex::Serialization::Json::GetJsonFromPropertyTree(*tree) << '\n';
    return 0;
  } catch (const std::exception& e) {
    // The parser's message as it stands (duplicate keys are refused by the tree the same way).
    err << e.what() << '\n';
    return 1;
  }
}

int RunJsonParse(const std::string& path) { return RunJsonParse(path, std::cout, std::cerr); }

void AddJsonCommand(CLI::App& cli, int& exitCode) {
  auto file = std::make_shared<std::string>();
  CLI::App* json = cli.add_subcommand("json", "The framework's JSON layer");
  json->require_subcommand(1);
  CLI::App* parse = json->add_subcommand("parse", "Parse a file and print the compact text of its tree");
  parse->add_option("FILE", *file, "JSON file")->required();
  parse->callback([file, &exitCode] { exitCode = RunJsonParse(*file); });
}

}  // namespace app
