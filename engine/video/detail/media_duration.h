#pragma once

#include <optional>
#include <string>

namespace engine::detail {

// Seconds of an MP4 / QuickTime file, read from its movie header ('moov'/'mvhd'); nothing when
// the file is not such a container or has no usable header. Reads only box headers.
std::optional<double> ReadMediaDuration(const std::string& path);

}  // namespace engine::detail
