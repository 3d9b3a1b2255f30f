#pragma once

// Decodes an MS-NRBF stream of plain objects: the serialization header, then libraries, class
// records (with or without member types, system or user classes, reuse by ClassWithId), string
// objects, member primitives, nulls and member references, up to the message end.

#include <cstdint>
#include <optional>
#include <span>

#include "engine/serialization/nrbf_types.h"

namespace engine {

// The decoded document, or none when the bytes are not one complete, consistent stream of the
// supported records (truncated, unknown or unsupported record, bad length, duplicate or dangling
// id, bytes after the message end). Never reads outside `bytes`; nesting is bounded.
std::optional<NrbfDocument> ReadNrbf(std::span<const std::uint8_t> bytes);

}  // namespace engine
