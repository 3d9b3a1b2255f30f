# The service core's configuration loading: a configuration document and a stored remote patch
# through Core::Load (with the framework's own services), on a headless engine runtime.
file(GLOB_RECURSE config_fuzz_sources CONFIGURE_DEPENDS ${ROOT}/engine/*.cpp ${ROOT}/framework/*.cpp)
list(FILTER config_fuzz_sources EXCLUDE REGEX "_test\\.cpp$")
list(FILTER config_fuzz_sources EXCLUDE REGEX "/testing/")
# Engine parts that Core::Load never reaches and that bring third-party libraries of their own
# (the network is part of the runtime's frame, so it stays), and the linking test's probe service.
list(FILTER config_fuzz_sources EXCLUDE REGEX "/engine/(physics|navigation)/")
list(FILTER config_fuzz_sources EXCLUDE REGEX "/core/link_probe/")
find_package(ICU 72 REQUIRED COMPONENTS uc i18n)
find_package(OpenSSL 3 REQUIRED)
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(CURL REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
add_executable(fuzz_config ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_config.cpp ${config_fuzz_sources})
target_include_directories(fuzz_config PRIVATE ${ROOT})
target_link_libraries(fuzz_config PRIVATE ICU::uc ICU::i18n OpenSSL::Crypto Threads::Threads PkgConfig::STB CURL::libcurl)
