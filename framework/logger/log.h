/*
 * Turns each logging call into a severity, priority, context, call site and message source, and
 * hands them to the one shared Logger. The public overloads differ only in what they let the
 * caller leave out; they all end in Plain, Built or Formatted. Those three first ask
 * Logger::MayAccept and return at once on a no, then fill exactly one member of a MessageSource:
 * text, builder or args. The source refers to data on the caller's stack, so it is valid only
 * until Logger::Write returns.
 */
#pragma once
// Log: the one logging facade of the framework, the SDK and the services.
//
// Every call takes its category from the calling function (namespace.Class.method), captured
// through a defaulted source location (Logging::SourceSite). Lines rejected by every output cost one filter pass:
// message builders and "{0}" formatting run only after some output accepts the line.
//
//   Log::Info("[CP] queue empty");
//   Log::Warning("low disk", 3);                       // priority 3
//   Log::ErrorFormat("Bad value {0} for {1}", v, key);  // formatted only when accepted
//   Log::Info([&] { return Expensive(); });            // built only when accepted

#include <concepts>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>
#include "framework/logger/source_site.h"

#include "framework/logger/logger.h"

namespace Quorvex {

// A format text that remembers where it was written.
struct LogFormat {
  // Being a template, this takes a literal or a std::string in a single implicit conversion; a
  // string_view parameter would need two, which the language does not allow. The conversion
  // happens in the caller's argument list, so the defaulted site is the caller's. The Format
  // overloads need this because they end in an argument pack and cannot take a trailing defaulted
  // site.
  template <class S>
  requires std::convertible_to<const S&, std::string_view> LogFormat(
      const S& text, Logging::SourceSite site = Logging::SourceSite::current())
      : text(text), site(site) {}
  // A view, not a copy: the text must outlive the logging call.
  std::string_view text;
  Logging::SourceSite site;
};

// Callables that also convert to string_view are excluded, so they go to the plain text overloads.
// The result must convert implicitly to std::string: const char* qualifies, but string_view does
// not, since its conversion is explicit.
template <class F>
concept LogMessageBuilder = std::invocable<F> && !std::convertible_to<F, std::string_view> &&
                            std::convertible_to<std::invoke_result_t<F>, std::string>;

class Log {
 public:
  using Severity = Logging::Severity;
  using LogContext = Logging::LogContext;
  using LogArg = Logging::LogArg;
  using Site = Logging::SourceSite;

  static bool IsCreated() { return Logging::Logger::IsCreated(); }

// A priority left out becomes 0 and a context left out becomes an empty one. In the plain and
// builder forms the priority follows the message, but in the Format forms it comes before the
// format. So Info("Took", 3) logs with priority 3, while InfoFormat("Took {0}", 3) logs with
// priority 0 and has 3 as its argument. Site::current() has to stay a default argument: called
// inside a body, it would report this class instead of the caller.
#define QUORVEX_LOG_LEVEL(Name, Sev)                                                                    \
  static void Name(std::string_view message, Site site = Site::current()) {                             \
    Plain(Sev, 0, {}, site, message);                                                                   \
  }                                                                                                     \
  static void Name(std::string_view message, unsigned priority, Site site = Site::current()) {          \
    Plain(Sev, priority, {}, site, message);                                                            \
  }                                                                                                     \
  static void Name(std::string_view message, LogContext context, Site site = Site::current()) {         \
    Plain(Sev, 0, context, site, message);                                                              \
  }                                                                                                     \
  static void Name(std::string_view message, unsigned priority, LogContext context,                     \
                   Site site = Site::current()) {                                                       \
    Plain(Sev, priority, context, site, message);                                                       \
  }                                                                                                     \
  template <LogMessageBuilder F>                                                                        \
  static void Name(F&& builder, Site site = Site::current()) {                                          \
    Built(Sev, 0, {}, site, builder);                                                                   \
  }                                                                                                     \
  template <LogMessageBuilder F>                                                                        \
  static void Name(F&& builder, unsigned priority, Site site = Site::current()) {                       \
    Built(Sev, priority, {}, site, builder);                                                            \
  }                                                                                                     \
  template <LogMessageBuilder F>                                                                        \
  static void Name(F&& builder, LogContext context, Site site = Site::current()) {                      \
    Built(Sev, 0, context, site, builder);                                                              \
  }                                                                                                     \
  template <LogMessageBuilder F>                                                                        \
  static void Name(F&& builder, unsigned priority, LogContext context, Site site = Site::current()) {   \
    Built(Sev, priority, context, site, builder);                                                       \
  }                                                                                                     \
  template <class... A>                                                                                 \
  static void Name##Format(LogFormat format, const A&... args) {                                        \
    Formatted(Sev, 0, {}, format, args...);                                                             \
  }                                                                                                     \
  template <class... A>                                                                                 \
  static void Name##Format(unsigned priority, LogFormat format, const A&... args) {                     \
    Formatted(Sev, priority, {}, format, args...);                                                      \
  }                                                                                                     \
  template <class... A>                                                                                 \
  static void Name##Format(LogContext context, LogFormat format, const A&... args) {                    \
    Formatted(Sev, 0, context, format, args...);                                                        \
  }                                                                                                     \
  template <class... A>                                                                                 \
  static void Name##Format(unsigned priority, LogContext context, LogFormat format, const A&... args) { \
    Formatted(Sev, priority, context, format, args...);                                                 \
  }

  // Each expansion defines twelve overloads: four for text, four for builders and four for
  // formats.
  QUORVEX_LOG_LEVEL(Info, Severity::Info)
  QUORVEX_LOG_LEVEL(Warning, Severity::Warning)
  QUORVEX_LOG_LEVEL(Error, Severity::Error)
