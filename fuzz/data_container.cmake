# The data service's container files: read, write, read again; the values agree.
add_executable(fuzz_data_container
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_data_container.cpp
  ${ROOT}/framework/data/data_container.cpp
  ${json_fuzz_sources})
target_include_directories(fuzz_data_container PRIVATE ${ROOT})
