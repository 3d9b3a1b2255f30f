# Third-party libraries, found as Debian packages (see scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)

find_path(RECAST_INCLUDE_DIR Recast.h PATH_SUFFIXES recastnavigation REQUIRED)
foreach(lib Recast Detour DetourCrowd)
  find_library(${lib}_LIBRARY ${lib} REQUIRED)
  add_library(recast::${lib} UNKNOWN IMPORTED)
  set_target_properties(recast::${lib} PROPERTIES IMPORTED_LOCATION ${${lib}_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${RECAST_INCLUDE_DIR})
endforeach()

find_package(CURL REQUIRED)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(PLIST REQUIRED IMPORTED_TARGET libplist-2.0)
find_package(ICU 72 REQUIRED COMPONENTS uc i18n)
find_package(OpenSSL 3 REQUIRED)
pkg_check_modules(STB REQUIRED IMPORTED_TARGET stb)
find_package(SFML 2.5 COMPONENTS graphics window system REQUIRED)
# The 3D view's OpenGL functions, loaded at run time from the context SFML makes (render/ only).
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
find_package(CLI11 REQUIRED)
