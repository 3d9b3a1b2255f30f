# The asset cache's metadata reader (the JSON beside each cached file).
add_executable(fuzz_asset_metadata
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_asset_metadata.cpp
  ${ROOT}/assets/asset_metadata.cpp
  ${json_fuzz_sources})
target_include_directories(fuzz_asset_metadata PRIVATE ${ROOT})
