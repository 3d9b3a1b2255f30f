/*
 * Holds an ordered list of text pairs in memory and mirrors it to one flat JSON file. The
 * constructor reads the file once; from then on Get and entries answer from memory, and Set
 * changes the list and has Write put the whole of it on disk. mutex_ guards the list: Get, Set and
 * entries take it, and Write relies on its caller holding it. A read-only state still takes new
 * values in memory but leaves the disk alone.
 */
#include "device/device_state.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/io/atomic_file.h"
#include "framework/core/property_tree.h"
#include "framework/json/json_parser.h"
#include "framework/json/json_text.h"

namespace device {

namespace {
std::string Escaped(const std::string& text) {
  std::string out;
  Quorvex::Serialization::AppendEscaped(out, text);
  return out;
}
}  // namespace

DeviceState::DeviceState(std::string path, std::string* problem, bool readOnly)
    : path_(std::move(path)), readOnly_(readOnly) {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;
  std::ostringstream text;
  text << in.rdbuf();
  in.close();
  std::string why;
  try {
    auto tree = Quorvex::Serialization::JsonParser::ParseJsonToPropertyTree(text.str());
    // Only a flat object is accepted: a list or a nested object counts as damage.
    if (!tree || tree->HasSequentialLayout() || !tree->Trees().empty()) {
      why = "not an object of texts";
    } else {
      for (const auto& [key, value] : tree->Properties()) {
        if (value->ObjectType() != Quorvex::Serialization::JsonObjectType::String) {
          why = "value of '" + std::string(key) + "' is not a text";
          // Pairs read before the bad one go too, so damage never leaves half a state.
          values_.clear();
          break;
        }
        values_.emplace_back(key, value->Value());
      }
    }
  } catch (const std::exception& e) {
    why = e.what();
  }
  if (why.empty()) return;
  if (readOnly_) {
    if (problem) *problem = "The device state " + path_ + " is damaged (" + why + ")";
    return;
  }
  std::string error;
  // Must happen before any Set, whose write goes to the same path and would replace the damaged
  // content.
  auto kept = engine::io::KeepDamagedFile(path_, &error);
  std::string line = "The device state " + path_ + " is damaged (" + why + "); " +
                     (kept ? "kept as " + *kept : "could not keep it aside: " + error) + "; starting afresh";
  engine::Debug::LogWarning(line);
  if (problem) *problem = line;
}

std::optional<std::string> DeviceState::Get(const std::string& key) const {
  std::lock_guard lock(mutex_);
  for (const auto& [k, v] : values_)
    if (k == key) return v;
  return std::nullopt;
}

bool DeviceState::Set(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  bool found = false;
  for (auto& [k, v] : values_)
    if (k == key) {
      v = value;
      found = true;
    }
  if (!found) values_.emplace_back(key, value);
  return Write();
}

std::string DeviceState::GetOrMake(const std::string& key, const std::function<std::string()>& make) {
  // Get and Set each lock the non-recursive mutex, so it must not be held here. If the write
  // fails, the value still lasts in memory for this run.
  if (auto kept = Get(key)) return *kept;
  std::string value = make();
  Set(key, value);
  return value;
}

std::vector<std::pair<std::string, std::string>> DeviceState::entries() const {
  std::lock_guard lock(mutex_);
  return values_;
}

bool DeviceState::Write() {
  if (readOnly_) return false;
  std::string text = "{\n";
  for (std::size_t i = 0; i < values_.size(); ++i)
    text += "  \"" + Escaped(values_[i].first) + "\": \"" + Escaped(values_[i].second) + "\"" +
            (i + 1 < values_.size() ? ",\n" : "\n");
  text += "}\n";
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  std::string error;
  if (engine::io::WriteFileAtomically(path_, text, &error)) return true;
  engine::Debug::LogError("Could not write the device state: " + error);
  return false;
}

}  // namespace device
