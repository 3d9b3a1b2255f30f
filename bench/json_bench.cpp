// The framework's JSON layer against nlohmann/json and RapidJSON, side by side: parsing and writing
// a small configuration document, a 1 MB queue-like document and a 10 MB array.

#include <benchmark/benchmark.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <nlohmann/json.hpp>

#include <string>

#include "framework/json/json.h"

namespace {

using Quorvex::Serialization::Json;

const std::string& SmallConfig() {
  static const std::string text =
      R"({"servicesFacade":{"initializeCoreAutomatically":true,"remoteConfigHandlerTypeName":"",)"
      R"("waitForRemoteConfig":false,"servicesConfig":{"assetsServiceType":"",)"
      R"("loggerConfiguratorServiceType":"Quorvex.Logging.LoggerConfigurator"},)"
      R"("ignoredInitializationFailureTypes":[]},"diagnostics":{"throwExceptions":"false"},)"
      R"("logger":{"releaseBuildFilterSettings":{"outputType":"EngineLogOutput","typeFilter":6,)"
      R"("autogenerateCategories":true},"customCategories":[{"category":"Quorvex.CrossPromo",)"
      R"("logTypeFilter":7,"minimumPriority":0}]}})";
  return text;
}

// A cross-promotion queue answer: ads with their creatives, about 1 MB.
const std::string& QueueDocument() {
  // Built on the first call and then kept, so the parsers and writers of this document work from
  // the same bytes.
  static const std::string text = [] {
    std::string s = R"({"status":"ok","queue":[)";
    // The size is tested before an ad is appended, so the text ends a little past 1,000,000 bytes
    // and holds whole ads.
    for (int i = 0; s.size() < 1'000'000; ++i) {
      if (i) s += ',';
      // The escaped quotes in the campaign make parsers unescape and writers escape. Ad 18, for
      // example, gets the campaign number 1, priority 3, weight 18.25 and rewarded false.
      s += R"({"id":"ad-)" + std::to_string(i) + R"(","campaign":"summer \"sale\" )" +
           std::to_string(i % 17) + R"(","priority":)" + std::to_string(i % 5) + R"(,"weight":)" +
           std::to_string(i % 100) + R"(.25,"rewarded":)" + (i % 2 ? "true" : "false") +
           R"(,"creatives":[{"url":"https://cdn.example.com/c/)" + std::to_string(i) +
           R"(.png","width":320,"height":50,"md5":"d41d8cd98f00b204e9800998ecf8427e"}],"tags":["a","b"]})";
    }
    s += "]}";
    return s;
  }();
  return text;
}

// A 10 MB array of numbers and strings.
const std::string& BigArray() {
  static const std::string text = [] {
    std::string s = "[";
    for (int i = 0; s.size() < 10'000'000; ++i) {
      if (i) s += ',';
      // The remainder of i by 3 picks the kind of element, so integers, fractions with an exponent
      // and strings alternate: i = 1 gives -1.5e-3 and i = 2 gives "item 2".
      if (i % 3 == 0)
        s += std::to_string(i * 7919 % 1000003);
      else if (i % 3 == 1) {
        s += '-';
        s += std::to_string(i % 1000);
        s += ".5e-3";
      } else {
        s += "\"item ";
        s += std::to_string(i);
        s += '"';
      }
    }
    s += "]";
    return s;
  }();
  return text;
}

// Maps a benchmark's argument to its text; a value other than 0 or 1 gives the big array.
const std::string& Document(int which) {
  return which == 0 ? SmallConfig() : which == 1 ? QueueDocument() : BigArray();
}

// The rate is based on the size of the source text, for the write benchmarks too. Their output can
// differ in length, since a writer may print -1.5e-3 as -0.0015, and a common byte count keeps the
// libraries comparable.
void SetBytes(benchmark::State& state, int which) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(Document(which).size()));
}

void ParseOurs(benchmark::State& state) {
  // Fetched before the loop, so that building the text on first use is not timed.
  const auto& text = Document(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // The tree lives for one iteration, so freeing it is part of the measured time, as it is for
    // the other two parsers.
    auto tree = Json::GetPropertyTreeFromJson(text);
    benchmark::DoNotOptimize(tree);
  }
  SetBytes(state, static_cast<int>(state.range(0)));
}

void ParseNlohmann(benchmark::State& state) {
  const auto& text = Document(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto doc = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(doc);
  }
  SetBytes(state, static_cast<int>(state.range(0)));
}

void ParseRapid(benchmark::State& state) {
  const auto& text = Document(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // A new Document brings its own allocator. One kept across iterations could reuse memory that
    // the other parsers have to allocate again.
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    // The answer is false for the big array, which is no error: the value just gives the optimizer
    // a result it must keep.
    benchmark::DoNotOptimize(doc.IsObject());
  }
  SetBytes(state, static_cast<int>(state.range(0)));
}

void WriteOurs(benchmark::State& state) {
  // Parsed once ahead of the loop, so that writing alone is timed. The result is dereferenced
  // below without a check, so the documents have to be valid for this parser.
  auto tree = Json::GetPropertyTreeFromJson(Document(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    auto text = Json::GetJsonFromPropertyTree(*tree);
    benchmark::DoNotOptimize(text);
  }
  SetBytes(state, static_cast<int>(state.range(0)));
}

void WriteNlohmann(benchmark::State& state) {
  auto doc = nlohmann::json::parse(Document(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    // Without an argument dump() writes compact text, with no indentation to add to the work.
    auto text = doc.dump();
    benchmark::DoNotOptimize(text);
  }
  SetBytes(state, static_cast<int>(state.range(0)));
}

void WriteRapid(benchmark::State& state) {
  rapidjson::Document doc;
  const auto& text = Document(static_cast<int>(state.range(0)));
  doc.Parse(text.c_str(), text.size());
  for (auto _ : state) {
    // Buffer and writer are made anew because a writer that has finished its root value needs a
    // reset before the next one, and a reused buffer would save allocations that the other writers
    // pay for.
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    doc.Accept(writer);
    benchmark::DoNotOptimize(buffer.GetString());
  }
  SetBytes(state, static_cast<int>(state.range(0)));
}

// 0: small configuration, 1: 1 MB queue document, 2: 10 MB array.
BENCHMARK(ParseOurs)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParseNlohmann)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParseRapid)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriteOurs)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriteNlohmann)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(WriteRapid)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
