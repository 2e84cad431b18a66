# key_library(<name> DIR <dir> [DEPS <libs...>] [PUBLIC_INCLUDE <dirs...>])
# One static library per module; sources are the .cpp/.c files of DIR.
function(key_library name)
  cmake_parse_arguments(K "" "DIR" "DEPS;PUBLIC_INCLUDE" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${K_DIR}/*.cpp ${K_DIR}/*.c)
  add_library(${name} STATIC ${_src})
  if(K_PUBLIC_INCLUDE)
    target_include_directories(${name} PUBLIC ${K_PUBLIC_INCLUDE})
  else()
    target_include_directories(${name} PUBLIC ${K_DIR})
  endif()
  target_link_libraries(${name} PUBLIC ${K_DEPS})
endfunction()

# key_test(<name> SOURCES <files...> DEPS <libs...> [TIMEOUT <s>] [UNITY]
#          [ON_TARGET] [ALONE])
# A GoogleTest program run through CTest; the shared test main makes sure every
# test runs on a simulated board (KEY_ROOT is never left unset). A program of
# many sources says UNITY to be compiled as one (a unity build): names in
# unnamed namespaces must then differ between its files.
# A program of a folder that sets KEY_PAGE_TEST_DIR tests the UI's states,
# pages and screens; without KEY_PAGE_TESTS (the target build's default,
# see scripts/test-arm) it is neither built nor run, unless it says
# ON_TARGET. A program that measures what the machine's load takes from it
# (a thread's budget) says ALONE: ctest runs its tests with no other test
# beside them, and they load no other test.
function(key_test name)
  cmake_parse_arguments(K "UNITY;ON_TARGET;ALONE" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  if(KEY_PAGE_TEST_DIR AND NOT K_ON_TARGET AND NOT KEY_PAGE_TESTS)
    key_left_out_test(${name} ${K_SOURCES})
    target_link_libraries(${name} PRIVATE ${K_DEPS} keytest_main)
    return()
  endif()
  add_executable(${name} ${K_SOURCES})
  target_link_libraries(${name} PRIVATE ${K_DEPS} keytest_main)
  key_test_build_settings(${name})
  if(K_UNITY)
    # Its sources are included into one: GCC's warning on a test's class
    # deriving from a fixture of an unnamed namespace holds for headers only.
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON)
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  if(NOT K_TIMEOUT)
    set(K_TIMEOUT 120)
  endif()
  # Listing a program's tests starts it; under qemu on a busy machine that
  # takes far longer than GoogleTest's default of 5 s.
  set(alone)
  if(K_ALONE)
    set(alone RUN_SERIAL TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT ${K_TIMEOUT} ${alone}
    ENVIRONMENT "KEY_TEST_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
endfunction()

# key_gallery_test(<name> SOURCES <files...> [DEPS <libs...>])
# A program of the screen gallery (tests/support/gallery/gallery.h): shots of
# the real keyapp beside mcusim, driven by keyinput, or of the pages brought
# up in process. Labelled "gallery"; natively only (scripts/test-arm says why).
function(key_gallery_test name)
  cmake_parse_arguments(K "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT KEY_PAGE_TESTS)
    key_left_out_test(${name} ${K_SOURCES})
    target_link_libraries(${name} PRIVATE ${K_DEPS} keytest_keyapp keytest_gallery keytest_main)
    return()
  endif()
  add_executable(${name} ${K_SOURCES})
  target_link_libraries(${name} PRIVATE ${K_DEPS} keytest_keyapp keytest_gallery keytest_main)
  key_test_build_settings(${name})
  add_dependencies(${name} keyapp mcusim keyinput)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 300 LABELS gallery
    ENVIRONMENT "KEY_TEST_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
endfunction()

# A test program left out of this build: its target exists, so that the
# folder's own settings for it still apply, but nothing builds or runs it.
function(key_left_out_test name)
  add_executable(${name} EXCLUDE_FROM_ALL ${ARGN})
  target_compile_definitions(${name} PRIVATE _REENTRANT)
endfunction()

# Without the page tests, the test support libraries are built only for the
# programs that link them.
function(key_support_only_as_needed dir)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_t ${_targets})
    get_target_property(_type ${_t} TYPE)
    if(_type MATCHES "LIBRARY$" AND NOT _type STREQUAL "INTERFACE_LIBRARY")
      set_target_properties(${_t} PROPERTIES EXCLUDE_FROM_ALL ON)
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_d ${_subdirs})
    key_support_only_as_needed(${_d})
  endforeach()
endfunction()

# How every test program is compiled. Its own sources are built without
# optimisation: they compile four to five times faster, and the libraries,
# programs and simulators they exercise keep the build type's optimisation.
# GoogleTest's and GoogleMock's headers, with the standard headers tests use
# most, are parsed once for all test programs: the precompiled headers of
# keytest_pch, a program built with the same settings.
function(key_test_build_settings name)
  # DirectFB's compile flags bring _REENTRANT, which the C library's headers
  # look at; every test program has it, so that one set of headers serves.
  target_compile_options(${name} PRIVATE -O0)
  target_compile_definitions(${name} PRIVATE _REENTRANT)
  # The cross compiler ran out of all memory on the precompiled headers
  # under ccache; the target build parses the headers in each program.
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()
  if(NOT TARGET keytest_pch)
    add_executable(keytest_pch ${PROJECT_SOURCE_DIR}/tests/support/pch_anchor.cpp)
    target_compile_options(keytest_pch PRIVATE -O0)
    target_compile_definitions(keytest_pch PRIVATE _REENTRANT)
    target_link_libraries(keytest_pch PRIVATE GTest::gtest)
    target_precompile_headers(keytest_pch PRIVATE
      <gmock/gmock.h> <gtest/gtest.h>
      <algorithm> <atomic> <chrono> <condition_variable> <functional> <map> <memory> <mutex> <string>
      <thread> <vector>)
  endif()
  target_precompile_headers(${name} REUSE_FROM keytest_pch)
  # A test program that differs from keytest_pch in a setting the headers
  # depend on is told, instead of silently parsing them again.
  target_compile_options(${name} PRIVATE -Winvalid-pch)
endfunction()
