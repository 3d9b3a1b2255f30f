/*
 * Turns one JSON line of the call log into an entry, formats an entry as a line for people to
 * read, and tests an entry against a class filter. The three functions share no state; the entry
 * is all that passes between them. Parsing reports failure through its result and an optional
 * reason.
 */
#include "device/call_log_reader.h"

#include <charconv>
#include <cstdio>

#include "framework/core/property_tree.h"
#include "framework/json/json_parser.h"
#include "framework/json/json_text.h"

namespace device {

namespace {
using Quorvex::PropertyTree;
using Quorvex::Serialization::JsonObjectType;

// A missing key and a value of another kind both give none, so the caller reports them with the
// same message.
std::optional<std::string> TextField(const PropertyTree& tree, const char* key) {
  const auto* v = tree.GetProperty(key);
  if (!v || v->ObjectType() != JsonObjectType::String) return std::nullopt;
  return std::string(v->Value());
}
}  // namespace

std::optional<CallLogEntry> ParseCallLogLine(std::string_view line, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<CallLogEntry> {
    if (error) *error = why;
    return std::nullopt;
  };
  // A blank line, a list or a bare value is turned away before parsing, with one plain reason for
  // all.
  const auto first = line.find_first_not_of(" \t\r");
  if (first == std::string_view::npos || line[first] != '{') return fail("not a JSON object");
  std::unique_ptr<PropertyTree> tree;
  try {
    tree = Quorvex::Serialization::JsonParser::ParseJsonToPropertyTree(line);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  CallLogEntry entry;
  const auto* t = tree->GetProperty("t");
  if (!t || t->ObjectType() != JsonObjectType::Number) return fail("no time \"t\"");
  const std::string_view text = t->Value();
  if (std::from_chars(text.data(), text.data() + text.size(), entry.t).ec != std::errc())
    return fail("bad time");
  auto kind = TextField(*tree, "kind");
  auto cls = TextField(*tree, "class");
  auto method = TextField(*tree, "method");
  if (!kind || !cls || !method) return fail("no \"kind\", \"class\" or \"method\"");
  if (*kind != "call" && *kind != "callback" && *kind != "message")
    return fail("unknown kind '" + *kind + "'");
  const PropertyTree* args = tree->FindPropertyTree("args");
  // "args" must be a list; an object with named members is refused.
  if (!args || !args->HasSequentialLayout()) return fail("no argument list \"args\"");
  std::string json;
  Quorvex::Serialization::AppendTree(json, *args);
  // Drops the outer brackets: [1,2] is kept as 1,2 and [] as an empty text.
  entry.args = json.size() >= 2 ? json.substr(1, json.size() - 2) : std::string();
  entry.kind = std::move(*kind);
  entry.className = std::move(*cls);
  entry.method = std::move(*method);
  return entry;
}

std::string FormatCallLogEntry(const CallLogEntry& entry) {
  char head[48];
  // The kind is padded to 8, the length of "callback", so the class names line up: 12.25 and
  // "call" give "    12.250  call      ". A longer head is cut to fit the buffer.
  std::snprintf(head, sizeof head, "%10.3f  %-8s  ", entry.t, entry.kind.c_str());
  return head + entry.className + "." + entry.method + "(" + entry.args + ")";
}

bool CallLogClassMatches(const CallLogEntry& entry, std::string_view filter) {
  const std::string& name = entry.className;
  if (filter.empty() || name == filter) return true;
  // A partial filter must be shorter than the name and start right after a dot: for
  // "a.b.Analytics", "b.Analytics" matches, but "lytics" does not because an 'a' stands before it.
  // The length test comes first and keeps the index of that dot from going below zero.
  return name.size() > filter.size() &&
         name.compare(name.size() - filter.size(), filter.size(), filter) == 0 &&
         name[name.size() - filter.size() - 1] == '.';
}

}  // namespace device
