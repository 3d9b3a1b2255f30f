/*
 * Builds a device configuration from layers of JSON and writes one back as JSON. Each layer is
 * parsed, checked against one table of keys, stripped of values of the wrong kind and merged in
 * order into a single tree, which is then read into the structure. A key absent from the tree
 * keeps the value a new structure starts with. Unreadable files, broken JSON and bad keys do not
 * stop the load: they become lines in a list of problems. A new key needs a row in the table, a
 * read in FromDocument and a line in DeviceConfigToJson.
 */
#include "device/device_config.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "framework/core/property_tree.h"
#include "framework/json/json_parser.h"
#include "framework/json/json_text.h"

namespace device {

namespace {

using Quorvex::PropertyTree;
using Quorvex::PropertyValue;
using Quorvex::Serialization::JsonObjectType;

// What a key's value may be. A new kind needs a case both in Expectation, for the message, and in
// Valid, for the test; without the latter its keys would be dropped as invalid.
enum class KeyKind {
  OptionalText,
  Text,
  NonEmptyText,
  Bool,
  Seconds,
  TextList,
  TextMap,
  PopupAnswer,
  Rate,
  Dollars,
  Pixels,
  Positive,
  Conversion,
  Object
};

// The path runs from the top of the document with slashes between levels, the form the tree's
// lookups take. An object needs a row of its own besides those of its members, or CheckLayer calls
// it unknown.
struct KeyRule {
  const char* path;
  KeyKind kind;
};

// Every key the stand-ins read, in the order `device show` prints them.
const KeyRule kKeys[] = {
    {"advertising_id", KeyKind::OptionalText},
    {"limit_ad_tracking", KeyKind::Bool},
    {"locale", KeyKind::Text},
    {"country_iso3", KeyKind::Text},
    {"application_id", KeyKind::NonEmptyText},
    {"installed_apps", KeyKind::TextList},
    {"store_services_only", KeyKind::Bool},
    {"answer_seconds", KeyKind::Seconds},
    {"remote_config", KeyKind::Object},
    {"remote_config/values", KeyKind::TextMap},
    {"remote_config/fetch_seconds", KeyKind::Seconds},
    {"remote_config/fail", KeyKind::Bool},
    {"privacy_popup", KeyKind::Object},
    {"privacy_popup/answer", KeyKind::PopupAnswer},
    {"privacy_popup/after_seconds", KeyKind::Seconds},
    {"mediation", KeyKind::Object},
    {"mediation/init_seconds", KeyKind::Seconds},
    {"mediation/fill_rate", KeyKind::Rate},
    {"mediation/load_seconds", KeyKind::Seconds},
    {"mediation/display_failure_rate", KeyKind::Rate},
    {"mediation/revenue", KeyKind::Object},
    {"mediation/revenue/interstitial", KeyKind::Dollars},
    {"mediation/revenue/rewarded", KeyKind::Dollars},
    {"mediation/revenue/banner", KeyKind::Dollars},
    {"mediation/ad_seconds", KeyKind::Object},
    {"mediation/ad_seconds/interstitial", KeyKind::Seconds},
    {"mediation/ad_seconds/rewarded", KeyKind::Seconds},
    {"attribution", KeyKind::Object},
    {"attribution/install_id", KeyKind::OptionalText},
    {"attribution/conversion", KeyKind::Conversion},
    {"attribution/media_source", KeyKind::Text},
    {"attribution/campaign", KeyKind::Text},
    {"attribution/after_seconds", KeyKind::Seconds},
    {"social", KeyKind::Object},
    {"social/init_seconds", KeyKind::Seconds},
    {"social/already_initialized", KeyKind::Bool},
    {"screen", KeyKind::Object},
    {"screen/width_pixels", KeyKind::Pixels},
    {"screen/height_pixels", KeyKind::Pixels},
    {"screen/xdpi", KeyKind::Positive},
    {"screen/ydpi", KeyKind::Positive},
    {"web_view", KeyKind::Object},
    {"web_view/close_seconds", KeyKind::Seconds},
    {"web_view/click", KeyKind::Bool},
    {"web_view/watch_to_end", KeyKind::Bool},
    {"web_view/rewarded_seconds", KeyKind::Seconds},
};

// The text completes the sentence "key '...' must be ..." in CheckLayer, so it has to read on from
// there.
const char* Expectation(KeyKind kind) {
  switch (kind) {
    case KeyKind::OptionalText:
      return "a text or null";
    case KeyKind::Text:
      return "a text";
    case KeyKind::NonEmptyText:
      return "a non-empty text";
    case KeyKind::Bool:
      return "true or false";
    case KeyKind::Seconds:
      return "a number of seconds, 0 or more";
    case KeyKind::TextList:
      return "a list of texts";
    case KeyKind::TextMap:
      return "an object of texts";
    case KeyKind::PopupAnswer:
      return "\"accept\" or \"never\"";
    case KeyKind::Rate:
      return "a number from 0 to 1";
    case KeyKind::Dollars:
      return "an amount of US dollars, 0 or more";
    case KeyKind::Pixels:
      return "a whole number of pixels, 1 or more";
    case KeyKind::Positive:
      return "a number above 0";
    case KeyKind::Conversion:
      return "\"organic\", \"non-organic\", \"failure\" or \"none\"";
    case KeyKind::Object:
      return "an object";
  }
  // Reached only by a value outside the enumeration. With no default case above, a compiler can
  // warn when a new kind is left out.
  return "";
}

// A number counts only if its whole text is read and the result is finite. 1e999 is well-formed
// JSON but too large for a double, so it gives none. from_chars ignores the system's locale, so
// the decimal point is a dot everywhere.
std::optional<double> Number(const PropertyValue& value) {
  if (value.ObjectType() != JsonObjectType::Number) return std::nullopt;
  double d = 0;
  const std::string_view text = value.Value();
  auto result = std::from_chars(text.data(), text.data() + text.size(), d);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(d))
    return std::nullopt;
  return d;
}

bool IsScalar(const PropertyValue& value, JsonObjectType type) { return value.ObjectType() == type; }

// Whether the value at the key's path (present in `layer`) has the key's kind.
bool Valid(const KeyRule& rule, const PropertyTree& layer) {
  // Single values are judged by the property, lists and objects by the tree. A lookup that finds
  // nothing is null and fails its case, so a text where an object is due needs no test of its own.
  const PropertyValue* property = layer.GetProperty(rule.path);
  const PropertyTree* tree = layer.FindPropertyTree(rule.path);
  switch (rule.kind) {
    case KeyKind::OptionalText:
      return property &&
             (IsScalar(*property, JsonObjectType::String) || IsScalar(*property, JsonObjectType::Null));
    case KeyKind::Text:
      return property && IsScalar(*property, JsonObjectType::String);
    case KeyKind::NonEmptyText:
      return property && IsScalar(*property, JsonObjectType::String) && !property->Value().empty();
    case KeyKind::Bool:
      return property && IsScalar(*property, JsonObjectType::Boolean);
    case KeyKind::Seconds: {
      auto n = property ? Number(*property) : std::nullopt;
      // Zero passes and -0.5 does not; a value that is not a number has already become none.
      return n && *n >= 0;
    }
    case KeyKind::PopupAnswer:
      return property && IsScalar(*property, JsonObjectType::String) &&
             (property->Value() == "accept" || property->Value() == "never");
    case KeyKind::Rate: {
      auto n = property ? Number(*property) : std::nullopt;
      return n && *n >= 0 && *n <= 1;
    }
    case KeyKind::Dollars: {
      auto n = property ? Number(*property) : std::nullopt;
      return n && *n >= 0;
    }
    case KeyKind::Pixels: {
      auto n = property ? Number(*property) : std::nullopt;
      // The upper limit of 1,000,000 keeps the later cast to int in range, and the comparison with
      // floor refuses fractions: 1080 passes, 1080.5 does not.
      return n && *n >= 1 && *n <= 1e6 && *n == std::floor(*n);
    }
    case KeyKind::Positive: {
      auto n = property ? Number(*property) : std::nullopt;
      return n && *n > 0;
    }
    case KeyKind::Conversion:
      return property && IsScalar(*property, JsonObjectType::String) &&
             (property->Value() == "organic" || property->Value() == "non-organic" ||
              property->Value() == "failure" || property->Value() == "none");
    case KeyKind::TextList:
      // Items that are themselves lists or objects show up among the trees, so there must be none.
      if (!tree || !tree->HasSequentialLayout() || !tree->Trees().empty()) return false;
      // One item of another kind fails the whole list: with ["a", 1], "a" is dropped too.
      for (const auto& [key, value] : tree->Properties())
        if (!IsScalar(*value, JsonObjectType::String)) return false;
      return true;
    case KeyKind::TextMap:
      // Looser than the message says: numbers, true, false and null pass along with texts.
      // FromDocument takes the written form of the first three and leaves out the nulls.
      if (!tree || tree->HasSequentialLayout() || !tree->Trees().empty()) return false;
      for (const auto& [key, value] : tree->Properties())
        if (IsScalar(*value, JsonObjectType::Array) || IsScalar(*value, JsonObjectType::Object)) return false;
      return true;
    case KeyKind::Object:
      // Only the shape is tested here; the members are tested by their own rows.
      return tree && !tree->HasSequentialLayout();
  }
  return false;
}

// Either lookup is enough, so that a value of the wrong sort is still noticed. For "mediation": 5
// there is a property but no tree: the key is present, Valid fails it and CheckLayer drops it.
// Looking only for the expected sort would let it through unreported.
bool Present(const KeyRule& rule, const PropertyTree& layer) {
  return layer.GetProperty(rule.path) != nullptr || layer.FindPropertyTree(rule.path) != nullptr;
}

// Splits at the last slash: for "mediation/revenue/banner" the parent is "mediation/revenue" and
// the leaf "banner". A path without a slash is removed from the layer itself.
void Remove(PropertyTree& layer, std::string_view path) {
  auto slash = path.rfind('/');
  PropertyTree* parent =
      slash == std::string_view::npos ? &layer : layer.FindPropertyTree(path.substr(0, slash));
  std::string_view leaf = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (!parent) return;
  // The caller need not know which sort of value stands under the key: it is tried as a property
  // first, then as a tree.
  if (!parent->RemoveProperty(leaf)) parent->RemovePropertyTree(leaf);
}

// Finds the row whose path equals `path` exactly, or null. The pointer leads into the constant
// table and stays good for the whole run.
const KeyRule* FindKey(std::string_view path) {
  for (const auto& rule : kKeys)
    if (path == rule.path) return &rule;
  return nullptr;
}

bool Known(std::string_view path) { return FindKey(path) != nullptr; }

// Checks one layer: keys of a wrong kind are reported and dropped, unknown keys reported.
void CheckLayer(const std::string& name, PropertyTree& layer, std::vector<std::string>& problems) {
  // Wrong kinds are removed before unknown keys are looked for, so an object replaced by a list,
  // say, gives one message and not a second round about its contents.
  for (const auto& rule : kKeys) {
    // No key is required; an absent one simply leaves its default.
    if (!Present(rule, layer)) continue;
    if (!Valid(rule, layer)) {
      problems.push_back(name + ": key '" + std::string(rule.path) + "' must be " + Expectation(rule.kind) +
                         "; ignored");
      Remove(layer, rule.path);
    }
  }
  auto unknown = [&](const std::string& path) {
    // Unknown keys are only reported. They stay in the layer and so reach the merged document.
    problems.push_back(name + ": unknown key '" + path + "' (see device/README.md)");
  };
  for (const auto& [key, value] : layer.Properties())
    if (!Known(key)) unknown(std::string(key));
  // The keys inside every object of the table, at any depth (the members of a map such as
  // remote_config/values are the user's own names).
  std::function<void(const std::string&, const PropertyTree&)> inside = [&](const std::string& path,
                                                                            const PropertyTree& tree) {
    // The table holds full paths, so the name is joined to its parent's before the lookup: "xdpi"
    // inside "screen" is sought as "screen/xdpi".
    for (const auto& [inner, v] : tree.Properties())
      if (const std::string at = path + "/" + std::string(inner); !Known(at)) unknown(at);
    for (const auto& [inner, t] : tree.Trees()) {
      const std::string at = path + "/" + std::string(inner);
      // Only rows of the Object kind are entered. A list or map has a row of another kind, so it
      // is neither reported nor searched.
      const KeyRule* rule = FindKey(at);
      if (!rule)
        unknown(at);
      else if (rule->kind == KeyKind::Object)
        inside(at, *t);
    }
  };
  // The top level has a loop of its own because its keys carry no prefix: passed through `inside`
  // with an empty path, "screen" would become "/screen" and match no row.
  for (const auto& [key, tree] : layer.Trees()) {
    const std::string at(key);
    const KeyRule* rule = FindKey(at);
    if (!rule)
      unknown(at);
    else if (rule->kind == KeyKind::Object)
      inside(at, *tree);
  }
}

// The fallback serves for an absent key and for a value that is not a text, null included. Callers
// pass the field's present value, which therefore stays as it was.
std::string Text(const PropertyTree& tree, const char* path, std::string fallback) {
  const PropertyValue* v = tree.GetProperty(path);
  return v && v->ObjectType() == JsonObjectType::String ? std::string(v->Value()) : fallback;
}

bool Flag(const PropertyTree& tree, const char* path, bool fallback) {
  const PropertyValue* v = tree.GetProperty(path);
  // The tree holds a boolean as its written word, so it is compared as text.
  return v && v->ObjectType() == JsonObjectType::Boolean ? v->Value() == "true" : fallback;
}

// Serves for the ad revenues too, since amounts of dollars follow the same rule of 0 or more.
double Seconds(const PropertyTree& tree, const char* path, double fallback) {
  const PropertyValue* v = tree.GetProperty(path);
  auto n = v ? Number(*v) : std::nullopt;
  return n && *n >= 0 ? *n : fallback;
}

// Keys of a wrong kind were dropped when their layer was checked, so a value here has its kind.
double NumberAt(const PropertyTree& tree, const char* path, double fallback) {
  const PropertyValue* v = tree.GetProperty(path);
  auto n = v ? Number(*v) : std::nullopt;
  return n ? *n : fallback;
}

// Reads a tree whose layers have been through CheckLayer; the ranges of rates, pixels and
// densities are not tested again here. Each reader gets the field's own starting value as its
// fallback, so the defaults live in the structure and nowhere in this function.
DeviceConfig FromDocument(std::shared_ptr<PropertyTree> merged) {
  DeviceConfig c;
  const PropertyTree& d = *merged;
  // Null and an empty text have the same effect: the field is left as it starts.
  if (const PropertyValue* id = d.GetProperty("advertising_id");
      id && id->ObjectType() == JsonObjectType::String && !id->Value().empty())
    c.advertisingId = id->Value();
  c.limitAdTracking = Flag(d, "limit_ad_tracking", c.limitAdTracking);
  c.locale = Text(d, "locale", c.locale);
  c.countryIso3 = Text(d, "country_iso3", c.countryIso3);
  c.applicationId = Text(d, "application_id", c.applicationId);
  if (const PropertyTree* apps = d.FindPropertyTree("installed_apps"))
    for (const auto& [key, value] : apps->Properties()) c.installedApps.emplace_back(value->Value());
  c.storeServicesOnly = Flag(d, "store_services_only", c.storeServicesOnly);
  c.answerSeconds = Seconds(d, "answer_seconds", c.answerSeconds);
  // The values are kept as texts whatever their JSON kind: 3 becomes "3" and true becomes "true".
  // A name whose merged value is null is left out.
  if (const PropertyTree* values = d.FindPropertyTree("remote_config/values"))
    for (const auto& [key, value] : values->Properties())
      if (value->ObjectType() != JsonObjectType::Null)
        c.remoteConfig.values.emplace_back(key, value->Value());
  c.remoteConfig.fetchSeconds = Seconds(d, "remote_config/fetch_seconds", c.remoteConfig.fetchSeconds);
  c.remoteConfig.fail = Flag(d, "remote_config/fail", c.remoteConfig.fail);
  c.privacyPopup.answer = Text(d, "privacy_popup/answer", c.privacyPopup.answer);
  c.privacyPopup.afterSeconds = Seconds(d, "privacy_popup/after_seconds", c.privacyPopup.afterSeconds);
  MediationSettings& m = c.mediation;
  m.initSeconds = Seconds(d, "mediation/init_seconds", m.initSeconds);
  m.fillRate = NumberAt(d, "mediation/fill_rate", m.fillRate);
  m.loadSeconds = Seconds(d, "mediation/load_seconds", m.loadSeconds);
  m.displayFailureRate = NumberAt(d, "mediation/display_failure_rate", m.displayFailureRate);
  m.interstitialRevenue = Seconds(d, "mediation/revenue/interstitial", m.interstitialRevenue);
  m.rewardedRevenue = Seconds(d, "mediation/revenue/rewarded", m.rewardedRevenue);
  m.bannerRevenue = Seconds(d, "mediation/revenue/banner", m.bannerRevenue);
  m.interstitialSeconds = Seconds(d, "mediation/ad_seconds/interstitial", m.interstitialSeconds);
  m.rewardedSeconds = Seconds(d, "mediation/ad_seconds/rewarded", m.rewardedSeconds);
  AttributionSettings& a = c.attribution;
  if (const PropertyValue* id = d.GetProperty("attribution/install_id");
      id && id->ObjectType() == JsonObjectType::String && !id->Value().empty())
    a.installId = id->Value();
  a.conversion = Text(d, "attribution/conversion", a.conversion);
  a.mediaSource = Text(d, "attribution/media_source", a.mediaSource);
  a.campaign = Text(d, "attribution/campaign", a.campaign);
  a.afterSeconds = Seconds(d, "attribution/after_seconds", a.afterSeconds);
  c.social.initSeconds = Seconds(d, "social/init_seconds", c.social.initSeconds);
  c.social.alreadyInitialized = Flag(d, "social/already_initialized", c.social.alreadyInitialized);
  ScreenSettings& sc = c.screen;
  // The cast loses nothing: the Pixels rule lets through only whole numbers up to 1,000,000, and
  // an int used as the fallback survives the trip through double exactly.
  sc.widthPixels = static_cast<int>(NumberAt(d, "screen/width_pixels", sc.widthPixels));
  sc.heightPixels = static_cast<int>(NumberAt(d, "screen/height_pixels", sc.heightPixels));
  sc.xdpi = NumberAt(d, "screen/xdpi", sc.xdpi);
  sc.ydpi = NumberAt(d, "screen/ydpi", sc.ydpi);
  c.webView.closeSeconds = Seconds(d, "web_view/close_seconds", c.webView.closeSeconds);
  c.webView.click = Flag(d, "web_view/click", c.webView.click);
  c.webView.watchToEnd = Flag(d, "web_view/watch_to_end", c.webView.watchToEnd);
  c.webView.rewardedSeconds = Seconds(d, "web_view/rewarded_seconds", c.webView.rewardedSeconds);
  // The configuration keeps the whole merged tree, unknown keys included. Only the pointer moves,
  // but this still comes last, after every read through `d`.
  c.document = std::move(merged);
  return c;
}

// `error` must not be null, as it is written without a test. Binary mode keeps the bytes as they
// are in the file.
std::optional<std::string> ReadFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = "cannot be read";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    *error = "cannot be read";
    return std::nullopt;
  }
  // An empty file gives an empty text here and no error; what that means is left to the parser.
  return text.str();
}

