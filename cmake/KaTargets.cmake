set(KA_WARNINGS -Wall -Wextra)

# ka_library(<name> [DEPS <targets>...])
# One library made of every source in the calling folder: static, or shared
# with KA_SHARED_LIBS (the test build, whose hundreds of programs then share
# one copy of each library instead of carrying the whole game). The folders
# are added lowest first, so a library may link only ka_ and game_ libraries
# that already exist: anything else would be a dependency upwards, or a loop.
function(ka_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  foreach(dep ${ARG_DEPS})
    if(dep MATCHES "^(ka|game)_" AND NOT TARGET ${dep})
      message(FATAL_ERROR "${name} links ${dep}, which is not below it in KA_LAYERS")
    endif()
  endforeach()
  get_property(layers GLOBAL PROPERTY KA_LIBRARY_ORDER)
  list(APPEND layers ${name})
  set_property(GLOBAL PROPERTY KA_LIBRARY_ORDER ${layers})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  file(GLOB hdrs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  # Others include this folder's headers by folder and name ("core/KaFile.h"),
  # through a root that holds this folder alone: a header of a library that
  # is not linked is not found. Files within the folder use bare names.
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${CMAKE_BINARY_DIR}/include/${name})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
  if(srcs)
    if(KA_SHARED_LIBS)
      add_library(${name} SHARED ${srcs} ${hdrs})
    else()
      add_library(${name} STATIC ${srcs} ${hdrs})
    endif()
    target_include_directories(${name} PUBLIC ${root})
    target_compile_options(${name} PRIVATE ${KA_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE ${hdrs})
    target_include_directories(${name} INTERFACE ${root})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# ka_tests(<library>...)
# Every *Test.cpp in the calling folder becomes one test program; each of
# its test cases becomes one ctest test. By name:
#   *GlTest.cpp     needs OpenGL: SDL's offscreen driver (EGL on Mesa),
#                   leak checks on, past what Mesa keeps for itself
#                   (tests/support/lsan-mesa.supp, see below); any sound on
#                   OpenAL Soft's null output, as below.
#   *SoundTest.cpp  needs OpenAL: OpenAL Soft's null output.
#
# The tests of a folder link its own library and nothing above it. The
# tests of engine/<folder> belong to ka_<folder>, those of game/<folder> to
# game_<folder>. The folder's *Fixture*.cpp are compiled once, into the
# object library katest_<layer>_<folder> that every program of the folder
# links; the tests of a higher folder may link it too.
function(ka_tests)
  get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  get_filename_component(layer ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  get_filename_component(layer ${layer} NAME)
  if(layer STREQUAL "game")
    set(own game_${folder})
  else()
    set(own ka_${folder})
  endif()
  get_property(layers GLOBAL PROPERTY KA_LIBRARY_ORDER)
  list(FIND layers ${own} ownIndex)
  foreach(lib ${ARGN})
    if(lib MATCHES "^(ka|game)_")
      list(FIND layers ${lib} libIndex)
      if(libIndex LESS 0 OR libIndex GREATER ownIndex)
        message(FATAL_ERROR "the tests of ${own} link ${lib}, which is not at or below ${own}")
      endif()
    endif()
  endforeach()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Fixture*.cpp)
  file(RELATIVE_PATH rel ${KA_TESTS_ROOT} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix "${rel}")
  set(libs ${ARGN})
  if(helpers)
    add_library(katest_${prefix} OBJECT ${helpers})
    target_compile_options(katest_${prefix} PRIVATE ${KA_WARNINGS})
    target_link_libraries(katest_${prefix} PUBLIC ${libs} ka_testsupport GTest::gtest)
    list(APPEND libs katest_${prefix})
  endif()
  foreach(src ${tests})
    get_filename_component(base ${src} NAME_WE)
    ka_test_program(${prefix}_${base} ${src} LIBS ${libs})
  endforeach()
endfunction()

# ka_link_needed(<target> <name> <table>)
# Links a program that is not a library's test (a fuzz target, a benchmark)
# with the one library the list <table>_<library> names it in, and so with
# what lies below that library alone; a program no list names links every
# library.
function(ka_link_needed target name table)
  get_property(layers GLOBAL PROPERTY KA_LIBRARY_ORDER)
  set(libs ${layers})
  list(REVERSE libs)
  foreach(lib ${layers})
    if(name IN_LIST ${table}_${lib})
      set(libs ${lib})
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE ${libs})
endfunction()

# ka_test_program(<name> <sources>... LIBS <libraries>...)
# One GoogleTest program, each of its cases one ctest test, with the
# environment its name asks for (see ka_tests) and the data folder and
# scratch folder of the calling test folder.
function(ka_test_program exe)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  get_filename_component(base ${exe} NAME)
  set(env "KA_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data"
          "KA_TEST_TMP=${CMAKE_CURRENT_BINARY_DIR}/tmp")
  set(srcs ${ARG_UNPARSED_ARGUMENTS})
  set(emulator /usr/bin/env)
  if(base MATCHES "GlTest$")
    # Drawn offscreen: a desktop's display would bring its client libraries
    # in (D-Bus among them, whose own allocations the leak check reports).
    list(APPEND emulator -u DISPLAY -u WAYLAND_DISPLAY)
    # The sanitizer runtime of GCC 12 takes a malloc'd dynamic TLS block
    # (Mesa's, loaded late) for one with a pre-2.25 glibc header when it
    # lands at a given page offset, and LeakSanitizer's thread tracer then
    # crashed at exit ("Tracer caught signal 11") about once in a few
    # hundred programs. Without the __tls_get_addr hook those blocks are
    # plain heap blocks to it, reached from the threads that own them.
    list(APPEND env "SDL_VIDEODRIVER=offscreen" "ASAN_OPTIONS=intercept_tls_get_addr=0"
                    "LSAN_OPTIONS=suppressions=${KA_TESTS_ROOT}/support/lsan-mesa.supp")
    # No library is unloaded before the leak check (see the file).
    list(APPEND ARG_LIBS katest_glleakcheck)
  endif()
  # No test plays on a real device: a GL test's game may open one too, and
  # a backend's threads can crash the leak checker's thread tracer at exit.
  if(base MATCHES "SoundTest$" OR base MATCHES "GlTest$")
    list(APPEND env "ALSOFT_DRIVERS=null")
  endif()
  add_executable(${exe} ${srcs})
  target_compile_options(${exe} PRIVATE ${KA_WARNINGS})
  target_include_directories(${exe} PRIVATE ${KA_TESTS_ROOT}/support)
  target_link_libraries(${exe} PRIVATE ${ARG_LIBS} ka_testsupport GTest::gtest GTest::gtest_main)
  # Tests start through env(1): the discovery script would split a list
  # given as the ENVIRONMENT property into separate arguments.
  set_property(TARGET ${exe} PROPERTY CROSSCOMPILING_EMULATOR ${emulator} ${env})
  # Labelled by layer ("engine", "game"), so that ctest -L picks one.
  string(REGEX MATCH "^[a-z]+" layer ${base})
  set(properties LABELS ${layer})
  # A program the calling folder lists in KA_LONG_TESTS gets 15 minutes a
  # case instead of the runner's default.
  if(exe IN_LIST KA_LONG_TESTS)
    list(APPEND properties TIMEOUT 900)
  endif()
  gtest_discover_tests(${exe}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ${properties})
endfunction()
