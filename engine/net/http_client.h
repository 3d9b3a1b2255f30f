#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

#include "engine/net/cancellation.h"
#include "engine/net/headers.h"
#include "engine/task/task.h"

namespace engine::http {

using net::CancellationSource;
using net::CancellationToken;
using net::Headers;

struct Request {
  std::string method = "GET";
  std::string url;
  Headers headers;
  std::string body;
  bool followRedirects = true;
  // Whole-exchange time-out in milliseconds (0 or less: 30 s).
  int timeoutMs = 30000;
  // A longer body fails the request (ErrorKind::TooLarge).
  std::size_t maxResponseBytes = 64u << 20;
};

struct Response {
  // The HTTP status of the final response; 4xx and 5xx are answers, not errors.
  long status = 0;
  Headers headers;
  std::string body;
  // The address that answered (after redirects).
  std::string url;
  bool IsSuccessStatusCode() const { return status >= 200 && status < 300; }
};

enum class ErrorKind { Timeout, Canceled, InvalidUrl, Connection, TooManyRedirects, TooLarge, Failed };

// The failure inside a request's task when no HTTP answer could be read.
class HttpError : public std::runtime_error {
 public:
  HttpError(ErrorKind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  ErrorKind kind() const { return kind_; }

 private:
  ErrorKind kind_;
};

// Requests over the runtime's network thread. The task completes on the main thread at a frame's
// network step (headless: the frame after the one that sent it); a transport failure, a time-out
// or a cancellation fails it with HttpError. Main thread.
class Client {
 public:
  Task<Response> Send(Request request, CancellationToken cancellation = {});
  Task<Response> Get(std::string url, Headers headers = {}, CancellationToken cancellation = {});
  // A POST whose body is `body` with the given content type ("application/json" for JSON text).
  Task<Response> Post(std::string url, std::string body, std::string contentType = "application/json",
                      Headers headers = {}, CancellationToken cancellation = {});
};

}  // namespace engine::http
