#pragma once
// What the device keeps between runs, in <data>/device/state.json: the advertising identifier it
// made, the app instance identifier. A damaged file is kept aside as state.json.damaged-N and the
// device starts afresh.

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace device {

class DeviceState {
 public:
  // Reads the file at path (a missing file is an empty state). `problem` receives a line when
  // the file was damaged; unless `readOnly`, a damaged file is kept aside and Set writes.
  explicit DeviceState(std::string path, std::string* problem = nullptr, bool readOnly = false);

  const std::string& path() const { return path_; }
  std::optional<std::string> Get(const std::string& key) const;
  // Stores and writes the file by atomic replace; false (with a logged line) when it cannot.
  bool Set(const std::string& key, const std::string& value);
  // The kept value, or a new one from make() that is kept from now on.
  std::string GetOrMake(const std::string& key, const std::function<std::string()>& make);
  std::vector<std::pair<std::string, std::string>> entries() const;

 private:
  bool Write();
  std::string path_;
  bool readOnly_ = false;
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> values_;
};

}  // namespace device
