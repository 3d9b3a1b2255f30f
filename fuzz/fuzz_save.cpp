// Feeds arbitrary bytes to the save file reader: the MS-NRBF decoder and the record mapping.
// A decoded record must encode back to bytes that decode to the same record.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/serialization/nrbf_reader.h"
#include "game/save/character_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  (void)engine::ReadNrbf(bytes);
  auto read = CharacterData::Deserialize(bytes);
  if (read.status == CharacterData::ReadStatus::Record) {
    auto again = CharacterData::Deserialize(read.record.Serialize());
    if (again.status != CharacterData::ReadStatus::Record || !(again.record == read.record)) std::abort();
  }
  return 0;
}
