# The cross-promotion connector's queue-answer reader (the JSON parser and the record mapping).
add_executable(fuzz_queue_answer
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_queue_answer.cpp
  ${ROOT}/crosspromo/nimbo/nimbo_records.cpp
  ${ROOT}/framework/json/json.cpp
  ${ROOT}/framework/json/json_parser.cpp
  ${ROOT}/framework/json/json_text.cpp
  ${ROOT}/framework/core/property_tree.cpp
  ${ROOT}/framework/core/type_registry.cpp
  ${ROOT}/framework/core/exceptions.cpp
  ${ROOT}/framework/core/type_name.cpp
  ${ROOT}/framework/logger/logger.cpp
  ${ROOT}/framework/logger/message_args.cpp
  ${ROOT}/framework/logger/engine_log_output.cpp
  ${ROOT}/framework/logger/console_output.cpp
  ${ROOT}/engine/core/log.cpp
  ${ROOT}/engine/task/dispatcher.cpp
  ${ROOT}/engine/core/static_reset.cpp)
target_include_directories(fuzz_queue_answer PRIVATE ${ROOT})