// Parses one layer and merges what is valid of it into `merged`.
void MergeLayer(const std::string& name, const std::string& text, PropertyTree& merged,
                std::vector<std::string>& problems) {
  std::unique_ptr<PropertyTree> layer;
  // The parser reports bad JSON by throwing. The layer is then skipped as a whole and `merged`
  // stays as the earlier layers left it.
  try {
    layer = Quorvex::Serialization::JsonParser::ParseJsonToPropertyTree(text);
  } catch (const std::exception& e) {
    problems.push_back(name + ": not JSON (" + e.what() + "); ignored");
    return;
  }
  // A list is refused by its layout. An empty tree needs a look at the text, because it may come
  // from a bare value: 5 has no brace and is refused, while {} and a blank text pass as layers
  // that set nothing.
  if (!layer || layer->HasSequentialLayout() ||
      (layer->Empty() && text.find_first_not_of(" \t\r\n") != std::string::npos &&
       text.find('{') == std::string::npos)) {
    problems.push_back(name + ": the top level must be an object; ignored");
    return;
  }
  // Must come before the merge: a value of the wrong kind is then already gone and cannot displace
  // a good one from an earlier layer.
  CheckLayer(name, *layer, problems);
  merged.Update(*layer);
}

// AppendEscaped adds only the escaped characters, so the quotes are put on here.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  Quorvex::Serialization::AppendEscaped(out, text);
  return out + "\"";
}

