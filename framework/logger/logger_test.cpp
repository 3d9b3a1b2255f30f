/*
 * Writes lines through the static Log functions and checks what the engine log and LogCapture
 * outputs received. A LogCapture adds an output configuration with a severity mask, optional
 * category rules and optionally the built-in output switched off, and later assertions read the
 * messages it let through. The logger is shared by the whole process, so captures are scoped
 * objects and the order in which they are created decides which lines they see. One case swaps in
 * its own configuration loader and resets the logger to observe which thread runs it; the last one
 * checks signature parsing without any logger.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/testing/engine_test.h"
#include "framework/logger/console_output.h"
#include "framework/logger/log.h"
#include "framework/testing/log_capture.h"

using Quorvex::Log;
using Quorvex::Logging::CategoryConfig;
using Quorvex::Logging::LogArg;
using Quorvex::Logging::Logger;
using Quorvex::Logging::Severity;
using Quorvex::Testing::LogCapture;

// Call sites in known namespaces and classes, for the category filter.
namespace Quorvex::LoggerTests {
// Each call writes one info and one warning line of the same priority, so two captured messages
// mean that both passed.
struct Other {
  static void Say(unsigned priority = 0) {
    Log::Info("other info", priority);
    Log::Warning("other warning", priority);
  }
};
namespace Inner {
// Sits one namespace below Other, so a rule for "Quorvex.LoggerTests" covers it as well and a
// longer rule can compete with that one.
struct Emitter {
  static void Say(unsigned priority = 0) {
    Log::Info("emitter info", priority);
    Log::Warning("emitter warning", priority);
  }
};
}  // namespace Inner
}  // namespace Quorvex::LoggerTests

namespace {

class LoggerTest : public engine::testing::EngineTest {};
// Cases that cross threads.
using LoggerThreadTest = engine::testing::EngineTest;

// A configuration loader that records where it was created and loaded.
struct ThreadRecordingLoader : Quorvex::Logging::ILoggerOutputConfigLoader {
  // Static because the logger makes the loader through the factory and the test never holds the
  // instance. A default-constructed id stands for no thread, which is how "not run yet" is told
  // apart.
  static inline std::thread::id createdOn, loadedOn;
  ThreadRecordingLoader() { createdOn = std::this_thread::get_id(); }
  bool AutogenerateCategories() const override { return true; }
  std::shared_ptr<Quorvex::Logging::ILoggerOutputConfig> Load() override {
    loadedOn = std::this_thread::get_id();
    return nullptr;
  }
};

// ctest-label: tsan
TEST_F(LoggerThreadTest, AWorkerThatLogsFirstLeavesTheConfigurationLoadersToTheMainThread) {
  // Registration has to come before the logger exists, since loaders are created with it. Reset
  // drops the current logger, so the worker's line is what creates the next one.
  int loader = Logger::RegisterConfigLoader([] { return std::make_unique<ThreadRecordingLoader>(); });
  Logger::Reset();
  // Cleared after the reset, so only what happens from the worker's line onwards is recorded.
  ThreadRecordingLoader::createdOn = ThreadRecordingLoader::loadedOn = {};
  // Joining at once makes everything the worker did visible here, so the plain static ids can be
  // read without a lock.
  std::thread([] { Log::Info("the first line, from a worker"); }).join();
  EXPECT_TRUE(Logger::IsCreated());
  EXPECT_EQ(ThreadRecordingLoader::loadedOn, std::thread::id());  // not on the worker
  // The loader work left over by the worker is done by the time this frame has run, on the test's
  // own thread.
  Frame(1);
  EXPECT_EQ(ThreadRecordingLoader::createdOn, std::this_thread::get_id());
  EXPECT_EQ(ThreadRecordingLoader::loadedOn, std::this_thread::get_id());
  // Unregistered before the reset, so that the next logger is created without this loader.
  Logger::UnregisterConfigLoader(loader);
  Logger::Reset();
}

TEST_F(LoggerTest, BuiltInOnlySendsEverySeverityToTheEngineLog) {
  Log::Info("i-line");
  Log::Warning("w-line");
  Log::Error("e-line");
  std::vector<engine::LogType> types;
  // Other lines may be in the engine log too, so only the three written here are compared, in
  // their order of arrival.
  for (auto& line : log().lines())
    if (line.text == "i-line" || line.text == "w-line" || line.text == "e-line") types.push_back(line.type);
  EXPECT_EQ(types, (std::vector<engine::LogType>{engine::LogType::Log, engine::LogType::Warning,
                                                 engine::LogType::Error}));
}

TEST_F(LoggerTest, ReleaseFilterSixDropsInfo) {
  // The mask is Warning 2 + Error 4 = 6. Info is 1, and 1 & 6 is 0, so the info line is dropped.
  LogCapture release(6);
  Log::Info("dropped");
  Log::Warning("kept w");
  Log::Error("kept e");
  EXPECT_EQ(release.Messages(), (std::vector<std::string>{"kept w", "kept e"}));
  EXPECT_FALSE(Log::CanDisplayLog(release.Config().get(), Severity::Info));
  EXPECT_TRUE(Log::CanDisplayLog(release.Config().get(), Severity::Error));
}

TEST_F(LoggerTest, MostSpecificCategoryJudgesTheLine) {
  Log::SetAutogenerateCategories(true);
  // The namespace lets warnings only; the class inside its sub-namespace lets everything.
  LogCapture capture(
      7, {{"Quorvex.LoggerTests", CategoryConfig::EvaluateSeverityFilter(false, true, true), 0, false},
          {"Quorvex.LoggerTests.Inner.Emitter", 7, 0, false}});
  // Emitter matches both rules and the longer one decides, so its info line passes. Other matches
  // only the namespace rule, which drops info and keeps the warning.
  Quorvex::LoggerTests::Inner::Emitter::Say();
  Quorvex::LoggerTests::Other::Say();
  EXPECT_EQ(capture.Messages(),
            (std::vector<std::string>{"emitter info", "emitter warning", "other warning"}));
}

TEST_F(LoggerTest, MinimumPriority) {
  Log::SetAutogenerateCategories(true);
  // The 5 is the minimum priority of the category and is inclusive: priority 4 loses both lines,
  // priority 5 keeps both.
  LogCapture capture(7, {{"Quorvex.LoggerTests.Other", 7, 5, false}});
  Quorvex::LoggerTests::Other::Say(4);
  EXPECT_TRUE(capture.Messages().empty());
  Quorvex::LoggerTests::Other::Say(5);
  EXPECT_EQ(capture.Messages().size(), 2u);
}

TEST_F(LoggerTest, WithoutAutomaticCategoriesCategoryTablesPassEverything) {
  Log::SetAutogenerateCategories(false);
  // A filter of 0 would reject both lines if the rule were applied. They arrive because lines
  // carry no category while automatic categories are off.
  LogCapture capture(7, {{"Quorvex.LoggerTests.Other", 0, 0, false}});
  Quorvex::LoggerTests::Other::Say();
  EXPECT_EQ(capture.Messages().size(), 2u);
}

TEST_F(LoggerTest, DisablingTheBuiltInOutputAndRestoringIt) {
  auto& logger = Logger::Instance();
  EXPECT_EQ(logger.DefaultOutputConfiguration(), logger.BuiltInOutputConfiguration());
  {
    // The inner scope matters: the built-in output comes back when this capture is destroyed, and
    // the checks after the block rely on that.
    LogCapture replacing(7, {}, /*disableBuiltInOutput=*/true);
    log().Clear();
    Log::Warning("only captured");
    EXPECT_FALSE(log().Contains("only captured"));
    EXPECT_TRUE(replacing.Contains("only captured"));
    EXPECT_EQ(logger.DefaultOutputConfiguration(), replacing.Config());
  }
  Log::Warning("back in the engine log");
  EXPECT_TRUE(log().Contains("back in the engine log"));
  EXPECT_EQ(logger.DefaultOutputConfiguration(), logger.BuiltInOutputConfiguration());
}

