# ruxi_library(NAME DIR [DEPS ...] [PKG ...])
#   One static library per subsystem or stand-in area, made of every .cpp under DIR.
#   DEPS are other ruxi libraries (linked PUBLIC so headers that name them work),
#   PKG are pkg-config modules (imported targets PkgConfig::<name>).
function(ruxi_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS;PKG;LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
  add_library(${name} STATIC ${srcs})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_LIBS})
  foreach(pkg ${ARG_PKG})
    target_link_libraries(${name} PUBLIC PkgConfig::${pkg})
  endforeach()
endfunction()

# ruxi_test(NAME SOURCES... DEPS ...): one GoogleTest program per suite, run by ctest.
function(ruxi_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} ruxi_testsupport GTest::gtest GTest::gtest_main)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "RUXI_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 600)
endfunction()
