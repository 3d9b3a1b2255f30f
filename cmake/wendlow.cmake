# One library per folder: every .cpp under the folder that is not a test, a fuzz target or a
# main() belongs to the folder's library wendlow_<folder>. Tests (*_test.cpp) form one test
# executable per folder whose cases are registered with CTest as "<folder>.<Suite>.<Case>".
#
#   wendlow_library(folder [WHOLE_ARCHIVE] [PUBLIC_DEPS ...] [PRIVATE_DEPS ...] [TEST_DEPS ...]
#                   [EXCLUDE regex...])
#
# WHOLE_ARCHIVE: the library's objects register services or types from static initialisers, which
# nothing references by name, so a plain static link would drop them and their registrations with
# them. Every executable of the build that links such a library (the program, the test programs,
# the benchmarks) links it whole. The layers in WENDLOW_REGISTERING_LAYERS get it without asking.
#
# CTest labels: a comment line `// ctest-label: <label>` directly above a TEST/TEST_F/TEST_P/
# TYPED_TEST line gives that case the label. `make tsan` runs the cases labelled `tsan` (those that
# cross threads) under ThreadSanitizer.

set(WENDLOW_REGISTERING_LAYERS framework privacy assets crosspromo sdk device)

# Links a static library whole (the linker's --whole-archive) into every executable that links it,
# directly or through other libraries: the option travels with the library's link usage. Its later
# plain appearances on the link line then add nothing, as every member is in already.
function(wendlow_whole_archive target)
  target_link_options(${target} INTERFACE
    "SHELL:-Wl,--whole-archive $<TARGET_FILE:${target}> -Wl,--no-whole-archive")
endfunction()

# Registers the cases of a test executable with CTest as "<prefix>.<Suite>.<Case>", with the labels
# their sources give them (see above).
function(wendlow_discover_tests target prefix)
  set(sources ${ARGN})
  set(labels "")
  foreach(source ${sources})
    # Labels are read here, at configure time: editing a test source configures again (a fraction
    # of a second) so a new label is seen.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
    file(READ ${source} text)
    string(REGEX MATCHALL "// ctest-label:" markers "${text}")
    string(REGEX MATCHALL
      "// ctest-label:[ \t]*[A-Za-z0-9_]+[ \t]*\n[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST)[ \t]*\\([^,]*,[^)]*\\)"
      labelled "${text}")
    list(LENGTH markers marker_count)
    list(LENGTH labelled labelled_count)
    if(NOT marker_count EQUAL labelled_count)
      message(FATAL_ERROR "${source}: a `// ctest-label: <label>` comment (one label) must be the line "
                          "directly above a TEST, TEST_F, TEST_P or TYPED_TEST line")
    endif()
    foreach(match ${labelled})
      string(REGEX MATCH "ctest-label:[ \t]*([A-Za-z0-9_]+)" _ "${match}")
      set(label ${CMAKE_MATCH_1})
      string(REGEX MATCH "(TEST|TEST_F|TEST_P|TYPED_TEST)[ \t]*\\(([^,]*),([^)]*)\\)" _ "${match}")
      set(kind ${CMAKE_MATCH_1})
      string(STRIP "${CMAKE_MATCH_2}" suite)
      string(STRIP "${CMAKE_MATCH_3}" name)
      # The names gtest gives the cases: value-parameterised ones are "<Instance>/<Suite>.<Case>/<n>",
      # typed ones "<Suite>/<n>.<Case>".
      if(kind STREQUAL "TEST_P")
        set(pattern "*/${suite}.${name}/*")
      elseif(kind STREQUAL "TYPED_TEST")
        set(pattern "${suite}/*.${name}")
      else()
        set(pattern "${suite}.${name}")
      endif()
      list(APPEND labels ${label})
      list(APPEND cases_${label} ${pattern})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES labels)

  set(common TEST_PREFIX "${prefix}." DISCOVERY_TIMEOUT 60)
  set(environment ENVIRONMENT "WENDLOW_RESOURCES=${CMAKE_SOURCE_DIR}/resources")
  if(NOT labels)
    gtest_discover_tests(${target} ${common} PROPERTIES ${environment})
    return()
  endif()
  # One discovery per label for its cases, and one for the rest.
  set(all "")
  foreach(label ${labels})
    list(JOIN cases_${label} ":" filter)
    gtest_discover_tests(${target} ${common} TEST_FILTER "${filter}" PROPERTIES ${environment} LABELS ${label})
    list(APPEND all ${cases_${label}})
  endforeach()
  list(JOIN all ":" filter)
  gtest_discover_tests(${target} ${common} TEST_FILTER "-${filter}" PROPERTIES ${environment})
endfunction()

function(wendlow_library folder)
  cmake_parse_arguments(ARG "WHOLE_ARCHIVE" "" "PUBLIC_DEPS;PRIVATE_DEPS;TEST_DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "/testing/")
  foreach(pattern ${ARG_EXCLUDE})
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  set(target wendlow_${folder})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  if(ARG_WHOLE_ARCHIVE OR folder IN_LIST WENDLOW_REGISTERING_LAYERS)
    wendlow_whole_archive(${target})
  endif()

  # Reusable fakes of this layer (folder/testing/*.cpp) form their own small library.
  file(GLOB_RECURSE testing_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/testing/*.cpp)
  list(FILTER testing_sources EXCLUDE REGEX "_test\\.cpp$")
  if(testing_sources AND WENDLOW_TESTS)
    add_library(${target}_testing STATIC ${testing_sources})
    target_link_libraries(${target}_testing PUBLIC ${target} GTest::gtest)
  endif()

  if(WENDLOW_TESTS)
    file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    list(FILTER tests EXCLUDE REGEX "/testing/")
    foreach(pattern ${ARG_EXCLUDE})
      list(FILTER tests EXCLUDE REGEX "${pattern}")
    endforeach()
    if(tests)
      add_executable(${folder}_tests ${tests})
      target_link_libraries(${folder}_tests PRIVATE ${target} ${ARG_TEST_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
      if(TARGET ${target}_testing)
        target_link_libraries(${folder}_tests PRIVATE ${target}_testing)
      endif()
      # Every layer's tests may use the engine's fixture.
      if(TARGET wendlow_engine_testing AND NOT folder STREQUAL "engine")
        target_link_libraries(${folder}_tests PRIVATE wendlow_engine_testing)
      endif()
      wendlow_discover_tests(${folder}_tests ${folder} ${tests})
    endif()
  endif()
endfunction()