TEST_F(LoggerTest, ConfigurationsOfOneOutputTypeShareTheOutput) {
  using Quorvex::Logging::ConsoleOutput;
  using Quorvex::Logging::OutputProviderType;
  using Quorvex::Logging::SimpleOutputConfig;
  auto a = std::make_shared<SimpleOutputConfig>(OutputProviderType::Of<ConsoleOutput>(), 0);
  auto b = std::make_shared<SimpleOutputConfig>(OutputProviderType::Of<ConsoleOutput>(), 0);
  Log::AddConfig(a);
  Log::AddConfig(b);
  // Two distinct configurations have separate entries, but both entries point to the same output
  // object.
  EXPECT_EQ(Logger::Instance().Find(a.get())->output, Logger::Instance().Find(b.get())->output);
  // Created after the first two additions, so the message it finds can only come from adding the
  // first configuration again.
  LogCapture capture;
  Log::AddConfig(a);
  EXPECT_TRUE(capture.Contains("You are trying to load already loaded config."));
  Log::RemoveConfig(a);
  Log::RemoveConfig(b);
}

TEST_F(LoggerTest, DuplicateCategoriesAreRepairedWithAWarning) {
  // Takes warnings only and must exist before the next capture, because the repair is reported
  // while that one's configuration is being added.
  LogCapture warnings(2);
  // The first entry of each name wins: "A.B" keeps 7 over the later 0, and "A" keeps 7 over the
  // later 1, leaving two of four entries.
  LogCapture dup(7, {{"A.B", 7, 0, false}, {"A", 7, 0, false}, {"A.B", 0, 0, false}, {"A", 1, 0, false}});
  auto entry = Logger::Instance().Find(dup.Config().get());
  ASSERT_EQ(entry->sortedCategories.size(), 2u);
  EXPECT_EQ(entry->sortedCategories[0].category, "A.B");
  EXPECT_EQ(entry->sortedCategories[0].logTypeFilter, 7);
  EXPECT_EQ(entry->sortedCategories[1].category, "A");
  EXPECT_EQ(entry->sortedCategories[1].logTypeFilter, 7);
  auto messages = warnings.Messages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(
                "' contains duplicate categories:\nA.B\nA\nFirst found category will be used and "
                "duplicates will be removed. Remove duplicates from config to get rid of this warning."),
            std::string::npos)
      << messages[0];
  // Searching backwards from position 0 can only match at the very start, so this is a prefix
  // check.
  EXPECT_EQ(messages[0].rfind("Output config '", 0), 0u);
}

