/*
 * Drives HTTP transfers on one background thread with a single curl multi handle. Callers queue
 * states and ids under mutex_ and wake the thread; Run takes the queues over, begins or cancels
 * transfers and lets curl work. A transfer that entered active_ leaves it through Finish, which
 * fills the result and then sets finished. The curl callbacks in Active run on the same thread and
 * write straight into the shared TransferState. Storing finished releases those writes, so a
 * thread that sees the flag set may read the result.
 */
#include "engine/net/detail/network_thread.h"

#include <curl/curl.h>

#include <cstring>
#include <mutex>
#include <string>

namespace engine::net::detail {

namespace {

// curl_global_init has to come before other curl use, and a process may build several
// NetworkThreads, so the first constructor runs it and later ones skip it.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Codes without a case of their own become Other. Canceled is reached through Run, which passes
// CURLE_ABORTED_BY_CALLBACK itself.
TransferError FromCurl(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return TransferError::None;
    case CURLE_OPERATION_TIMEDOUT:
      return TransferError::Timeout;
    case CURLE_ABORTED_BY_CALLBACK:
      return TransferError::Canceled;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
      return TransferError::InvalidUrl;
    case CURLE_TOO_MANY_REDIRECTS:
      return TransferError::Redirect;
    case CURLE_WRITE_ERROR:
      return TransferError::Write;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
      return TransferError::Connection;
    default:
      return TransferError::Other;
  }
}

}  // namespace

// What the network thread keeps per running transfer: the curl handle's inputs must outlive it.
struct NetworkThread::Active {
  std::shared_ptr<TransferState> state;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  bool receiverFailed = false;

  // The handle goes first because it still points at the header list, which curl does not copy.
  ~Active() {
    if (easy) curl_easy_cleanup(easy);
    if (headerList) curl_slist_free_all(headerList);
  }

  static size_t OnBody(char* data, size_t size, size_t count, void* self) {
    auto* a = static_cast<Active*>(self);
    const size_t n = size * count;
    // Bytes are counted before the receiver sees them, so a refused chunk is included; without
    // onData they are counted and dropped.
    a->state->result.bytesReceived += n;
    if (a->state->request.onData && !a->state->request.onData(data, n)) {
      a->receiverFailed = true;
      return 0;  // curl ends the transfer with CURLE_WRITE_ERROR
    }
    return n;
  }

  // curl passes one header line per call, without a terminating zero. "X-Time: 10:30" splits at
  // the first colon into X-Time and 10:30; the blank line that ends the headers has no colon and
  // adds nothing.
  static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
    auto* a = static_cast<Active*>(self);
    const size_t n = size * count;
    std::string_view line(data, n);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    TransferResult& r = a->state->result;
    if (line.starts_with("HTTP/")) {
      // A new response begins (after a redirect or an interim 100): only the last one counts.
      r.headers.Clear();
      r.statusLine = std::string(line);
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
      std::string_view value = line.substr(colon + 1);
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      r.headers.Add(std::string(line.substr(0, colon)), std::string(value));
    }
    return n;
  }

  static int OnProgress(void* self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t) {
    auto* a = static_cast<Active*>(self);
    // The total is 0 while the length is unknown, and progress then keeps its old value. With
    // 150000 of 300000 bytes it becomes 0.5.
    if (dltotal > 0) {
      float p = static_cast<float>(static_cast<double>(dlnow) / static_cast<double>(dltotal));
      a->state->progress.store(p > 1 ? 1.0f : p, std::memory_order_relaxed);
    }
    // Zero lets curl go on; cancelling goes through Finish, not through this return value.
    return 0;
  }
};

NetworkThread::NetworkThread() {
  GlobalInit();
  multi_ = curl_multi_init();
  // Started last, since Run uses multi_ at once.
  thread_ = std::thread([this] { Run(); });
}

NetworkThread::~NetworkThread() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  Wake();
  thread_.join();
  // By now Run has cancelled what was left and returned, so no easy handle is still attached.
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

// A wakeup sent while the thread is outside curl_multi_poll makes its next poll return at once, so
// work queued just before the poll is not delayed.
void NetworkThread::Wake() { curl_multi_wakeup(static_cast<CURLM*>(multi_)); }

void NetworkThread::Add(std::shared_ptr<TransferState> state) {
  {
    std::lock_guard lock(mutex_);
    toAdd_.push_back(std::move(state));
  }
  Wake();
}

// The id is looked up on the thread's next pass; if that transfer has already finished, nothing
// matches and the request is dropped.
void NetworkThread::Cancel(Network::Id id) {
  {
    std::lock_guard lock(mutex_);
    toCancel_.push_back(id);
  }
  Wake();
}

void NetworkThread::CancelAll() {
  {
    std::lock_guard lock(mutex_);
    cancelAll_ = true;
  }
  Wake();
}

// A deadline already in the past does not block: the flag is checked once and its value returned.
bool NetworkThread::WaitFinished(const TransferState& state, std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  return finishedCv_.wait_until(lock, deadline,
                                [&] { return state.finished.load(std::memory_order_acquire); });
}

