#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/net/headers.h"

namespace engine::net {

// How a transfer ended, as the network thread saw it.
enum class TransferError {
  None,
  Timeout,     // the time-out elapsed before the transfer ended
  Canceled,    // cancelled by the caller, or the runtime ended
  InvalidUrl,  // not an http or https address curl can use
  Connection,  // name resolution, connection or transfer failure
  Redirect,    // too many redirects
  Write,       // the receiver refused the bytes (full disk, size limit)
  Other,
};

// One HTTP exchange for the network thread.
struct TransferRequest {
  std::string method = "GET";
  std::string url;
  Headers headers;
  std::string body;
  bool followRedirects = true;
  int maxRedirects = 10;
  // Whole-transfer time-out in milliseconds; 0 or less means kDefaultTimeoutMs.
  int timeoutMs = 0;
  // Receives the response body in pieces on the network thread; returning false ends the
  // transfer with TransferError::Write.
  std::function<bool(const char* data, std::size_t size)> onData;
  // Runs on the network thread once the body has been received, with the final HTTP status,
  // before the result is handed to the main thread (a file receiver syncs and moves its file into
  // place here); false fails the transfer with Write.
  std::function<bool(long status)> onBodyComplete;

  static constexpr int kDefaultTimeoutMs = 30000;
};

struct TransferResult {
  TransferError error = TransferError::None;
  // curl's text for the failure, or the receiver's.
  std::string errorText;
  // The final response's status (0 when none arrived) and header fields.
  long status = 0;
  std::string statusLine;
  Headers headers;
  // The address of the final response (after redirects).
  std::string effectiveUrl;
  std::uint64_t bytesReceived = 0;
  bool ok() const { return error == TransferError::None; }
};

}  // namespace engine::net
