#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::io {

// The whole content of a text file, as the platform's text reader gives it: a UTF-8 byte-order
// mark at its start is dropped. None when the file does not exist or cannot be read (the reason in
// *error).
std::optional<std::string> ReadTextFile(const std::string& path, std::string* error = nullptr);

// Drops a UTF-8 byte-order mark (EF BB BF) from the start of `text`; true when there was one.
bool DropByteOrderMark(std::string& text);

}  // namespace engine::io
