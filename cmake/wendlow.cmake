# One library per folder: every .cpp under the folder that is not a test, a fuzz target or a
# main() belongs to the folder's library wendlow_<folder>. Tests (*_test.cpp) form one test
# executable per folder whose cases are registered with CTest as "<folder>.<Suite>.<Case>".

function(wendlow_library folder)
  cmake_parse_arguments(ARG "" "" "PUBLIC_DEPS;PRIVATE_DEPS;TEST_DEPS;EXCLUDE" ${ARGN})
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
      gtest_discover_tests(${folder}_tests TEST_PREFIX "${folder}." DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "WENDLOW_RESOURCES=${CMAKE_SOURCE_DIR}/resources")
    endif()
  endif()
endfunction()
