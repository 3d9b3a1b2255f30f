#pragma once

// The reference server of the cross-promotion protocol: the queue ("api/queue") answered from the
// campaigns of a folder, events ("api/event") taken, the creative files, the click and impression
// addresses it hands out, "ping" and "banner.html". Listens on 127.0.0.1 only.

#include <memory>
#include <string>
#include <vector>

namespace app {

struct PromoServerOptions {
  // The folder with "campaigns.json" and the creative files beside it.
  std::string dir;
  // 0: a port the system picks.
  int port = 0;
  // Appends every request received as one JSON line (method, path, headers, body); empty: none.
  std::string recordFile;
  // Statuses "api/queue" answers in turn (then 200 for every later request); empty: always 200.
  std::vector<int> queueStatuses;
};

class PromoServer {
 public:
  // Reads the campaigns; false with the reason in *error (a missing or damaged campaigns file,
  // a record file that cannot be opened).
  static std::unique_ptr<PromoServer> Create(const PromoServerOptions& options, std::string* error);
  ~PromoServer();
  PromoServer(const PromoServer&) = delete;
  PromoServer& operator=(const PromoServer&) = delete;

  // Binds 127.0.0.1 and serves on a thread of its own; false with the reason when it cannot bind.
  bool Start(std::string* error);
  // Stops serving (also done by the destructor).
  void Stop();
  int port() const;
  // "http://127.0.0.1:<port>/".
  std::string BaseUrl() const;
  // Requests answered so far.
  int requests() const;

 private:
  struct Impl;
  explicit PromoServer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Parses "500,500,200"; false for anything but a list of HTTP statuses (100-599).
bool ParseStatusScript(const std::string& text, std::vector<int>& statuses);

}  // namespace app
