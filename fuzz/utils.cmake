# The toolkit's text-to-number and text-to-colour parsing.
add_executable(fuzz_utils
  ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_utils.cpp
  ${ROOT}/toolkit/utils/vantor_utils_text.cpp)
target_include_directories(fuzz_utils PRIVATE ${ROOT})
