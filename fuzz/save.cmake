# The save file reader (MS-NRBF decoder and CharacterData mapping).
add_executable(fuzz_save ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_save.cpp
  ${ROOT}/engine/serialization/nrbf_types.cpp
  ${ROOT}/engine/serialization/nrbf_reader.cpp
  ${ROOT}/engine/serialization/nrbf_writer.cpp
  ${ROOT}/game/save/character_data.cpp)
target_include_directories(fuzz_save PRIVATE ${ROOT})
