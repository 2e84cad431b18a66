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

# key_test(<name> SOURCES <files...> DEPS <libs...>)
# A GoogleTest program run through CTest; the shared test main makes sure every
# test runs on a simulated board (KEY_ROOT is never left unset).
function(key_test name)
  cmake_parse_arguments(K "" "TIMEOUT" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${K_SOURCES})
  target_link_libraries(${name} PRIVATE ${K_DEPS} keytest_main)
  # A test program's own sources are built without optimisation: they compile
  # four to five times faster, and the libraries, programs and simulators
  # they exercise keep the build type's optimisation.
  target_compile_options(${name} PRIVATE -O0)
  if(NOT K_TIMEOUT)
    set(K_TIMEOUT 120)
  endif()
  # Listing a program's tests starts it; under qemu on a busy machine that
  # takes far longer than GoogleTest's default of 5 s.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT ${K_TIMEOUT}
    ENVIRONMENT "KEY_TEST_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
endfunction()

# key_gallery_test(<name> SOURCES <files...> [DEPS <libs...>])
# A program of the screen gallery (tests/support/gallery/gallery.h): shots of
# the real keyapp beside mcusim, driven by keyinput, or of the pages brought
# up in process. Labelled "gallery"; natively only (scripts/test-arm says why).
function(key_gallery_test name)
  cmake_parse_arguments(K "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${K_SOURCES})
  target_link_libraries(${name} PRIVATE ${K_DEPS} keytest_keyapp keytest_gallery keytest_main)
  target_compile_options(${name} PRIVATE -O0)
  add_dependencies(${name} keyapp mcusim keyinput)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 300 LABELS gallery
    ENVIRONMENT "KEY_TEST_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
endfunction()