#undef QUORVEX_LOG_LEVEL

  // Asks the filter of the default output configuration (or of the registered configuration
  // holding `config`) without writing.
  static bool CanDisplayLog(Severity severity, Site site = Site::current()) {
    // Goes straight to the logger without the MayAccept shortcut, and asks for priority 0.
    return Logging::Logger::Instance().CanDisplayLog(0, severity, site);
  }
  // The priority stands before the severity here, unlike in the logging calls, where it follows
  // the message.
  static bool CanDisplayLog(unsigned priority, Severity severity, Site site = Site::current()) {
    return Logging::Logger::Instance().CanDisplayLog(priority, severity, site);
  }
  static bool CanDisplayLog(const Logging::ILoggerOutputConfig* config, Severity severity,
                            Site site = Site::current()) {
    return Logging::Logger::Instance().CanDisplayLog(config, 0, severity, site);
  }
  static bool CanDisplayLog(const Logging::ILoggerOutputConfig* config, unsigned priority, Severity severity,
                            Site site = Site::current()) {
    return Logging::Logger::Instance().CanDisplayLog(config, priority, severity, site);
  }

  // Taken by value and moved on, so a caller that passes a temporary or moves its pointer in adds
  // no extra reference count step.
  static void AddConfig(std::shared_ptr<Logging::ILoggerOutputConfig> config) {
    Logging::Logger::Instance().AddConfig(std::move(config));
  }
  static void RemoveConfig(const std::shared_ptr<Logging::ILoggerOutputConfig>& config) {
    Logging::Logger::Instance().RemoveConfig(config);
  }
  static bool AutogenerateCategories() { return Logging::Logger::Instance().AutogenerateCategories(); }
  // Set on the shared logger, so the change applies to all callers and not just to the calling
  // class.
  static void SetAutogenerateCategories(bool value) {
    Logging::Logger::Instance().SetAutogenerateCategories(value);
  }

 private:
  static void Plain(Severity severity, unsigned priority, LogContext context, const Site& site,
                    std::string_view text) {
    // Asked through a static function, so a rejected severity returns before Instance() is called.
    if (!Logging::Logger::MayAccept(severity)) return;
    Logging::MessageSource source;
    source.text = text;
    Logging::Logger::Instance().Write(severity, priority, context, site, source);
  }
  // Wraps the callable in a std::function so that the logger can take any builder type without
  // being a template itself.
  template <class F>
  static void Built(Severity severity, unsigned priority, LogContext context, const Site& site, F& builder) {
    if (!Logging::Logger::MayAccept(severity)) return;
    // Captures the builder by reference, and the source then points at this local. Both are gone
    // once this function returns, so the builder has to run inside Write or not at all.
    std::function<std::string()> fn = [&builder] { return std::string(builder()); };
    Logging::MessageSource source;
    source.builder = &fn;
    Logging::Logger::Instance().Write(severity, priority, context, site, source);
  }
  // Packs the arguments in one of three ways, chosen at compile time: a ready-made span, up to
  // three separate slots, or a local array for four or more. No text is formatted here; the
  // message only carries the format and its arguments.
  template <class... A>
  static void Formatted(Severity severity, unsigned priority, LogContext context, const LogFormat& format,
                        const A&... args) {
    if (!Logging::Logger::MayAccept(severity)) return;
    Logging::MessageArgs message;
    message.format = format.text;
    // The size test comes first because only a lone argument can be the array form. A vector of
    // three LogArg passed alone supplies three arguments, not one; passed next to another
    // argument, it is converted to a LogArg like the rest.
    if constexpr (sizeof...(A) == 1 && (std::is_convertible_v<const A&, std::span<const LogArg>> && ...)) {
      // The array form: one span (or vector) of arguments.
      message.argsCount = Logging::MessageArgs::kArrayArgs;
      message.parameters = std::span<const LogArg>(args...);
      Write(severity, priority, context, format.site, message);
    } else if constexpr (sizeof...(A) <= 3) {
      // The count tells the logger how many slots are filled: two arguments give 2, set arg1 and
      // arg2 and leave arg3 at its default.
      message.argsCount = static_cast<std::uint16_t>(sizeof...(A));
      // With no arguments the fold below expands to nothing, which leaves both locals unused. With
      // arguments, the comma fold runs left to right, so i++ fills the slots in call order.
      [[maybe_unused]] Logging::LogArg* slots[] = {&message.arg1, &message.arg2, &message.arg3};
      [[maybe_unused]] std::size_t i = 0;
      ((*slots[i++] = LogArg(args)), ...);
      Write(severity, priority, context, format.site, message);
    } else {
      // This array lives only in this branch and message.parameters points into it, so Write has
      // to be called before the block ends. With four arguments the span has four elements.
      const LogArg all[] = {LogArg(args)...};
      message.argsCount = Logging::MessageArgs::kArrayArgs;
      message.parameters = all;
      Write(severity, priority, context, format.site, message);
    }
  }
  // Last step of all Format calls. It does not ask MayAccept again, so a new caller must do that
  // first, and `message` must stay alive until this returns because the source keeps its address.
  static void Write(Severity severity, unsigned priority, LogContext context, const Site& site,
                    const Logging::MessageArgs& message) {
    Logging::MessageSource source;
    source.args = &message;
    Logging::Logger::Instance().Write(severity, priority, context, site, source);
  }
};

}  // namespace Quorvex