// Gives the shortest text that reads back as the same double, such as 0.25. That is at most 24
// characters, so the buffer suffices. to_chars writes no closing zero, hence the end taken from
// result.ptr.
std::string NumberText(double value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

// Writes from the structure's fields and not from the kept document, so defaults appear and
// unknown keys do not. The order is that of the key table. The commas are part of the written
// pieces: a new last member of an object needs the comma added to the line before it.
std::string DeviceConfigToJson(const DeviceConfig& c, int indent) {
  // `indent` is the depth of the top-level members and must not be negative, as the cast would
  // turn it into a huge length. With 2, the members of the three levels stand at 2, 4 and 6
  // spaces.
  const std::string pad(static_cast<std::size_t>(indent), ' ');
  const std::string inner = pad + "  ";
  auto list = [](const std::vector<std::string>& items) {
    std::string out = "[";
    // The separator goes before each item but the first, so an empty list comes out as [] with no
    // stray comma.
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + Quoted(items[i]);
    return out + "]";
  };
  // Values are written as texts even if the file had a number: 3 comes out as "3", which the map's
  // rule accepts again.
  std::string values = "{";
  for (std::size_t i = 0; i < c.remoteConfig.values.size(); ++i)
    values += (i ? ", " : "") + Quoted(c.remoteConfig.values[i].first) + ": " +
              Quoted(c.remoteConfig.values[i].second);
  values += "}";
  std::string out = "{\n";
  // An unset identifier is written as null, which the OptionalText rule accepts and FromDocument
  // reads as unset.
  out += pad + "\"advertising_id\": " + (c.advertisingId ? Quoted(*c.advertisingId) : "null") + ",\n";
  out += pad + "\"limit_ad_tracking\": " + (c.limitAdTracking ? "true" : "false") + ",\n";
  out += pad + "\"locale\": " + Quoted(c.locale) + ",\n";
  out += pad + "\"country_iso3\": " + Quoted(c.countryIso3) + ",\n";
  out += pad + "\"application_id\": " + Quoted(c.applicationId) + ",\n";
  out += pad + "\"installed_apps\": " + list(c.installedApps) + ",\n";
  out += pad + "\"store_services_only\": " + (c.storeServicesOnly ? "true" : "false") + ",\n";
  out += pad + "\"answer_seconds\": " + NumberText(c.answerSeconds) + ",\n";
  out += pad + "\"remote_config\": {\n";
  out += inner + "\"values\": " + values + ",\n";
  out += inner + "\"fetch_seconds\": " + NumberText(c.remoteConfig.fetchSeconds) + ",\n";
  out += inner + "\"fail\": " + (c.remoteConfig.fail ? "true" : "false") + "\n";
  out += pad + "},\n";
  out += pad + "\"privacy_popup\": {\n";
  out += inner + "\"answer\": " + Quoted(c.privacyPopup.answer) + ",\n";
  out += inner + "\"after_seconds\": " + NumberText(c.privacyPopup.afterSeconds) + "\n";
  out += pad + "},\n";
  const std::string deeper = inner + "  ";
  const MediationSettings& m = c.mediation;
  out += pad + "\"mediation\": {\n";
  out += inner + "\"init_seconds\": " + NumberText(m.initSeconds) + ",\n";
  out += inner + "\"fill_rate\": " + NumberText(m.fillRate) + ",\n";
  out += inner + "\"load_seconds\": " + NumberText(m.loadSeconds) + ",\n";
  out += inner + "\"display_failure_rate\": " + NumberText(m.displayFailureRate) + ",\n";
  out += inner + "\"revenue\": {\n";
  out += deeper + "\"interstitial\": " + NumberText(m.interstitialRevenue) + ",\n";
  out += deeper + "\"rewarded\": " + NumberText(m.rewardedRevenue) + ",\n";
  out += deeper + "\"banner\": " + NumberText(m.bannerRevenue) + "\n";
  out += inner + "},\n";
  out += inner + "\"ad_seconds\": {\n";
  out += deeper + "\"interstitial\": " + NumberText(m.interstitialSeconds) + ",\n";
  out += deeper + "\"rewarded\": " + NumberText(m.rewardedSeconds) + "\n";
  out += inner + "}\n";
  out += pad + "},\n";
  const AttributionSettings& a = c.attribution;
  out += pad + "\"attribution\": {\n";
  out += inner + "\"install_id\": " + (a.installId ? Quoted(*a.installId) : "null") + ",\n";
  out += inner + "\"conversion\": " + Quoted(a.conversion) + ",\n";
  out += inner + "\"media_source\": " + Quoted(a.mediaSource) + ",\n";
  out += inner + "\"campaign\": " + Quoted(a.campaign) + ",\n";
  out += inner + "\"after_seconds\": " + NumberText(a.afterSeconds) + "\n";
  out += pad + "},\n";
  out += pad + "\"social\": {\n";
  out += inner + "\"init_seconds\": " + NumberText(c.social.initSeconds) + ",\n";
  out += inner + "\"already_initialized\": " + (c.social.alreadyInitialized ? "true" : "false") + "\n";
  out += pad + "},\n";
  out += pad + "\"screen\": {\n";
  out += inner + "\"width_pixels\": " + std::to_string(c.screen.widthPixels) + ",\n";
  out += inner + "\"height_pixels\": " + std::to_string(c.screen.heightPixels) + ",\n";
  out += inner + "\"xdpi\": " + NumberText(c.screen.xdpi) + ",\n";
  out += inner + "\"ydpi\": " + NumberText(c.screen.ydpi) + "\n";
  out += pad + "},\n";
  out += pad + "\"web_view\": {\n";
  out += inner + "\"close_seconds\": " + NumberText(c.webView.closeSeconds) + ",\n";
  out += inner + "\"click\": " + (c.webView.click ? "true" : "false") + ",\n";
  out += inner + "\"watch_to_end\": " + (c.webView.watchToEnd ? "true" : "false") + ",\n";
  out += inner + "\"rewarded_seconds\": " + NumberText(c.webView.rewardedSeconds) + "\n";
  out += pad + "}\n";
  // The closing brace stands one level further out than the members: an indent of 4 gives 2
  // spaces. The test keeps an indent of 0 or 1 from going below zero.
  out += std::string(static_cast<std::size_t>(indent >= 2 ? indent - 2 : 0), ' ') + "}";
  return out;
}

// Lists the keys that hold a value; rows of the Object kind are only containers and are left out,
// while the map "remote_config/values" is included. The list is built on the first call and kept,
// so the reference stays good.
const std::vector<std::string>& DeviceConfigKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> out;
    for (const auto& rule : kKeys)
      if (rule.kind != KeyKind::Object) out.emplace_back(rule.path);
    return out;
  }();
  return keys;
}

