/*
 * Adds an output to Log for the lifetime of a capture and stores the lines that reach it. The
 * constructor wraps a sink in a config and registers it, the logger then writes to that sink, and
 * the destructor removes the config. Writing and reading lock the sink's mutex, and the queries
 * work on a copy of the lines, so logging from other threads can go on meanwhile.
 */
#include "framework/testing/log_capture.h"

#include <algorithm>

namespace Quorvex::Testing {

struct LogCapture::Sink : Logging::ILoggerOutput {
  mutable std::mutex mutex;
  std::vector<Line> lines;
  void Log(std::string_view message, unsigned priority, Logging::Severity severity,
           Logging::LogContext) override {
    std::lock_guard lock(mutex);
    // The message is a view that need not outlive the call, so its text is copied.
    lines.push_back({std::string(message), priority, severity});
  }
};

namespace {

// Each capture needs its own output instance, so each gets its own output "type": the config
// hands the logger the sink it was built with.
class CaptureConfig : public Logging::SimpleOutputConfig {
 public:
  CaptureConfig(std::shared_ptr<Logging::ILoggerOutput> sink, int typeFilter,
                std::vector<Logging::CategoryConfig> categories, bool disable)
      : SimpleOutputConfig(MakeType(std::move(sink)), typeFilter, std::move(categories), disable) {}

 private:
  static Logging::OutputProviderType MakeType(std::shared_ptr<Logging::ILoggerOutput> sink) {
    // Slots of distinct creation functions so that captures never share an output.
    static std::mutex mutex;
    // The output type holds a plain function pointer, which cannot carry a sink. Each creator is
    // therefore a lambda without captures that reads one fixed static slot.
    static std::shared_ptr<Logging::ILoggerOutput> slots[8];
    static int next = 0;
    std::lock_guard lock(mutex);
    // Slots are reused in turn: the ninth capture gets 8 % 8 = 0 and replaces the first one's
    // sink. Keep no more than eight captures alive at once.
    int slot = next++ % 8;
    slots[slot] = std::move(sink);
    using Create = std::shared_ptr<Logging::ILoggerOutput> (*)();
    static const Create creators[8] = {
        [] { return slots[0]; }, [] { return slots[1]; }, [] { return slots[2]; }, [] { return slots[3]; },
        [] { return slots[4]; }, [] { return slots[5]; }, [] { return slots[6]; }, [] { return slots[7]; }};
    return {"Quorvex.Testing.LogCapture", creators[slot]};
  }
};

}  // namespace

LogCapture::LogCapture(int typeFilter, std::vector<Logging::CategoryConfig> categories,
                       bool disableBuiltInOutput)
    : sink_(std::make_shared<Sink>()) {
  // The config gets its own reference to the sink; sink_ stays here for the queries.
  config_ = std::make_shared<CaptureConfig>(sink_, typeFilter, std::move(categories), disableBuiltInOutput);
  Log::AddConfig(config_);
}

LogCapture::~LogCapture() {
  // The logger may already be gone when the capture ends, and then there is nothing to remove the
  // config from.
  if (Logging::Logger::IsCreated()) Log::RemoveConfig(config_);
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
  std::lock_guard lock(sink_->mutex);
  return sink_->lines;
}

std::vector<std::string> LogCapture::Messages() const {
  std::vector<std::string> out;
  // The copy returned by Lines lives until the loop ends, so the references into it stay valid.
  for (auto& l : Lines()) out.push_back(l.message);
  return out;
}

bool LogCapture::Contains(std::string_view text) const { return CountContaining(text) > 0; }

int LogCapture::Count(Logging::Severity severity) const {
  auto lines = Lines();
  return static_cast<int>(
      std::count_if(lines.begin(), lines.end(), [&](const Line& l) { return l.severity == severity; }));
}

// Counts lines, not occurrences: a line holding the text twice counts once. Empty text matches
// each line.
int LogCapture::CountContaining(std::string_view text) const {
  auto lines = Lines();
  return static_cast<int>(std::count_if(
      lines.begin(), lines.end(), [&](const Line& l) { return l.message.find(text) != std::string::npos; }));
}

// Drops only what has been recorded so far; the capture goes on.
void LogCapture::Clear() {
  std::lock_guard lock(sink_->mutex);
  sink_->lines.clear();
}

}  // namespace Quorvex::Testing
