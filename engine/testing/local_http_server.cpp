#include "engine/testing/local_http_server.h"

#include <chrono>
#include <stdexcept>

namespace engine::testing {

LocalHttpServer::LocalHttpServer(bool keepAlive) {
  server_.set_keep_alive_max_count(keepAlive ? 1000 : 1);
  // Small answers go out at once instead of waiting for the client's delayed acknowledgement.
  server_.set_tcp_nodelay(true);
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("cannot bind a local HTTP server on 127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
  // cpp-httplib 0.11 has no wait_until_ready: poll until the accept loop runs.
  for (int i = 0; i < 2000 && !server_.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalHttpServer::~LocalHttpServer() {
  stopping_ = true;
  server_.stop();
  if (thread_.joinable()) thread_.join();
}

std::string LocalHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LocalHttpServer::Count(const std::string& path) {
  std::lock_guard lock(mutex_);
  ++requests_[path];
}

int LocalHttpServer::Requests(const std::string& path) const {
  std::lock_guard lock(mutex_);
  auto it = requests_.find(path);
  return it == requests_.end() ? 0 : it->second;
}

void LocalHttpServer::Serve(const std::string& path, std::string body, std::string contentType, int status) {
  server_.Get(path, [this, path, body = std::move(body), contentType = std::move(contentType), status](
                        const httplib::Request&, httplib::Response& res) {
    Count(path);
    res.status = status;
    if (contentType.empty()) {
      // httplib gives a body without a type "text/plain"; an empty field keeps it from that, and
      // a client reads it as no media type at all.
      res.body = body;
      res.set_header("Content-Type", "");
    } else {
      res.set_content(body, contentType.c_str());
    }
  });
}

void LocalHttpServer::Redirect(const std::string& path, const std::string& location, int status) {
  server_.Get(path, [this, path, location, status](const httplib::Request&, httplib::Response& res) {
    Count(path);
    res.set_redirect(location, status);
  });
}

void LocalHttpServer::ServeSlowly(const std::string& path, std::string body, int delayMs) {
  server_.Get(path,
              [this, path, body = std::move(body), delayMs](const httplib::Request&, httplib::Response& res) {
                Count(path);
                auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
                while (!stopping_ && std::chrono::steady_clock::now() < until)
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
                res.set_content(body, "application/octet-stream");
              });
}

}  // namespace engine::testing
