# The stored settings' file (a file read from the data folder): read, write, read again; the values agree.
add_executable(fuzz_settings
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_settings.cpp
  ${ROOT}/engine/settings/settings_file.cpp)
target_include_directories(fuzz_settings PRIVATE ${ROOT})
