# spdlog for comparison only; never linked into the program.
find_package(spdlog REQUIRED)
target_link_libraries(bench_logger PRIVATE wendlow_framework spdlog::spdlog)
