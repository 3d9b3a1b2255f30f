/*
 * Runs the client against a local HTTP server and steps frames by hand, since a task completes
 * during a frame. The tests cover answers, redirects, failure kinds, delivery order and the end of
 * the runtime. The fixture registers the shared routes, and the tests then send a request, run
 * frames and inspect the task.
 */
#include "engine/net/http_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/testing/engine_test.h"
#include "engine/testing/local_http_server.h"

namespace engine::http {
namespace {

class HttpClientTest : public engine::testing::EngineTest {
 protected:
  HttpClientTest() {
    server.Serve("/hello", "hello there", "text/plain");
    server.Serve("/missing", "no such page", "text/plain", 404);
    server.Serve("/broken", "oops", "text/plain", 500);
    server.Redirect("/old", "/hello");
    server.ServeSlowly("/slow", "late", 3000);
    // Echoes the request body and copies two request headers into the response, so a test can
    // check what the server received.
    server.server().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_header("X-Seen-Type", req.get_header_value("Content-Type"));
      res.set_header("X-Seen-Token", req.get_header_value("X-Token"));
      res.set_content(req.body, "application/json");
    });
  }
  // Frames until the task completes (at most n).
  template <class T>
  void FramesUntilDone(const Task<T>& task, int n = 5) {
    // The bound keeps a task that never completes from hanging the test; the caller's next check
    // then fails instead.
    for (int i = 0; i < n && !task.IsCompleted(); ++i) Frame();
  }
  // Result() rethrows the task's stored exception, and the kind is read from it. A task that
  // succeeded is recorded as a test failure, and Failed is returned just to give the caller a
  // value.
  static ErrorKind KindOf(const Task<Response>& task) {
    try {
      task.Result();
    } catch (const HttpError& e) {
      return e.kind();
    }
    ADD_FAILURE() << "the request did not fail";
    return ErrorKind::Failed;
  }

  engine::testing::LocalHttpServer server;
  Client client;
};

// ctest-label: tsan
TEST_F(HttpClientTest, GetReturnsStatusHeadersAndBodyAtTheNextFrame) {
  auto task = client.Get(server.Url("/hello"));
  // The network step precedes the wait at the end of the frame, so this frame waits for the
  // transfer and the next one delivers it.
  Frame();
  EXPECT_FALSE(task.IsCompleted()) << "a result lands at the start of the frame after the one that sent it";
  Frame();
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  const Response& r = task.Result();
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, "hello there");
  // Looked up in lower case to show that field names match without regard to case.
  EXPECT_EQ(r.headers.Get("content-type").value_or(""), "text/plain");
}

// ctest-label: tsan
TEST_F(HttpClientTest, PostSendsBodyContentTypeAndHeaders) {
  auto task = client.Post(server.Url("/echo"), R"({"a":1})", "application/json", {{"X-Token", "abc"}});
  FramesUntilDone(task);
  ASSERT_TRUE(task.IsCompletedSuccessfully());
  EXPECT_EQ(task.Result().body, R"({"a":1})");
  EXPECT_EQ(task.Result().headers.Get("X-Seen-Type").value_or(""), "application/json");
  EXPECT_EQ(task.Result().headers.Get("X-Seen-Token").value_or(""), "abc");
}

// ctest-label: tsan
TEST_F(HttpClientTest, ErrorStatusesAreAnswersAndRedirectsFollowOrNot) {
  struct Case {
    const char* path;
    bool follow;
    long status;
    const char* body;
  } cases[] = {{"/missing", true, 404, "no such page"},
               {"/broken", true, 500, "oops"},
               {"/old", true, 200, "hello there"},
               {"/old", false, 302, ""}};
  // The same /old path appears twice: followed, it ends as the 200 answer of /hello; not followed,
  // the 302 itself is the answer and its Location is checked in place of the body.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.follow ? " following" : " not following"));
    Request rq;
    rq.url = server.Url(c.path);
    rq.followRedirects = c.follow;
    auto task = client.Send(rq);
    FramesUntilDone(task);
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result().status, c.status);
    if (c.status != 302) {
      EXPECT_EQ(task.Result().body, c.body);
    } else {
      EXPECT_EQ(task.Result().headers.Get("Location").value_or(""), "/hello");
    }
  }
}

// ctest-label: tsan
TEST_F(HttpClientTest, TimeoutCancellationAndForeignSchemesFailTheTask) {
  Request slow;
  slow.url = server.Url("/slow");
  // Far below the route's delay of 3000 ms, so the time-out comes first.
  slow.timeoutMs = 150;
  auto timedOut = client.Send(slow);

  CancellationSource cancel;
  auto cancelled = client.Get(server.Url("/slow"), {}, cancel.Token());
  // Cancelled before a frame has run; the failure still reaches the task through a later frame.
  cancel.Cancel();

  auto local = client.Get("file:///etc/hostname");
  // Relies on nothing listening on port 1 of the loopback address, so the connection attempt
  // fails.
  auto refused = client.Get("http://127.0.0.1:1/nothing-listens");
  FramesUntilDone(timedOut);
  FramesUntilDone(cancelled);
  FramesUntilDone(local);
  FramesUntilDone(refused);
  EXPECT_EQ(KindOf(timedOut), ErrorKind::Timeout);
  EXPECT_EQ(KindOf(cancelled), ErrorKind::Canceled);
  EXPECT_EQ(KindOf(local), ErrorKind::InvalidUrl);
  EXPECT_EQ(KindOf(refused), ErrorKind::Connection);
}

// ctest-label: tsan
TEST_F(HttpClientTest, ResultsArriveInStartOrderWhateverFinishesFirst) {
  // The 100 ms delay makes the request started first finish last. Delivery by finishing time would
  // therefore give "fast" before "slow".
  server.ServeSlowly("/bit-slow", "second", 100);
  std::vector<std::string> order;
  auto first = client.Get(server.Url("/bit-slow"));
  auto second = client.Get(server.Url("/hello"));
  first.ContinueWith([&](const Task<Response>&) { order.push_back("slow"); });
  second.ContinueWith([&](const Task<Response>&) { order.push_back("fast"); });
  // The first frame waits for both transfers, and the second delivers both in one network step.
  Frame(2);
  EXPECT_EQ(order, (std::vector<std::string>{"slow", "fast"}));
}

// The awaiting code of a request still running when the runtime ends is dropped, never resumed.
struct Witness {
  std::shared_ptr<int> resumed;
  std::shared_ptr<int> destroyed;
  ~Witness() { ++*destroyed; }
};
Task<void> AwaitSlow(Client& client, std::string url, Witness w) {
  Response r = co_await client.Get(std::move(url));
  ++*w.resumed;
}

// ctest-label: tsan
TEST_F(HttpClientTest, EndingTheRuntimeCancelsRunningRequestsAndDropsTheirAwaiters) {
  auto resumed = std::make_shared<int>(0), destroyed = std::make_shared<int>(0);
  auto task = AwaitSlow(client, server.Url("/slow"), Witness{resumed, destroyed});
  // Temporaries made while calling the coroutine may have been counted already. Reading the count
  // here leaves the copy in the suspended frame to account for a later rise.
  const int before = *destroyed;
  Restart();
  EXPECT_EQ(*resumed, 0);
  EXPECT_GT(*destroyed, before) << "the awaiting frame is destroyed with the cancelled request";
  EXPECT_FALSE(task.IsCompleted());
}

}  // namespace
}  // namespace engine::http
