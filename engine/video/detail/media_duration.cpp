/*
 * Finds the moov box at the top level of the file, then mvhd inside it, and divides the duration
 * stored there by its timescale. Boxes are skipped by their size, so the media data is not read.
 */
#include "engine/video/detail/media_duration.h"

#include <cstdint>
#include <fstream>

namespace engine::detail {

namespace {

// Reads n bytes, highest first: 00 00 03 E8 gives 1000. At most 8 bytes fit the result.
std::uint64_t Be(const unsigned char* p, int n) {
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
  return v;
}

// Walks the boxes in [begin, end) looking for type; on success leaves the stream at the box's
// payload and sets payloadEnd.
bool FindBox(std::ifstream& in, std::uint64_t begin, std::uint64_t end, const char* type,
             std::uint64_t* payload, std::uint64_t* payloadEnd) {
  std::uint64_t at = begin;
  for (int guard = 0; at + 8 <= end && guard < 100000; ++guard) {
    unsigned char h[16];
    in.seekg(static_cast<std::streamoff>(at));
    if (!in.read(reinterpret_cast<char*>(h), 8)) return false;
    std::uint64_t size = Be(h, 4);
    std::uint64_t header = 8;
    // A size of 1 means the real size follows the type as 8 more bytes, making the header 16 bytes
    // long. A size of 0 means the box runs to the end of the range.
    if (size == 1) {
      if (!in.read(reinterpret_cast<char*>(h + 8), 8)) return false;
      size = Be(h + 8, 8);
      header = 16;
    } else if (size == 0) {
      size = end - at;
    }
    // A size below the header's own length, such as 4, cannot be a box, so the search gives up.
    if (size < header || at + size > end) return false;
    if (h[4] == type[0] && h[5] == type[1] && h[6] == type[2] && h[7] == type[3]) {
      *payload = at + header;
      *payloadEnd = at + size;
      return true;
    }
    at += size;
  }
  return false;
}

}  // namespace

std::optional<double> ReadMediaDuration(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const auto fileSize = static_cast<std::uint64_t>(in.tellg());
  std::uint64_t moov = 0, moovEnd = 0, mvhd = 0, mvhdEnd = 0;
  if (!FindBox(in, 0, fileSize, "moov", &moov, &moovEnd)) return std::nullopt;
  if (!FindBox(in, moov, moovEnd, "mvhd", &mvhd, &mvhdEnd)) return std::nullopt;
  unsigned char b[32];
  in.seekg(static_cast<std::streamoff>(mvhd));
  // 20 bytes is the shortest usable payload, that of version 0. The first byte is read alone
  // because it decides how wide the later fields are.
  if (mvhdEnd - mvhd < 20 || !in.read(reinterpret_cast<char*>(b), 1)) return std::nullopt;
  const int version = b[0];
  // Counts the bytes after the version: flags, two times, timescale and duration, 31 for version 1
  // and 19 otherwise. With the version byte the longer form exactly fills b.
  const std::uint64_t need = version == 1 ? 3 + 8 + 8 + 4 + 8 : 3 + 4 + 4 + 4 + 4;
  if (mvhdEnd - mvhd < 1 + need ||
      !in.read(reinterpret_cast<char*>(b + 1), static_cast<std::streamsize>(need)))
    return std::nullopt;
  std::uint64_t timescale = 0, duration = 0;
  if (version == 1) {
    timescale = Be(b + 1 + 3 + 16, 4);
    duration = Be(b + 1 + 3 + 20, 8);
  } else {
    timescale = Be(b + 1 + 3 + 8, 4);
    duration = Be(b + 1 + 3 + 12, 4);
  }
  // All ones means "unknown" in the format.
  const bool unknown = version == 1 ? duration == ~std::uint64_t{0} : duration == 0xffffffffu;
  if (timescale == 0 || duration == 0 || unknown) return std::nullopt;
  return static_cast<double>(duration) / static_cast<double>(timescale);
}

}  // namespace engine::detail
