/*
 * Routes each log line to the output configurations that accept it. Instance creates the logger
 * with the built-in output, then its loaders add configurations through AddConfig. The list lives
 * in a shared state: a change copies it under a mutex and publishes the copy, while Write works on
 * a snapshot without that mutex. Passes decides per configuration, from severity, priority and
 * categories derived from the calling function's signature. A mask of accepted severities is
 * republished with each state for a cheap check beforehand.
 */
#include "framework/logger/logger.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <unordered_map>

#include "engine/core/static_reset.h"
#include "engine/task/dispatcher.h"
#include "framework/core/type_name.h"
#include "framework/logger/console_output.h"
#include "framework/logger/engine_log_output.h"

namespace Quorvex::Logging {

// Defined beside the logger configurator: the framework's own loader of the "logger" node.
std::unique_ptr<ILoggerOutputConfigLoader> CreateLoggerConfiguratorLoader();

namespace {

// Recursive because Reset holds it while the logger and its loaders are destroyed: a destructor
// that logs calls Instance on the same thread, which locks it again.
std::recursive_mutex& CreationMutex() {
  static std::recursive_mutex m;
  return m;
}
std::atomic<Logger*> gInstance{nullptr};
std::atomic<bool> gConstructing{false};
// Counts logger creations, so that loading handed to the main thread finds out whether the logger
// it was meant for is still the current one.
std::uint64_t gGeneration = 0;

struct LoaderRegistration {
  int id;
  Logger::LoaderFactory factory;
};
std::mutex gLoadersMutex;
// Function-local, so a registration made during static initialisation finds the list built,
// whatever the order of the source files.
std::vector<LoaderRegistration>& Loaders() {
  static std::vector<LoaderRegistration> loaders;
  return loaders;
}
int gLastLoaderId = 0;

// Each run (and each test) starts with a fresh logger built from the registered loaders.
engine::StaticReset gResetLogger([] { Logger::Reset(); });

std::size_t PartCount(const std::string& category) {
  return static_cast<std::size_t>(std::count(category.begin(), category.end(), '.')) + 1;
}

}  // namespace

OutputProviderType OutputProviderType::FromName(std::string_view name) {
  if (name == "ConsoleOutput" || name == ConsoleOutput::kTypeName) return Of<ConsoleOutput>();
  return Of<EngineLogOutput>();
}

OutputProviderType DefaultOutputConfig::OutputType() const {
  return OutputProviderType::Of<EngineLogOutput>();
}

std::string MessageSource::Build() const {
  if (builder) return (*builder)();
  if (args) return args->GetMessage();
  return std::string(text);
}

Logger& Logger::Instance() {
  Logger* logger = gInstance.load(std::memory_order_acquire);
  if (logger) return *logger;
  std::lock_guard lock(CreationMutex());
  logger = gInstance.load(std::memory_order_acquire);
  if (logger) return *logger;
  gConstructing = true;
  logger = new Logger();
  // Published before the loaders run, so lines they log reach the built-in output.
  gInstance.store(logger, std::memory_order_release);
  // The address alone does not identify a logger: after a Reset a new one may be allocated where
  // the deleted one was. The posted task therefore compares this number as well.
  const std::uint64_t generation = ++gGeneration;
  if (engine::IsMainThread()) {
    logger->LoadLoaders();
  } else {
    // Loaders read configuration that lives on the main thread: a worker that logs first gets the
    // built-in output until the main thread has loaded them.
    engine::CurrentDispatcher().Post([logger, generation] {
      // Held through loading, so Reset cannot delete the logger between the check and the end of
      // LoadLoaders.
      std::lock_guard again(CreationMutex());
      if (gInstance.load() != logger || gGeneration != generation) return;
      gConstructing = true;
      logger->LoadLoaders();
      gConstructing = false;
    });
  }
  gConstructing = false;
  return *logger;
}

bool Logger::IsCreated() { return gInstance.load() != nullptr; }
bool Logger::IsConstructing() { return gConstructing.load(); }

void Logger::Reset() {
  std::lock_guard lock(CreationMutex());
  delete gInstance.exchange(nullptr);
  // The mask is static and outlives the logger. Left at 2, say, it would make MayAccept refuse a
  // severity of 4, although the next logger starts with a built-in output that accepts both.
  acceptMask_ = INT_MAX;
}

int Logger::RegisterConfigLoader(LoaderFactory factory) {
  std::lock_guard lock(gLoadersMutex);
  Loaders().push_back({++gLastLoaderId, std::move(factory)});
  return gLastLoaderId;
}

void Logger::UnregisterConfigLoader(int id) {
  std::lock_guard lock(gLoadersMutex);
  std::erase_if(Loaders(), [id](const LoaderRegistration& r) { return r.id == id; });
}

// Publishes the built-in configuration at once, so Write has a usable state before LoadLoaders
// runs, or if no loader yields a configuration.
Logger::Logger() : builtIn_(std::make_shared<DefaultOutputConfig>()) {
  auto state = std::make_shared<State>();
  auto oc = std::make_shared<OutputConfiguration>();
  oc->config = builtIn_;
  oc->output = builtIn_->OutputType().create();
  state->configs.push_back(oc);
  state->defaultConfig = builtIn_;
  Publish(state);
}

Logger::~Logger() = default;

// The configurator's loader goes first, so its configuration precedes those of registered loaders
// and, as it disables the built-in one, becomes the default.
void Logger::LoadLoaders() {
  std::vector<LoaderFactory> factories;
  factories.push_back(&CreateLoggerConfiguratorLoader);
  {
    std::lock_guard lock(gLoadersMutex);
    // Only copied here: the factories run after the unlock, because one that registers or
    // unregisters a loader would lock this non-recursive mutex again.
    for (auto& r : Loaders()) factories.push_back(r.factory);
  }
  for (auto& factory : factories) {
    auto loader = factory();
    if (loader) loaders_.push_back(std::move(loader));
  }
  loaderFlags_.assign(loaders_.size(), false);
  bool autogenerate = false;
  for (std::size_t i = 0; i < loaders_.size(); ++i) {
    loaders_[i]->LoggerOutputConfigChangedFrom.Subscribe(
        [this, i](const std::shared_ptr<ILoggerOutputConfig>& n,
                  const std::shared_ptr<ILoggerOutputConfig>& o) { OnLoaderChanged(i, n, o); });
    if (auto config = loaders_[i]->Load()) {
      AddConfig(config);
      loaderFlags_[i] = true;
      autogenerate = autogenerate || loaders_[i]->AutogenerateCategories();
    }
  }
  // One loader asking for categories turns them on for the whole logger. If loaders exist but none
  // delivered a configuration, the value becomes false.
  SetAutogenerateCategories(loaders_.empty() ? true : autogenerate);
}

// The old configuration goes first. If it was the last to disable the built-in output,
// RemoveConfig brings that back, and AddConfig drops it again when the new one disables it too.
// With a null newConfig the built-in stays.
void Logger::OnLoaderChanged(std::size_t, const std::shared_ptr<ILoggerOutputConfig>& newConfig,
                             const std::shared_ptr<ILoggerOutputConfig>& oldConfig) {
  if (oldConfig) RemoveConfig(oldConfig);
  if (newConfig) AddConfig(newConfig);
  bool autogenerate = false;
  for (auto& loader : loaders_) autogenerate = autogenerate || loader->AutogenerateCategories();
  SetAutogenerateCategories(autogenerate);
}

// Called with mutex_ held, except from the constructor. The mask is the union of the severity
// filters: 2 and 4 give 6. It is computed first because the store moves the state away.
void Logger::Publish(std::shared_ptr<const State> state) {
  int mask = 0;
  for (auto& oc : state->configs) mask |= oc->config->TypeFilter();
  state_.store(std::move(state));
  acceptMask_.store(mask, std::memory_order_relaxed);
}

void Logger::AddConfig(std::shared_ptr<ILoggerOutputConfig> config) {
  if (!config) return;
  ProcessConfig(std::move(config));
}

// Copies, changes and publishes under one lock, so concurrent additions cannot lose each other's
// entry. Warnings are written after the unlock, which keeps outputs from running under the mutex.
void Logger::ProcessConfig(std::shared_ptr<ILoggerOutputConfig> config) {
  std::unique_lock lock(mutex_);
  auto current = Snapshot();
  for (auto& oc : current->configs) {
    if (oc->config == config) {
      lock.unlock();
      Write(Severity::Warning, 0, {}, SourceSite::current(),
            MessageSource{"You are trying to load already loaded config."});
      return;
    }
  }
  auto oc = std::make_shared<OutputConfiguration>();
  oc->config = config;
  auto type = config->OutputType();
  if (!type) type = OutputProviderType::Of<EngineLogOutput>();
  // Searches the list before the built-in entry is erased below, so a configuration that replaces
  // the built-in one with the same type takes over its output instance.
  for (auto& other : current->configs) {
    if (other->config->OutputType() == type && other->output) {
      oc->output = other->output;
      break;
    }
  }
  if (!oc->output) oc->output = type.create();

  std::string duplicatesWarning;
  if (const auto* categories = config->Categories()) {
    std::vector<CategoryConfig> sorted(categories->begin(), categories->end());
    // Most parts first, so "A.B.C" is tried before "A.B" and "A". The sort must be stable:
    // duplicates keep their configured order, and the one listed first survives.
    std::stable_sort(sorted.begin(), sorted.end(), [](const CategoryConfig& a, const CategoryConfig& b) {
      return PartCount(a.category) > PartCount(b.category);
    });
    std::vector<std::string> duplicates;
    std::vector<CategoryConfig> unique;
    for (auto& c : sorted) {
      bool seen = std::any_of(unique.begin(), unique.end(),
                              [&](const CategoryConfig& u) { return u.category == c.category; });
      if (!seen) {
        unique.push_back(c);
      } else if (std::find(duplicates.begin(), duplicates.end(), c.category) == duplicates.end()) {
        duplicates.push_back(c.category);
      }
    }
    if (!duplicates.empty()) {
      duplicatesWarning = "Output config '";
      const ILoggerOutputConfig& configRef = *config;
      duplicatesWarning += DottedTypeName(typeid(configRef));
      duplicatesWarning += "' contains duplicate categories:\n";
      for (auto& d : duplicates) duplicatesWarning += d + "\n";
      duplicatesWarning +=
          "First found category will be used and duplicates will be removed. Remove duplicates from config "
          "to "
          "get rid of this warning.";
    }
    oc->sortedCategories = std::move(unique);
  }

  // Changes a copy, since running Write calls may still be walking the current list. The entries
  // themselves are shared between both states.
  auto next = std::make_shared<State>(*current);
  if (config->DisableBuiltInOutput())
    std::erase_if(next->configs, [&](const auto& e) { return e->config == builtIn_; });
  next->configs.push_back(oc);
  next->defaultConfig = builtIn_;
  for (auto& e : next->configs)
    if (e->config->DisableBuiltInOutput()) {
      next->defaultConfig = e->config;
      break;
    }
  Publish(next);
  lock.unlock();
  if (!duplicatesWarning.empty())
    Write(Severity::Warning, 0, {}, SourceSite::current(), MessageSource{duplicatesWarning});
}

// A configuration that is not registered is ignored. The built-in entry returns only when the
// removed one disabled it and no remaining one does, so lines still have a destination.
void Logger::RemoveConfig(const std::shared_ptr<ILoggerOutputConfig>& config) {
  std::lock_guard lock(mutex_);
  auto current = Snapshot();
  auto it = std::find_if(current->configs.begin(), current->configs.end(),
                         [&](const auto& e) { return e->config == config; });
  if (it == current->configs.end()) return;
  auto next = std::make_shared<State>(*current);
  next->configs.erase(next->configs.begin() + (it - current->configs.begin()));
  bool anyDisables = std::any_of(next->configs.begin(), next->configs.end(),
                                 [](const auto& e) { return e->config->DisableBuiltInOutput(); });
  if (config->DisableBuiltInOutput() && !anyDisables) {
    auto oc = std::make_shared<OutputConfiguration>();
    oc->config = builtIn_;
    for (auto& other : next->configs)
      if (other->config->OutputType() == builtIn_->OutputType()) oc->output = other->output;
    if (!oc->output) oc->output = builtIn_->OutputType().create();
    next->configs.push_back(oc);
  }
  next->defaultConfig = builtIn_;
  for (auto& e : next->configs)
    if (e->config->DisableBuiltInOutput()) {
      next->defaultConfig = e->config;
      break;
    }
  Publish(next);
}

bool Logger::AutogenerateCategories() const { return Snapshot()->autogenerateCategories; }

void Logger::SetAutogenerateCategories(bool value) {
  std::lock_guard lock(mutex_);
  auto current = Snapshot();
  if (current->autogenerateCategories == value) return;
  auto next = std::make_shared<State>(*current);
  next->autogenerateCategories = value;
  Publish(next);
}

std::shared_ptr<ILoggerOutputConfig> Logger::DefaultOutputConfiguration() const {
  return Snapshot()->defaultConfig;
}

std::vector<std::shared_ptr<ILoggerOutputConfig>> Logger::Configurations() const {
  std::vector<std::shared_ptr<ILoggerOutputConfig>> out;
  for (auto& e : Snapshot()->configs) out.push_back(e->config);
  return out;
}

std::shared_ptr<const Logger::OutputConfiguration> Logger::Find(const ILoggerOutputConfig* config) const {
  for (auto& e : Snapshot()->configs)
    if (e->config.get() == config) return e;
  return nullptr;
}

// Cuts the text at the parameter list, drops all up to the last space, then strips template
// arguments. "void Ns::Box<int>::Put(int)" becomes "void Ns::Box<int>::Put", then
// "Ns::Box<int>::Put", then "Ns.Box.Put".
std::string Logger::QualifiedName(std::string_view sig) {
  // Find the parameter list: the first '(' outside template brackets.
  int angle = 0;
  std::size_t paren = std::string_view::npos;
  for (std::size_t i = 0; i < sig.size(); ++i) {
    char c = sig[i];
    if (c == '<')
      ++angle;
    else if (c == '>')
      angle = angle > 0 ? angle - 1 : 0;
    else if (c == '(' && angle == 0) {
      // "operator()" is a name, not a parameter list.
      if (i >= 8 && sig.substr(i - 8, 8) == "operator" && i + 1 < sig.size() && sig[i + 1] == ')') {
        // Steps over the ')' so the scan reaches the real list: "bool F::operator()(int)" is cut
        // before "(int)" and gives "F.operator()".
        ++i;
        continue;
      }
      paren = i;
      break;
    }
  }
  std::string_view head = sig.substr(0, paren);
  // Drop the return type and specifiers: the name starts after the last space outside brackets.
  angle = 0;
  // Stays 0 for a signature without a return type, such as a constructor's. Spaces inside brackets
  // do not count: in "std::map<int, int> Ns::Get" the name starts at "Ns".
  std::size_t start = 0;
  for (std::size_t i = 0; i < head.size(); ++i) {
    char c = head[i];
    if (c == '<')
      ++angle;
    else if (c == '>')
      angle = angle > 0 ? angle - 1 : 0;
    else if (c == ' ' && angle == 0)
      start = i + 1;
  }
  head = head.substr(start);
  // Remove template arguments and turn "::" into ".".
  std::string out;
  out.reserve(head.size());
  angle = 0;
  for (std::size_t i = 0; i < head.size(); ++i) {
    char c = head[i];
    if (c == '<') {
      ++angle;
      continue;
    }
    if (c == '>') {
      angle = angle > 0 ? angle - 1 : 0;
      continue;
    }
    if (angle > 0) continue;
    if (c == ':' && i + 1 < head.size() && head[i + 1] == ':') {
      out += '.';
      ++i;
      continue;
    }
    out += c;
  }
  return out;
}

// For "Ns.Box.Put" the result is "Ns", "Ns.Box" and "Ns.Box.Put". A null or empty function name
// gives an empty list.
std::shared_ptr<const std::vector<std::string>> Logger::CategoriesOf(const SourceSite& site) {
  static std::mutex cacheMutex;
  // Keyed by the address of the name, not its text, so a name must keep its address and content
  // while the process runs. Equal text at two addresses merely makes two entries.
  static std::unordered_map<const char*, std::shared_ptr<const std::vector<std::string>>> cache;
  const char* key = site.function_name();
  {
    std::lock_guard lock(cacheMutex);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
  }
  auto categories = std::make_shared<std::vector<std::string>>();
  std::string name = QualifiedName(key ? key : "");
  if (!name.empty()) {
    for (std::size_t i = 0; i < name.size(); ++i)
      if (name[i] == '.') categories->push_back(name.substr(0, i));
    categories->push_back(name);
  }
  std::lock_guard lock(cacheMutex);
  // The lock is free while the name is parsed, so two threads may both compute it; emplace keeps
  // the first entry and both return that one.
  return cache.emplace(key, std::move(categories)).first->second;
}

// Severity is tested first; categories are fetched only when this configuration filters by them.
// The caller owns lineCategories, so what one configuration fetched is reused by the next for the
// same line. A line without categories is judged by severity alone.
bool Logger::Passes(const OutputConfiguration* oc, Severity severity, unsigned priority,
                    std::shared_ptr<const std::vector<std::string>>& lineCategories, const SourceSite& site,
                    bool autogenerate) {
  if (!oc) return true;
  if ((severity & oc->config->TypeFilter()) == 0) return false;
  if (oc->sortedCategories.empty()) return true;
  if (!lineCategories) {
    if (!autogenerate) return true;
    lineCategories = CategoriesOf(site);
  }
  if (lineCategories->empty()) return true;
  // The first match decides, and the sort makes it the most specific. With "A.B" at minimum
  // priority 5 and "A" at 0, a line from "A.B.Run" with priority 3 is refused, though "A" alone
  // would accept it.
  for (const auto& category : oc->sortedCategories) {
    if (std::find(lineCategories->begin(), lineCategories->end(), category.category) != lineCategories->end())
      return (severity & category.logTypeFilter) != 0 && priority >= category.minimumPriority;
  }
  return true;
}

void Logger::Write(Severity severity, unsigned priority, LogContext context, const SourceSite& site,
                   const MessageSource& message) {
  // One snapshot serves the whole call and keeps configurations removed meanwhile, and their
  // outputs, alive until the loop ends.
  auto state = Snapshot();
  std::shared_ptr<const std::vector<std::string>> categories;
  std::string text;
  bool built = false;
  for (const auto& oc : state->configs) {
    if (!Passes(oc.get(), severity, priority, categories, site, state->autogenerateCategories)) continue;
    try {
      // The text is built only once a configuration accepts the line. If building throws, built
      // stays false and the next accepting configuration tries again.
      if (!built) {
        text = message.Build();
        built = true;
      }
      oc->output->Log(text, priority, severity, context);
    } catch (...) {
      // A failing output or message builder never breaks the caller.
    }
  }
}

// Applies the same test as Write to one configuration, without building text.
bool Logger::CanDisplayLog(const ILoggerOutputConfig* config, unsigned priority, Severity severity,
                           const SourceSite& site) {
  auto state = Snapshot();
  std::shared_ptr<const OutputConfiguration> oc;
  for (auto& e : state->configs)
    if (e->config.get() == config) oc = e;
  std::shared_ptr<const std::vector<std::string>> categories;
  return Passes(oc.get(), severity, priority, categories, site, state->autogenerateCategories);
}

bool Logger::CanDisplayLog(unsigned priority, Severity severity, const SourceSite& site) {
  return CanDisplayLog(DefaultOutputConfiguration().get(), priority, severity, site);
}

}  // namespace Quorvex::Logging
