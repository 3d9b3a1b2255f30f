# The network thread's downloads beside the curl program, over a local server built from the
# tests' server fixture (the test libraries are not part of a benchmark build).
target_sources(bench_net PRIVATE ${CMAKE_SOURCE_DIR}/engine/testing/local_http_server.cpp)
target_link_libraries(bench_net PRIVATE wendlow_crosspromo wendlow_assets wendlow_framework wendlow_engine
  PkgConfig::HTTPLIB Threads::Threads)
