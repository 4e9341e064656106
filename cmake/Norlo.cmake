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

# norlo_add_test(NAME [BOTH_ENGINES] LIBS ...): one test executable per subsystem, made of every
# tst_*.cpp in the calling folder and linked with tests/support. Each file registers its test
# classes with NORLO_TEST(Class) (support/testmain.h); each class is a CTest test of its own,
# "<subsystem>.<Class>" (ctest -R TestOperators), running `NAME Class`. BOTH_ENGINES, for tests
# that touch the account book, registers each class a second time as "<subsystem>.<Class>_pg",
# on a PostgreSQL server (support/testengine.h), skipped when no server is named. A server run
# empties its server, so each takes one of the NORLO_PG_SERVERS servers scripts/test starts
# (NORLO_TEST_PG_1, _2, ...) for itself: CTest hands out the one that is free (the resource
# pg_server, listed in the file of resources scripts/test writes), so that a long run does not
# hold up the runs dealt behind it. The server runs are most of the suite's time, so there are as
# many servers as an 8-core machine runs tests at once.
set(NORLO_PG_SERVERS 8)
function(norlo_add_test name)
    cmake_parse_arguments(ARG "BOTH_ENGINES" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} norlo_testsupport)
    target_compile_definitions(${name} PRIVATE
        NORLO_PROGRAM_DIR="${NORLO_PROGRAM_DIR}" NORLO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    norlo_autogen_follows_sources(${name} "${sources}")

    string(REGEX REPLACE "_tests$" "" subsystem ${name})
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "tst_[^/]*\\.cpp$")
            continue()
        endif()
        # A class added to a file registers at the next build.
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
        file(STRINGS ${source} registrations REGEX "^NORLO_TEST(_ON_DISPLAY)?\\(")
        foreach(line IN LISTS registrations)
            string(REGEX REPLACE "^NORLO_TEST(_ON_DISPLAY)?\\(([A-Za-z0-9_]+)\\).*" "\\2" class
                "${line}")
            # A class that needs a real X display runs on a virtual one of its own.
            set(command ${name} ${class})
            set(environment "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;QTEST_DISABLE_STACK_DUMP=1")
            if(line MATCHES "^NORLO_TEST_ON_DISPLAY")
                set(command ${CMAKE_SOURCE_DIR}/tests/support/ondisplay $<TARGET_FILE:${name}>
                    ${class})
                set(environment "QT_QPA_PLATFORM=xcb;LANG=C.UTF-8;QTEST_DISABLE_STACK_DUMP=1")
            endif()
            add_test(NAME ${subsystem}.${class} COMMAND ${command})
            set_tests_properties(${subsystem}.${class} PROPERTIES
                ENVIRONMENT "${environment}" LABELS ${subsystem} TIMEOUT 1200)
            if(ARG_BOTH_ENGINES)
                add_test(NAME ${subsystem}.${class}_pg COMMAND ${command})
                set_tests_properties(${subsystem}.${class}_pg PROPERTIES
                    ENVIRONMENT "${environment};NORLO_TEST_ENGINE=pg"
                    LABELS "${subsystem};pg" RESOURCE_GROUPS "pg_server:1"
                    SKIP_RETURN_CODE 77 TIMEOUT 1200)
            endif()
        endforeach()
    endforeach()
endfunction()
