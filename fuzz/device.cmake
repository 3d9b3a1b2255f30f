# The device stand-ins' readers: the device configuration layers and the call log lines.
set(device_fuzz_sources
  ${ROOT}/device/device_config.cpp
  ${ROOT}/device/call_log_reader.cpp
  ${json_fuzz_sources})
foreach(target fuzz_device_config fuzz_call_log)
  add_executable(${target} ${CMAKE_CURRENT_SOURCE_DIR}/${target}.cpp ${device_fuzz_sources})
  target_include_directories(${target} PRIVATE ${ROOT})
endforeach()
