# norlo_add_library(NAME [DEPS ...]): one static library per layer or subsystem, built from every
# source file under its folder, so that adding a window needs no edit here.
function(norlo_add_library name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    norlo_autogen_follows_sources(${name} "${sources}")
endfunction()

# With globbed sources, the moc step of an existing build does not notice an added file: when
# the list of sources changes, drop the step's stamp so it runs again.
function(norlo_autogen_follows_sources target sources)
    string(SHA1 list_hash "${sources}")
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    set(seen ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.sha1)
    if(EXISTS ${seen})
        file(READ ${seen} old_hash)
    endif()
    if(NOT "${old_hash}" STREQUAL "${list_hash}")
        file(REMOVE ${stamp})
        file(WRITE ${seen} "${list_hash}")
    endif()
endfunction()

# norlo_add_test(NAME LIBS ...): one test executable per subsystem, made of every tst_*.cpp in the
# calling folder; each file registers its test classes with NORLO_TEST (tests/testmain.h).
function(norlo_add_test name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_executable(${name} ${sources} ${CMAKE_SOURCE_DIR}/tests/testmain.cpp)
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
    target_compile_definitions(${name} PRIVATE
        NORLO_PROGRAM_DIR="${NORLO_PROGRAM_DIR}" NORLO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    norlo_autogen_follows_sources(${name} "${sources}")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;QTEST_DISABLE_STACK_DUMP=1"
        TIMEOUT 1200)
endfunction()
