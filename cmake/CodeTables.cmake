# The code tables' table of members, book/codetables/members.tsv, read at configure time:
# NORLO_CODE_TABLES lists the nouns; for each noun, NORLO_CODE_TABLE_<noun>_CAPTION and
# NORLO_CODE_TABLE_<noun>_COLUMNS (a list in norlo-grf's column syntax, empty for a member
# without a list window). The build makes the members' procedures (book/) and list templates
# (app/) from them; the catalogs read the same file at run time.
set(NORLO_CODE_TABLES_FILE ${CMAKE_SOURCE_DIR}/book/codetables/members.tsv)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${NORLO_CODE_TABLES_FILE})
file(STRINGS ${NORLO_CODE_TABLES_FILE} norlo_member_lines ENCODING UTF-8)
set(NORLO_CODE_TABLES)
foreach(line IN LISTS norlo_member_lines)
    if(line STREQUAL "" OR line MATCHES "^#")
        continue()
    endif()
    string(REPLACE "\t" ";" fields "${line}")
    list(LENGTH fields count)
    if(NOT count EQUAL 13)
        message(FATAL_ERROR "${NORLO_CODE_TABLES_FILE}: ${count} fields, not 13, in: ${line}")
    endif()
    list(GET fields 0 noun)
    list(GET fields 1 caption)
    list(GET fields 2 menu_key)
    list(GET fields 12 columns)
    list(APPEND NORLO_CODE_TABLES ${noun})
    set(NORLO_CODE_TABLE_${noun}_CAPTION "${caption}")
    if(menu_key STREQUAL "-")
        set(NORLO_CODE_TABLE_${noun}_COLUMNS "")
    else()
        separate_arguments(columns UNIX_COMMAND "${columns}")
        set(NORLO_CODE_TABLE_${noun}_COLUMNS "${columns}")
    endif()
endforeach()
