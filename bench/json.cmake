# Peers for comparison only; never linked into the program.
find_package(nlohmann_json REQUIRED)
find_path(RAPIDJSON_INCLUDE_DIR rapidjson/document.h REQUIRED)
target_link_libraries(bench_json PRIVATE wendlow_framework nlohmann_json::nlohmann_json)
target_include_directories(bench_json PRIVATE ${RAPIDJSON_INCLUDE_DIR})
