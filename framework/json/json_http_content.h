#pragma once

#include <string>

#include "framework/json/json.h"

namespace Quorvex::Serialization {

// An HTTP request body built from a record: its compact JSON text, UTF-8, "application/json".
struct JsonHttpContent {
  std::string body;
  std::string contentType = "application/json";
  std::string charset = "utf-8";

  template <class T>
  static JsonHttpContent From(const T& record) {
    return JsonHttpContent{Json::SerializeToString(record, false)};
  }
  // The Content-Type header value.
  std::string ContentTypeHeader() const { return contentType + "; charset=" + charset; }
};

}  // namespace Quorvex::Serialization
