// The framework's logger against spdlog: a line rejected by the filter (against spdlog's call at a
// disabled level) and a line accepted by a file output (against spdlog's file sink).

#include <benchmark/benchmark.h>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "framework/logger/log.h"

namespace {

using namespace Quorvex;
using namespace Quorvex::Logging;

std::filesystem::path TempFile(const char* name) { return std::filesystem::temp_directory_path() / name; }

// A plain file output: one buffered write per line.
class FileOutput : public ILoggerOutput {
 public:
  static constexpr const char* kTypeName = "Bench.FileOutput";
  FileOutput() : file_(std::fopen(TempFile("wendlow_bench_log.txt").c_str(), "w")) {}
  ~FileOutput() override {
    if (file_) std::fclose(file_);
  }
  void Log(std::string_view message, unsigned, Severity, LogContext) override {
    std::fwrite(message.data(), 1, message.size(), file_);
    std::fputc('\n', file_);
  }

 private:
  std::FILE* file_;
};

// Warnings and errors to a file, instead of the built-in output (a release set-up).
std::shared_ptr<ILoggerOutputConfig> ReleaseFileConfig() {
  static auto config = std::make_shared<SimpleOutputConfig>(OutputProviderType::Of<FileOutput>(), 6,
                                                            std::vector<CategoryConfig>{}, true);
  static bool added = [] {
    Log::AddConfig(config);
    return true;
  }();
  (void)added;
  return config;
}

std::shared_ptr<spdlog::logger> SpdFile() {
  static auto logger = [] {
    auto l = spdlog::basic_logger_mt("bench", TempFile("wendlow_bench_spdlog.txt").string(), true);
    l->set_pattern("%v");
    l->set_level(spdlog::level::warn);
    return l;
  }();
  return logger;
}

void RejectedOurs(benchmark::State& state) {
  ReleaseFileConfig();
  int value = 42;
  for (auto _ : state) Log::InfoFormat("rejected line {0}", value);
}

void RejectedSpdlog(benchmark::State& state) {
  auto logger = SpdFile();
  int value = 42;
  for (auto _ : state) logger->info("rejected line {}", value);
}

void AcceptedOurs(benchmark::State& state) {
  ReleaseFileConfig();
  int value = 42;
  for (auto _ : state) Log::WarningFormat("accepted line {0}", value);
}

void AcceptedSpdlog(benchmark::State& state) {
  auto logger = SpdFile();
  int value = 42;
  for (auto _ : state) logger->warn("accepted line {}", value);
}

BENCHMARK(RejectedOurs);
BENCHMARK(RejectedSpdlog);
BENCHMARK(AcceptedOurs);
BENCHMARK(AcceptedSpdlog);

}  // namespace

BENCHMARK_MAIN();
