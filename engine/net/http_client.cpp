/*
 * Turns a callback-driven network transfer into a task. Get and Post fill in a Request and pass it
 * to Send, which starts the transfer with two callbacks: one gathers body bytes on the network
 * thread, the other completes the task on the main thread. Both share the body string and the size
 * limit.
 */
#include "engine/net/http_client.h"

#include <memory>

#include "engine/core/runtime.h"
#include "engine/net/network.h"

namespace engine::http {

namespace {

ErrorKind KindOf(net::TransferError e) {
  switch (e) {
    case net::TransferError::Timeout:
      return ErrorKind::Timeout;
    case net::TransferError::Canceled:
      return ErrorKind::Canceled;
    case net::TransferError::InvalidUrl:
      return ErrorKind::InvalidUrl;
    case net::TransferError::Connection:
      return ErrorKind::Connection;
    case net::TransferError::Redirect:
      return ErrorKind::TooManyRedirects;
    // In this client the transfer's receiver is Send's onData, which refuses bytes for one reason:
    // the size limit.
    case net::TransferError::Write:
      return ErrorKind::TooLarge;
    default:
      return ErrorKind::Failed;
  }
}

}  // namespace

Task<Response> Client::Send(Request request, CancellationToken cancellation) {
  TaskCompletionSource<Response> source;
  Task<Response> task = source.GetTask();
  // An already cancelled token gives a failed task at once, and no transfer is started.
  if (cancellation.IsCancellationRequested()) {
    source.SetException(
        std::make_exception_ptr(HttpError(ErrorKind::Canceled, "Request has been cancelled.")));
    return task;
  }
  // The body is gathered on the network thread and handed over with the result.
  auto body = std::make_shared<std::string>();
  const std::size_t limit = request.maxResponseBytes;
  net::TransferRequest transfer;
  transfer.method = std::move(request.method);
  transfer.url = std::move(request.url);
  transfer.headers = std::move(request.headers);
  transfer.body = std::move(request.body);
  transfer.followRedirects = request.followRedirects;
  transfer.timeoutMs = request.timeoutMs;
  transfer.onData = [body, limit](const char* data, std::size_t n) {
    // Checked before appending, so the body never exceeds the limit. With a limit of 10 and 8
    // bytes held, a piece of 2 is accepted and a piece of 3 ends the transfer.
    if (body->size() + n > limit) return false;
    body->append(data, n);
    return true;
  };
  net::Network& network = Runtime::Current().network();
  const auto id = network.Start(std::move(transfer), [source, body, limit](net::TransferResult& r) mutable {
    if (!r.ok()) {
      std::string message = r.errorText;
      if (r.error == net::TransferError::Write)
        message = "The response is longer than " + std::to_string(limit) + " bytes.";
      source.SetException(std::make_exception_ptr(HttpError(KindOf(r.error), message)));
      return;
    }
    Response response;
    response.status = r.status;
    response.headers = std::move(r.headers);
    // The completion runs after the transfer has finished, so the gathered bytes can be moved out
    // instead of copied.
    response.body = std::move(*body);
    response.url = std::move(r.effectiveUrl);
    source.SetResult(std::move(response));
  });
  // Must follow Start, which supplies the id that the handle cancels.
  cancellation.OnCancel(network.CancelHandle(id));
  return task;
}

Task<Response> Client::Get(std::string url, Headers headers, CancellationToken cancellation) {
  Request request;
  request.url = std::move(url);
  request.headers = std::move(headers);
  return Send(std::move(request), std::move(cancellation));
}

Task<Response> Client::Post(std::string url, std::string body, std::string contentType, Headers headers,
                            CancellationToken cancellation) {
  Request request;
  request.method = "POST";
  request.url = std::move(url);
  request.headers = std::move(headers);
  // A Content-Type among the caller's headers, in whatever case, wins over the contentType
  // argument.
  if (!request.headers.Contains("Content-Type")) request.headers.Set("Content-Type", std::move(contentType));
  request.body = std::move(body);
  return Send(std::move(request), std::move(cancellation));
}

}  // namespace engine::http
