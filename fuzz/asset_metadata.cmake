# The asset cache's metadata reader (the JSON beside each cached file).
add_executable(fuzz_asset_metadata
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_asset_metadata.cpp
  ${ROOT}/assets/asset_metadata.cpp
  ${ROOT}/framework/json/json_parser.cpp
  ${ROOT}/framework/json/json_text.cpp
  ${ROOT}/framework/core/property_tree.cpp
  ${ROOT}/framework/core/exceptions.cpp
  ${ROOT}/framework/core/type_name.cpp
  ${ROOT}/framework/logger/logger.cpp
  ${ROOT}/framework/logger/message_args.cpp
  ${ROOT}/framework/logger/engine_log_output.cpp
  ${ROOT}/framework/logger/console_output.cpp
  ${ROOT}/engine/core/log.cpp
  ${ROOT}/engine/core/static_reset.cpp
  ${ROOT}/engine/task/dispatcher.cpp)
target_include_directories(fuzz_asset_metadata PRIVATE ${ROOT})