// Only puts paths together and does not look at the disk. An empty folder name leaves its path
// out, and LoadDeviceConfig passes over empty paths; without the test, an empty name would give a
// plain "device.json" in the working directory.
DeviceConfigFiles DeviceConfigFilesFor(const std::string& dataDir, const std::string& resourcesDir,
                                       const std::string& extraFile) {
  namespace fs = std::filesystem;
  DeviceConfigFiles files;
  if (!resourcesDir.empty()) files.defaults = (fs::path(resourcesDir) / "device.json").string();
  if (!dataDir.empty()) files.data = (fs::path(dataDir) / "device.json").string();
  files.extra = extraFile;
  return files;
}

// Applies the defaults, then the data folder's file, then the extra file, and reads the merged
// result once at the end. With no usable layer at all, the result is the structure's own defaults.
DeviceConfigLoad LoadDeviceConfig(const DeviceConfigFiles& files) {
  DeviceConfigLoad load;
  auto merged = std::make_shared<PropertyTree>();
  std::error_code ec;
  auto layer = [&](const std::string& path, bool mustExist, std::vector<std::string>& problems) {
    if (path.empty()) return;
    // A file that may be missing is passed over in silence. One that must exist goes on to
    // ReadFile, which reports it as unreadable. The form with an error code does not throw, and a
    // failed check counts as a missing file.
    if (!mustExist && !std::filesystem::exists(path, ec)) return;
    std::string error;
    auto text = ReadFile(path, &error);
    if (!text) {
      problems.push_back(path + ": " + error);
      return;
    }
    // Noted once the file has been read, so a file whose content is then refused is listed as
    // well.
    load.filesRead.push_back(path);
    MergeLayer(path, *text, *merged, problems);
  };
  layer(files.defaults, true, load.problems);
  layer(files.data, false, load.problems);
  // The extra file's problems are gathered apart so that a caller can tell them from the others.
  layer(files.extra, true, load.extraProblems);
  // They are also added to the full list, after the other layers' problems, so each of them stands
  // in both.
  load.problems.insert(load.problems.end(), load.extraProblems.begin(), load.extraProblems.end());
  // The move leaves `merged` null, and `layer` refers to it, so no layer can be applied after
  // this.
  load.config = FromDocument(std::move(merged));
  return load;
}

// The same merge from texts already in memory. The names take the place of paths in the messages
// and in filesRead, and every problem goes to the common list, with none set apart as extra.
DeviceConfigLoad LoadDeviceConfigTexts(const std::vector<std::pair<std::string, std::string>>& layers) {
  DeviceConfigLoad load;
  auto merged = std::make_shared<PropertyTree>();
  for (const auto& [name, text] : layers) {
    load.filesRead.push_back(name);
    MergeLayer(name, text, *merged, load.problems);
  }
  load.config = FromDocument(std::move(merged));
  return load;
}

}  // namespace device
