#pragma once

#include <httplib.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace engine::testing {

// A real HTTP server on 127.0.0.1 at a port the system picks, for tests and benchmarks. Serves
// fixed bodies by path and any handler the test adds; counts requests per path. Stops when it
// goes away. Handlers run on the server's threads.
//
// Without keepAlive every connection carries one exchange, so the server stops at once even
// while a client still caches its connections; with it, end the clients before the server.
class LocalHttpServer {
 public:
  explicit LocalHttpServer(bool keepAlive = false);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:<port>" followed by path (which starts with '/').
  std::string Url(const std::string& path) const;

  // Answers GET path with body, the content type (an empty field when empty) and the status.
  void Serve(const std::string& path, std::string body, std::string contentType = "application/octet-stream",
             int status = 200);
  // Answers GET path with a redirect to location.
  void Redirect(const std::string& path, const std::string& location, int status = 302);
  // Answers GET path after holding the answer for delayMs (a slow server; the wait ends early
  // when the server stops).
  void ServeSlowly(const std::string& path, std::string body, int delayMs);
  // Full control: the underlying server (add handlers before the first request to them).
  httplib::Server& server() { return server_; }

  // GET requests received for path so far.
  int Requests(const std::string& path) const;

 private:
  void Count(const std::string& path);
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::map<std::string, int> requests_;
};

}  // namespace engine::testing
