# The engine's content bundle file reader.
add_executable(fuzz_bundle ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_bundle.cpp ${ROOT}/engine/content/bundle_format.cpp)
target_include_directories(fuzz_bundle PRIVATE ${ROOT})