void NetworkThread::Begin(const std::shared_ptr<TransferState>& state) {
  auto active = std::make_unique<Active>();
  active->state = state;
  CURL* easy = curl_easy_init();
  active->easy = easy;
  const TransferRequest& rq = state->request;
  // This transfer never enters active_, so Finish cannot report it; the result and the flag are
  // set here in the same order.
  if (!easy) {
    state->result.error = TransferError::Other;
    state->result.errorText = "could not make a transfer handle";
    std::lock_guard lock(mutex_);
    state->finished.store(true, std::memory_order_release);
    finishedCv_.notify_all();
    return;
  }
  const long timeoutMs = rq.timeoutMs > 0 ? rq.timeoutMs : TransferRequest::kDefaultTimeoutMs;
  curl_easy_setopt(easy, CURLOPT_URL, rq.url.c_str());
  // Only web addresses: a file:// or other scheme must never read or reach anything else.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, rq.followRedirects ? 1L : 0L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(rq.maxRedirects));
  curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, 256L * 1024L);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, active->errorBuffer);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Active::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, active.get());
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Active::OnHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, active.get());
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Active::OnProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, active.get());
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, active.get());
  if (rq.method == "POST") {
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    // curl keeps this pointer without copying the body, which stays alive through Active::state.
    // The explicit size lets the body hold zero bytes.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, rq.body.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(rq.body.size()));
  } else if (rq.method == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else if (rq.method != "GET") {
    // POSTFIELDS below would turn the request into a POST; the custom method name still replaces
    // that word, so a PUT with a body goes out as PUT.
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, rq.method.c_str());
    if (!rq.body.empty()) {
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, rq.body.data());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(rq.body.size()));
    }
  }
  for (const auto& [name, value] : rq.headers.fields()) {
    std::string line = name + ": " + value;
    if (value.empty()) line = name + ";";  // curl's form for a header with an empty value
    active->headerList = curl_slist_append(active->headerList, line.c_str());
  }
  // curl adds "Expect: 100-continue" to large POSTs; the servers here answer at once.
  active->headerList = curl_slist_append(active->headerList, "Expect:");
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, active->headerList);

  // Moving the unique_ptr leaves the Active at the same address, so the pointers given to curl
  // above stay valid.
  active_.emplace(easy, std::move(active));
  curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
}

void NetworkThread::Finish(void* easyHandle, int curlCode) {
  auto it = active_.find(easyHandle);
  if (it == active_.end()) return;
  // Taken out of the map before the erase, so the handle, error buffer and state last until the
  // reset below.
  std::unique_ptr<Active> active = std::move(it->second);
  active_.erase(it);
  CURL* easy = active->easy;
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), easy);

  TransferState& s = *active->state;
  TransferResult& r = s.result;
  const auto code = static_cast<CURLcode>(curlCode);
  long status = 0;
  curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
  r.status = status;
  if (char* url = nullptr; curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &url) == CURLE_OK && url)
    r.effectiveUrl = url;
  r.error = FromCurl(code);
  // Write is kept for a receiver that refused data; the same curl code from another cause becomes
  // Other.
  if (r.error == TransferError::Write && !active->receiverFailed) r.error = TransferError::Other;
  // A text set earlier, such as the one for a cancel, is kept. Otherwise curl's detailed message
  // is preferred to the general one.
  if (r.error != TransferError::None && r.errorText.empty())
    r.errorText = active->errorBuffer[0] ? active->errorBuffer : curl_easy_strerror(code);
  // An HTTP error is still a complete transfer for curl: a 404 arrives here with error None, and
  // the receiver must judge by the status.
  if (r.error == TransferError::None && s.request.onBodyComplete && !s.request.onBodyComplete(status)) {
    r.error = TransferError::Write;
    r.errorText = "the receiver could not finish the body";
  }
  // A body of unknown length has had no progress so far, so success sets it to 1 here.
  if (r.error == TransferError::None) s.progress.store(1.0f, std::memory_order_relaxed);
  active.reset();  // the curl handle goes before the main thread may see the state
  {
    // WaitFinished holds this mutex between testing the flag and going to sleep, so the
    // notification cannot fall into that gap.
    std::lock_guard lock(mutex_);
    s.finished.store(true, std::memory_order_release);
  }
  finishedCv_.notify_all();
}

void NetworkThread::Run() {
  auto* multi = static_cast<CURLM*>(multi_);
  for (;;) {
    std::vector<std::shared_ptr<TransferState>> adds;
    std::vector<Network::Id> cancels;
    bool cancelAll, stop;
    {
      // The queues are swapped out because Begin and Finish may lock mutex_ themselves and would
      // deadlock if called under this lock.
      std::lock_guard lock(mutex_);
      adds.swap(toAdd_);
      cancels.swap(toCancel_);
      cancelAll = std::exchange(cancelAll_, false);
      stop = stop_;
    }
    // Adds come before cancels, so a transfer added and cancelled before the thread woke is found
    // in active_ and reported as cancelled.
    for (auto& s : adds) Begin(s);
    // The last owner of a delivered transfer must be the main thread (its receiver's files go then).
    adds.clear();
    auto cancel = [&](void* easy) {
      auto& a = *active_.at(easy);
      a.state->result.errorText = "Request has been cancelled.";
      Finish(easy, CURLE_ABORTED_BY_CALLBACK);
    };
    if (stop || cancelAll) {
      while (!active_.empty()) cancel(active_.begin()->first);
    } else {
      for (Network::Id id : cancels)
        for (auto& [easy, a] : active_)
          if (a->state->id == id) {
            // Finish erases the map entry the loop stands on, so the loop must end right after
            // this call.
            cancel(easy);
            break;
          }
    }
    if (stop) break;

    int running = 0;
    curl_multi_perform(multi, &running);
    // Finish removes the handle, which invalidates msg, so both values are read from it as
    // arguments before the call.
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left))
      if (msg->msg == CURLMSG_DONE) Finish(msg->easy_handle, msg->data.result);
    // Sleeps until there is socket activity, a curl timer is due or Wake is called, for one second
    // at most.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
}

}  // namespace engine::net::detail
