# The framework's JSON parser and writer: parse, write, parse again, write again; both texts agree.
add_executable(fuzz_json
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_json.cpp
  ${json_fuzz_sources})
target_include_directories(fuzz_json PRIVATE ${ROOT})