// Counts through a pointer because ToString is const and LogArg reaches the object through a const
// pointer.
struct Counted {
  int* calls;
  std::string ToString() const {
    ++*calls;
    return "counted";
  }
};

TEST_F(LoggerTest, FormattingHappensOnlyWhenAccepted) {
  // The built-in output has to be off as well: it accepts info lines, and one accepting output is
  // enough to make the text be built.
  LogCapture only(6, {}, true);
  int calls = 0;
  int builds = 0;
  Counted counted{&calls};
  Log::InfoFormat("x {0}", counted);
  Log::Info([&] {
    ++builds;
    return std::string("built");
  });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(builds, 0);
  Log::WarningFormat("x {0} {1} {2} {3}", counted, 2, 2.5, "s");
  Log::Error([&] {
    ++builds;
    return std::string("built");
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(only.Messages(), (std::vector<std::string>{"x counted 2 2.5 s", "built"}));
}

TEST_F(LoggerTest, FormatForms) {
  LogCapture capture;
  // An empty argument array means no formatting at all, so the placeholder survives as written.
  std::vector<LogArg> none;
  Log::InfoFormat("keep {0} as is", none);
  // The leading unsigned value is the priority, not an argument. Then {1} gives "true", {0} gives
  // "a" and the doubled braces shrink to "{}".
  Log::InfoFormat(3u, "{1}-{0}-{{}}", "a", true);
  // Index 5 has no argument when only one is passed, so that placeholder is copied literally.
  Log::WarningFormat("{0}{5}", 1);
  auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].message, "keep {0} as is");
  EXPECT_EQ(lines[1].message, "true-a-{}");
  EXPECT_EQ(lines[1].priority, 3u);
  EXPECT_EQ(lines[2].message, "1{5}");
}

// Return type, parameters, template arguments and a lambda suffix are cut away, and "::" becomes a
// dot. A constructor keeps its name twice, once as class and once as method.
TEST(LoggerCategories, QualifiedNameOfCompilerSignatures) {
  struct Case {
    const char* signature;
    const char* name;
  } cases[] = {
      {"static void Quorvex::Core::Initialize(std::function<void(bool)>)", "Quorvex.Core.Initialize"},
      {"void Quorvex::Logging::Logger::Write(Severity, unsigned int)", "Quorvex.Logging.Logger.Write"},
      {"std::vector<int> A::B<T>::c() [with T = int]", "A.B.c"},
      {"Quorvex::Foo::Foo()", "Quorvex.Foo.Foo"},
      {"void free_function()", "free_function"},
      {"Quorvex::X::Run()::<lambda()>", "Quorvex.X.Run"},
  };
  for (const auto& c : cases) {
    // Adds the signature to a failure message, since all cases share one assertion.
    SCOPED_TRACE(c.signature);
    EXPECT_EQ(Logger::QualifiedName(c.signature), c.name);
  }
}

}  // namespace
