/*
 * Checks the native bridge from both ends: fake native classes registered by name answer the
 * calls, while class and object handles, listener proxies and scene messages act as the program.
 * Results are read from the arguments the fake kept, from the answers or exceptions, or from the
 * lines of the call log file. Work bound for the main thread runs only when a test steps a frame,
 * so checks before and after that step tell queued from delivered. Threads are joined before their
 * results are read, which orders those reads without locks.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/time.h"
#include "engine/native/native_bridge.h"
#include "engine/native/native_exception.h"
#include "engine/native/native_instance.h"
#include "engine/native/native_message.h"
#include "engine/native/native_object.h"
#include "engine/native/native_proxy.h"
#include "engine/task/dispatcher.h"
#include "engine/testing/engine_test.h"
#include "engine/testing/fake_native.h"

namespace engine {
namespace {

using testing::FakeNativeClass;
using ::testing::HasSubstr;

class NativeBridgeTest : public testing::EngineTest {
 protected:
  // The flush must come before the file is opened, since the log is read back from disk through a
  // separate stream. The whole file is read again each time, so the result is a snapshot.
  std::vector<std::string> CallLog() {
    NativeBridge::Current().FlushCallLog();
    std::ifstream in(NativeBridge::Current().callLogPath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Fits a check only while the crossing under test is the latest one recorded. An empty log gives
  // "", so the comparison fails instead of back() running on an empty vector.
  std::string LastLine() {
    auto lines = CallLog();
    return lines.empty() ? "" : lines.back();
  }
};

TEST_F(NativeBridgeTest, ArgumentsReachTheClassAndAreLoggedAsJson) {
  auto fake = FakeNativeClass::Register("com.x.Analytics");
  fake->Answer("logEvent");
  NativeBundle bundle;
  bundle.PutString("name", "a\"b");
  bundle.PutInt("count", 3);
  // Too big for 32 bits (the limit is 2147483647), so the digits survive only if the value stays
  // 64-bit all the way to the log.
  bundle.PutLong("big", 5000000000LL);
  bundle.PutBoolean("ok", true);
  bundle.PutDouble("ratio", 0.25);
  bundle.PutFloat("f", 0.1f);
  bundle.PutInt("count", 4);  // a second put replaces the first in place

  struct Case {
    const char* name;
    std::function<void(NativeClass&)> call;
    const char* args;
  };
  // Row order matters, because the checks after the loop index the recorded calls by row. The
  // float row expects 0.1f as 0.1, not widened to 0.10000000149. In the last row the newline and
  // byte 0x01 are escaped, and 0xff, which no UTF-8 text can contain, becomes U+FFFD (bytes EF BF
  // BD).
  const Case cases[] = {
      {"ints and texts", [](NativeClass& c) { c.CallStatic("logEvent", 3600, "text"); }, R"([3600, "text"])"},
      {"long and bool", [](NativeClass& c) { c.CallStatic("logEvent", 7L, false); }, "[7, false]"},
      {"float shortest", [](NativeClass& c) { c.CallStatic("logEvent", 0.1f, 2.5); }, "[0.1, 2.5]"},
      {"null", [](NativeClass& c) { c.CallStatic("logEvent", nullptr); }, "[null]"},
      {"bundle as object", [&](NativeClass& c) { c.CallStatic("logEvent", "e", bundle); },
       R"(["e", {"name": "a\"b", "count": 4, "big": 5000000000, "ok": true, "ratio": 0.25, "f": 0.1}])"},
      {"control and broken UTF-8",
       [](NativeClass& c) { c.CallStatic("logEvent", std::string("a\n\x01\xff")); },
       "[\"a\\n\\u0001\xEF\xBF\xBD\"]"},
  };
  NativeClass analytics("com.x.Analytics");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.call(analytics);
    // The whole line is compared, so key order and spacing count too. The time is 0 because the
    // test has stepped no frame.
    EXPECT_EQ(LastLine(),
              std::string(
                  R"({"t": 0, "kind": "call", "class": "com.x.Analytics", "method": "logEvent", "args": )") +
                  c.args + "}");
  }
  auto calls = fake->calls("logEvent");
  // Fatal on purpose: the indexing below would run past the end if a call were missing.
  ASSERT_EQ(calls.size(), std::size(cases));
  // AsLong answers null for a 32-bit int, so 7L must have arrived as a long.
  EXPECT_EQ(*calls[1].args[0].AsLong(), 7);
  EXPECT_EQ(*calls[0].args[0].AsInt(), 3600);
  // Bundles compare entry by entry in order: "count" has to hold 4 and still sit second, where it
  // was first put.
  EXPECT_EQ(*calls[4].args[1].AsBundle(), bundle);
}

TEST_F(NativeBridgeTest, TimeIsUnscaledSecondsSinceStart) {
  FakeNativeClass::Register("com.x.C")->Answer("m");
  Time::timeScale = 0;  // a paused game: the call log's clock still runs
  // 90 frames give 1.5 seconds, so one frame is 1/60 s; scaled time would have stayed at 0.
  Frame(90);
  NativeClass("com.x.C").CallStatic("m");
  EXPECT_THAT(LastLine(), HasSubstr(R"({"t": 1.5, )"));
}

TEST_F(NativeBridgeTest, MissingClassOrMethodFailsWithOneExceptionNamingBoth) {
  FakeNativeClass::Register("com.x.Known")->Answer("getInstance");
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* className;
    const char* method;
  };
  // The first three rows fail while the target is looked up. The last one fails after the call has
  // run, when the answer turns out not to be an int. For a field, methodName() carries the field's
  // name.
  const Case cases[] = {
      {"missing class", [] { NativeClass("com.x.Missing").CallStatic("getInstance"); }, "com.x.Missing",
       "getInstance"},
      {"missing method", [] { NativeClass("com.x.Known").CallStatic("nope", 1); }, "com.x.Known", "nope"},
      {"missing field", [] { NativeClass("com.x.Known").GetStatic<int>("FIELD"); }, "com.x.Known", "FIELD"},
      {"answer of another type", [] { NativeClass("com.x.Known").CallStatic<int>("getInstance"); },
       "com.x.Known", "getInstance"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      // Non-fatal, so the remaining rows still run.
      ADD_FAILURE() << "no exception";
    } catch (const NativeException& e) {
      EXPECT_EQ(e.className(), c.className);
      EXPECT_EQ(e.methodName(), c.method);
      EXPECT_THAT(e.what(), HasSubstr(c.className));
      EXPECT_THAT(e.what(), HasSubstr(c.method));
    }
  }
  EXPECT_FALSE(NativeClass::Exists("com.x.Missing"));
}

TEST_F(NativeBridgeTest, ArgumentsOfTheWrongKindFailOnTheNativeSide) {
  auto fake = FakeNativeClass::Register("com.x.C");
  // The fake does the checking here: the bridge passes on whatever it is given, and the typed
  // reads throw on the receiving side.
  fake->Answer("setConsent", [](const NativeArgs& args) {
    args.ExpectCount(1);
    args.Bool(0);
    return NativeValue();
  });
  NativeClass c("com.x.C");
  EXPECT_NO_THROW(c.CallStatic("setConsent", true));
  // A literal converts to a text value, not to bool, so Bool(0) meets a string and throws.
  EXPECT_THROW(c.CallStatic("setConsent", "yes"), NativeException);
  EXPECT_THROW(c.CallStatic("setConsent"), NativeException);
}

TEST_F(NativeBridgeTest, HandlesAreCountedAndReleasedOnEveryPath) {
  auto instance = std::make_shared<NativeInstance>("com.x.Instance");
  instance->AddMethod("ping", [](const NativeArgs&) { return NativeValue(true); });
  FakeNativeClass::Register("com.x.C")->Answer("getInstance", instance);
  auto& bridge = NativeBridge::Current();
  // Counts are taken relative to this, so handles already held elsewhere don't matter.
  const auto before = bridge.liveHandles();
  {
    NativeClass c("com.x.C");
    NativeObject a = c.CallStatic<NativeObject>("getInstance");
    // One handle for the class and one for the object.
    EXPECT_EQ(bridge.liveHandles(), before + 2);
    NativeObject b = std::move(a);  // a move hands the handle on, it does not copy it
    EXPECT_TRUE(a.IsNull());
    EXPECT_TRUE(b.Call<bool>("ping"));
    b.Release();
    b.Release();  // twice is fine
    // Only the class handle is left; had the second Release counted again, this would be before +
    // 0.
    EXPECT_EQ(bridge.liveHandles(), before + 1);
    EXPECT_THROW(b.Call("ping"), NativeException);
    NativeObject thrown = c.CallStatic<NativeObject>("getInstance");
    EXPECT_THROW(thrown.Call("missing"), NativeException);  // the handle goes with its scope
  }
  EXPECT_EQ(bridge.liveHandles(), before);
}

TEST_F(NativeBridgeTest, NativeListsAnswerSizeAndGet) {
  auto list = MakeNativeList({MakeNativeRecord("Entry", {{"key", "a"}, {"value", "1"}})});
  FakeNativeClass::Register("com.x.C")->Answer("list", list);
  // The temporary class handle is gone after this statement; the object handle keeps its own share
  // of the bridge and the list.
  NativeObject l = NativeClass("com.x.C").CallStatic<NativeObject>("list");
  ASSERT_EQ(l.Call<int>("size"), 1);
  NativeObject entry = l.Call<NativeObject>("get", 0);
  EXPECT_EQ(entry.Get<std::string>("key"), "a");
  EXPECT_EQ(entry.Get<std::string>("value"), "1");
  // The list has one element, so index 1 is just past the end and throws rather than answering
  // null.
  EXPECT_THROW(l.Call<NativeObject>("get", 1), NativeException);
}

TEST_F(NativeBridgeTest, CallsAfterTheRuntimeEndedFail) {
  FakeNativeClass::Register("com.x.C")->Answer("m");
  // Made before the restart, so it stays tied to the bridge of the ended runtime and does not move
  // over to the new one.
  NativeClass c("com.x.C");
  Restart();
  EXPECT_THROW(c.CallStatic("m"), NativeException);
}

// Adds nothing to the fixture; it gives the callback and message tests a suite name of their own.
class NativeProxyThreads : public NativeBridgeTest {};

// ctest-label: tsan
TEST_F(NativeProxyThreads, CallingThreadDeliveryRunsOnTheNativeThread) {
  auto proxy = NativeProxy::Create("com.x.Listener");
  std::thread::id ranOn;
  std::string received;
  proxy->On("onStatus", [&](const NativeArgs& args) {
    ranOn = std::this_thread::get_id();
    received = args.String(0);
  });
  std::thread::id nativeThread;
  std::thread([&] {
    nativeThread = std::this_thread::get_id();
    proxy->Callback("onStatus", std::string("id-1"));
  }).join();
  EXPECT_EQ(ranOn, nativeThread);
  EXPECT_EQ(received, "id-1");
  EXPECT_THAT(
      LastLine(),
      HasSubstr(R"("kind": "callback", "class": "com.x.Listener", "method": "onStatus", "args": ["id-1"])"));
}

// ctest-label: tsan
TEST_F(NativeProxyThreads, MainThreadDeliveryWaitsForTheNextDispatch) {
  // The handler below changes plain locals without a lock, which holds because this delivery runs
  // it on the main thread only.
  auto proxy = NativeProxy::Create("com.x.Listener", NativeProxy::Delivery::MainThread);
  int calls = 0;
  bool onMain = false;
  proxy->On("OnFetchSucceeded", [&](const NativeArgs&) {
    ++calls;
    onMain = runtime().dispatcher().IsMainThread();
  });
  std::thread([&] { proxy->Callback("OnFetchSucceeded"); }).join();
  // The join guarantees that the callback has already arrived, so 0 means it is queued, not late.
  EXPECT_EQ(calls, 0);
  Frame();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(onMain);

  // Disconnected before the dispatch: the callback is logged but never runs.
  std::thread([&] { proxy->Callback("OnFetchSucceeded"); }).join();
  proxy->Disconnect();
  Frame();
  EXPECT_EQ(calls, 1);
}

// ctest-label: tsan
TEST_F(NativeProxyThreads, UnknownCallbackFailsOnTheCallingSide) {
  auto proxy = NativeProxy::Create("com.x.Listener");
  proxy->On("known", [](const NativeArgs&) {});
  try {
    proxy->Callback("unknown", 1);
    // Reached only if nothing was thrown; the exception has to surface in the thread that made the
    // callback, here the test's own.
    FAIL();
  } catch (const NativeException& e) {
    EXPECT_EQ(e.className(), "com.x.Listener");
    EXPECT_EQ(e.methodName(), "unknown");
  }
}

// Collects the texts it receives. The handler captures this, which is sound because the handler
// map belongs to the same object.
class Receiver : public NativeMessageReceiver {
 public:
  std::vector<std::string> texts;
  void Awake() override {
    RegisterMessageHandler("NativePopupClosed", [this](const std::string& t) { texts.push_back(t); });
  }
};

// ctest-label: tsan
TEST_F(NativeProxyThreads, MessagesReachTheNamedObjectOnTheMainThread) {
  auto& receiver = Create("PopupProxy").AddComponent<Receiver>();
  NativeBridge::Current();  // the phone's side is installed on the main thread before it sends
  // Joined before the next send, so this message is recorded first and the one to "Nobody" last.
  std::thread([] { SendMessage("PopupProxy", "NativePopupClosed", "accepted"); }).join();
  SendMessage("Nobody", "NativePopupClosed", "x");
  // Still empty although the second send came from the main thread: both messages wait for the
  // dispatcher.
  EXPECT_TRUE(receiver.texts.empty());
  Frame();
  EXPECT_EQ(receiver.texts, std::vector<std::string>{"accepted"});
  EXPECT_TRUE(log().Contains("no active object named 'Nobody'"));
  auto lines = CallLog();
  // Guards the unsigned subtraction below, which would wrap with fewer than two lines. The message
  // to "Nobody" has a line as well, since recording happens at the send, so the delivered one is
  // second to last.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_THAT(
      lines[lines.size() - 2],
      HasSubstr(
          R"("kind": "message", "class": "PopupProxy", "method": "NativePopupClosed", "args": ["accepted"])"));
}

TEST_F(NativeProxyThreads, AMessageStillQueuedWhenTheRuntimeEndsFindsNoObject) {
  Create("PopupProxy").AddComponent<Receiver>();
  // No frame follows before the restart, so the message is still queued when the scenes go.
  SendMessage("PopupProxy", "NativePopupClosed", "late");
  Restart();  // the runtime's end drains the queue after its scenes are gone
  Frame();
  // Getting here is the check: delivery must return before it looks for an object when the runtime
  // has no scenes.
  SUCCEED();
}

}  // namespace
}  // namespace engine
