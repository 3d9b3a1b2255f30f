# The cross-promotion connector's queue-answer reader (the JSON parser and the record mapping).
add_executable(fuzz_queue_answer
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_queue_answer.cpp
  ${ROOT}/crosspromo/nimbo/nimbo_records.cpp
  ${ROOT}/framework/json/json.cpp
  ${json_fuzz_sources}
  ${ROOT}/framework/core/type_registry.cpp)
target_include_directories(fuzz_queue_answer PRIVATE ${ROOT})
