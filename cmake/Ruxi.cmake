# Test builds compile the libraries once into one shared library, ruxi_shared,
# that every suite, fuzz replay and benchmark links: a suite's link is then its
# own objects only, instead of the whole library group again (about 90 links of
# the same objects, and 130 MB of program per suite). The whole group goes into
# it, so the upward calls the layering table allows resolve inside it. Builds
# without tests (scripts/run's release client, the fuzzing build) stay static.
option(RUXI_SHARED_LIBS "Link the libraries as one shared library (test builds)" ${RUXI_TESTS})
if(RUXI_SHARED_LIBS)
  add_library(ruxi_shared SHARED)
  # Every symbol the group uses resolves in the group or the libraries it names.
  target_link_options(ruxi_shared PRIVATE -Wl,-z,defs)
  # The sanitizers' static records hold millions of pointers, each a relocation
  # the loader applies at every program start; packed relative relocations make
  # that table 60 times smaller and the start about a third cheaper. mold 1.x
  # packs them without the version mark the C library's loader asks for, so this
  # one link uses the system linker.
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=bfd;-Wl,-z,pack-relative-relocs" RUXI_PACKED_RELOCS)
  if(RUXI_PACKED_RELOCS)
    target_link_options(ruxi_shared PRIVATE -fuse-ld=bfd -Wl,-z,pack-relative-relocs)
  endif()
endif()

# ruxi_library(NAME [DIRS dir...] [FILES pattern...] [EXCLUDE pattern...]
#              [DEPS target...] [PKG module...] [LIBS lib...])
#   One static library per subsystem or stand-in area, made of every .cpp below
#   the DIRS and every file matching the FILES patterns, less those matching the
#   EXCLUDE patterns (all relative to the calling CMakeLists.txt). An area with no
#   sources yet is an interface library, so dependants link before it is written.
#   DEPS (other ruxi_library names) and LIBS are linked PUBLIC; PKG are
#   pkg-config modules found here.
#   With RUXI_SHARED_LIBS, NAME is an interface target standing for ruxi_shared,
#   and the sources compile (position-independent) as the object library
#   NAME_objects, which ruxi_shared links.
function(ruxi_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;FILES;EXCLUDE;DEPS;PKG;LIBS" ${ARGN})
  set(srcs "")
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  foreach(pattern ${ARG_FILES})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
    list(APPEND srcs ${found})
  endforeach()
  foreach(pattern ${ARG_EXCLUDE})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${pattern})
    if(found)
      list(REMOVE_ITEM srcs ${found})
    endif()
  endforeach()
  set(pkgs "")
  foreach(pkg ${ARG_PKG})
    string(MAKE_C_IDENTIFIER "${pkg}" id)
    if(NOT TARGET PkgConfig::ruxi_${id})
      pkg_check_modules(ruxi_${id} REQUIRED IMPORTED_TARGET GLOBAL ${pkg})
    endif()
    list(APPEND pkgs PkgConfig::ruxi_${id})
  endforeach()
  if(srcs AND RUXI_SHARED_LIBS)
    add_library(${name}_objects OBJECT ${srcs})
    set_target_properties(${name}_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
    list(TRANSFORM ARG_DEPS APPEND _objects OUTPUT_VARIABLE deps)
    target_link_libraries(${name}_objects PUBLIC ${deps} ${pkgs} ${ARG_LIBS})
    target_link_libraries(ruxi_shared PUBLIC ${name}_objects)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ruxi_shared)
  elseif(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${pkgs} ${ARG_LIBS})
  else()
    # No code yet, so nothing to link below it: its DEPS take effect once it has
    # sources (an empty subsystem outside the link group would close a cycle).
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${pkgs} ${ARG_LIBS})
    if(RUXI_SHARED_LIBS)
      add_library(${name}_objects INTERFACE)
      target_link_libraries(${name}_objects INTERFACE ${pkgs} ${ARG_LIBS})
    endif()
  endif()
endfunction()

# Subsystem libraries depend downward only (the layering table of
# docs/ARCHITECTURE.md), but the table names a few upward calls the system makes
# (a formatter of items in QVCore, the store access point reading the app
# shell), so programs link the subsystem libraries they use as one group,
# resolved in any order. Platform libraries form no cycle and link normally
# after the group. With RUXI_SHARED_LIBS every library is an interface target
# standing for ruxi_shared, so no group is needed.
function(ruxi_link_group target)
  set(static "")
  set(other "")
  foreach(lib ${ARGN})
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "STATIC_LIBRARY" AND NOT lib MATCHES "^Platform_")
      list(APPEND static ${lib})
    else()
      list(APPEND other ${lib})
    endif()
  endforeach()
  if(static)
    list(JOIN static "," joined)
    target_link_libraries(${target} PRIVATE "$<LINK_GROUP:RESCAN,${joined}>")
  endif()
  target_link_libraries(${target} PRIVATE ${other})
endfunction()

# The client program takes every object of its static libraries: screens, rows
# and items are also made by class name (fnd::classes::make), and a class whose
# object file nothing references by symbol would otherwise be left out of the
# link, its registration with it, so the lookup would find nothing. The test
# builds link ruxi_shared, which holds every object already.
function(ruxi_link_whole target)
  ruxi_link_group(${target} ${ARGN})
  set(archives "")
  foreach(lib ${ARGN})
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND archives "$<TARGET_FILE:${lib}>")
    endif()
  endforeach()
  if(archives)
    # Taken whole before the group; the group's own mention then adds nothing.
    target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
  endif()
endfunction()

# ruxi_test(NAME SOURCES file... DEPS target...): one GoogleTest program per
# suite, run by ctest from the build folder with RUXI_SOURCE_DIR set.
function(ruxi_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_DEPS)
    ruxi_link_group(${name} ${ARG_DEPS})
  endif()
  target_link_libraries(${name} PRIVATE ruxi_testmain ruxi_testsupport GTest::gtest)
  # Suites of the system's own code get its test pieces (tests/support/client).
  if(TARGET ruxi_clienttestsupport AND "QVCore" IN_LIST ARG_DEPS)
    target_link_libraries(${name} PRIVATE ruxi_clienttestsupport)
  endif()
  # Tests build their cases as partial aggregates on purpose. In a unity batch
  # every suite file is an included file, so GCC would warn that each TEST_F on a
  # fixture in an anonymous namespace derives from a file-local type.
  target_compile_options(${name} PRIVATE -Wno-missing-field-initializers -Wno-subobject-linkage)
  # A suite's own code keeps the address checks but not the undefined-behaviour
  # ones: the system's code under test has both, and the checks in a suite's
  # test bodies (every EXPECT is arithmetic and casts on the suite's own values)
  # were about a fifth of each suite's compile time.
  if(RUXI_SANITIZE)
    target_compile_options(${name} PRIVATE -fno-sanitize=undefined)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "RUXI_SOURCE_DIR=${CMAKE_SOURCE_DIR}" TIMEOUT 900)
endfunction()

# ruxi_bench(NAME SOURCES file... DEPS target...)
function(ruxi_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_DEPS)
    ruxi_link_group(${name} ${ARG_DEPS})
  endif()
  target_link_libraries(${name} PRIVATE benchmark::benchmark benchmark::benchmark_main)
endfunction()
