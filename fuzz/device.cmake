# The device stand-ins' readers: the device configuration layers and the call log lines.
set(device_fuzz_sources
  ${ROOT}/device/device_config.cpp
  ${ROOT}/device/call_log_reader.cpp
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
  ${ROOT}/engine/task/dispatcher.cpp
  ${ROOT}/engine/core/static_reset.cpp)
foreach(target fuzz_device_config fuzz_call_log)
  add_executable(${target} ${CMAKE_CURRENT_SOURCE_DIR}/${target}.cpp ${device_fuzz_sources})
  target_include_directories(${target} PRIVATE ${ROOT})
endforeach()
