# Makes the book's text of every document kind from the table of kinds (kinds.cmake): the
# kinds' list and find procedures, the union views and the C++ table of directions. Included
# by book/CMakeLists.txt at configure time, or run as a script (the tests add a kind):
#   cmake -DNORLO_KINDS_TABLE=<table> -DNORLO_KINDS_OUT=<folder> -P generate.cmake
# Sets NORLO_KIND_FILES to the SQL files made (relative to NORLO_KINDS_OUT).
if(CMAKE_SCRIPT_MODE_FILE)
    cmake_minimum_required(VERSION 3.20)
endif()

set(norlo_kind_options COST OWN_VALUE NO_RANGE)
set(norlo_kind_values TYPE HEADER LINES PARTNER NUMBER DATE PROCEDURES QTY PRICE AMOUNT DEALINGS
    BALANCE_WHERE MONEY_WHERE)
set(norlo_kind_lists LIST SEARCH JOINS LINE_FIND LINE_JOINS PRINT STOCK BALANCE MONEY)

set_property(GLOBAL PROPERTY NORLO_KINDS "")

function(document_kind noun)
    cmake_parse_arguments(K "${norlo_kind_options}" "${norlo_kind_values}" "${norlo_kind_lists}"
        ${ARGN})
    if(K_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "kind ${noun}: not understood: ${K_UNPARSED_ARGUMENTS}")
    endif()
    if(NOT K_TYPE OR NOT K_HEADER)
        message(FATAL_ERROR "kind ${noun}: TYPE and HEADER are required")
    endif()
    get_property(kinds GLOBAL PROPERTY NORLO_KINDS)
    if(noun IN_LIST kinds)
        message(FATAL_ERROR "kind ${noun}: a second row")
    endif()
    set_property(GLOBAL APPEND PROPERTY NORLO_KINDS ${noun})
    foreach(field IN LISTS norlo_kind_options norlo_kind_values norlo_kind_lists)
        set_property(GLOBAL PROPERTY NORLO_KIND_${noun}_${field} "${K_${field}}")
    endforeach()
endfunction()

# The kind's field with its shorthands written out: @A the header table's stem, @B the line
# table's, @LINES the line table; a header-only kind's line columns are its header's.
function(norlo_kind_get noun field out)
    get_property(value GLOBAL PROPERTY NORLO_KIND_${noun}_${field})
    get_property(header GLOBAL PROPERTY NORLO_KIND_${noun}_HEADER)
    get_property(lines GLOBAL PROPERTY NORLO_KIND_${noun}_LINES)
    string(REGEX REPLACE "^[^_]*_" "" a_stem "${header}")
    if(lines)
        string(REGEX REPLACE "^[^_]*_" "" b_stem "${lines}")
    else()
        set(b_stem ${a_stem})
        set(lines ${header})
        string(REGEX REPLACE "(^|[^A-Za-z0-9_@])b\\." "\\1a." value "${value}")
    endif()
    string(REPLACE "@LINES" "${lines}" value "${value}")
    string(REPLACE "@A" "${a_stem}" value "${value}")
    string(REPLACE "@B" "${b_stem}" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(norlo_kind_default noun field default out)
    norlo_kind_get(${noun} ${field} value)
    if(value STREQUAL "")
        set(value "${default}")
        get_property(header GLOBAL PROPERTY NORLO_KIND_${noun}_HEADER)
        get_property(lines GLOBAL PROPERTY NORLO_KIND_${noun}_LINES)
        string(REGEX REPLACE "^[^_]*_" "" a_stem "${header}")
        string(REGEX REPLACE "^[^_]*_" "" b_stem "${lines}")
        if(NOT lines)
            set(b_stem ${a_stem})
            string(REGEX REPLACE "(^|[^A-Za-z0-9_@])b\\." "\\1a." value "${value}")
        endif()
        string(REPLACE "@A" "${a_stem}" value "${value}")
        string(REPLACE "@B" "${b_stem}" value "${value}")
    endif()
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The partner's alias, table and number column.
function(norlo_kind_partner noun alias table column)
    get_property(partner GLOBAL PROPERTY NORLO_KIND_${noun}_PARTNER)
    if(partner STREQUAL "Supplier")
        set(${alias} s PARENT_SCOPE)
    elseif(partner STREQUAL "Client")
        set(${alias} c PARENT_SCOPE)
    elseif(partner STREQUAL "")
        set(${alias} "" PARENT_SCOPE)
        return()
    else()
        message(FATAL_ERROR "kind ${noun}: PARTNER ${partner}: Supplier or Client")
    endif()
    set(${table} T001_${partner} PARENT_SCOPE)
    set(${column} ${partner}_NO PARENT_SCOPE)
endfunction()

function(norlo_uses text alias out)
    if(alias AND text MATCHES "(^|[^A-Za-z0-9_@.])${alias}\\.")
        set(${out} TRUE PARENT_SCOPE)
    else()
        set(${out} FALSE PARENT_SCOPE)
    endif()
endfunction()

# The joins of the header's names that text uses, in one order.
function(norlo_header_joins noun text out)
    norlo_kind_partner(${noun} partner partner_table partner_column)
    set(joins "")
    norlo_uses("${text}" "${partner}" used)
    if(used)
        string(APPEND joins "LEFT JOIN ${partner_table} ${partner} ON ${partner}.${partner_column} = a.${partner_column}\n")
    endif()
    foreach(pair "st;Store" "p;PayType" "ac;Account")
        list(GET pair 0 alias)
        list(GET pair 1 table)
        norlo_uses("${text}" ${alias} used)
        if(used)
            string(APPEND joins "LEFT JOIN T001_${table} ${alias} ON ${alias}.${table}_ID = a.${table}_ID\n")
        endif()
    endforeach()
    # The kind's own joins of its header (a second store, a department), each where it is named.
    norlo_kind_get(${noun} JOINS own)
    foreach(join IN LISTS own)
        if(join MATCHES "^LEFT JOIN [A-Za-z0-9_]+ ([A-Za-z0-9_]+) ")
            norlo_uses("${text}" ${CMAKE_MATCH_1} used)
            if(used)
                string(APPEND joins "${join}\n")
            endif()
        else()
            message(FATAL_ERROR "kind ${noun}: JOINS ${join}: LEFT JOIN <table> <alias> ON ...")
        endif()
    endforeach()
    norlo_uses("${text}" g used)
    if(used)
        string(APPEND joins "LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No\n")
    endif()
    set(${out} "${joins}" PARENT_SCOPE)
endfunction()

set(norlo_joined_names "^(s|c|st|p|ac)\\.([A-Za-z0-9_]+)$")

# A column of a list: a joined name never null, the audit flag as its text.
function(norlo_list_column item out)
    if(item MATCHES "${norlo_joined_names}")
        set(name ${CMAKE_MATCH_2})
        if(name STREQUAL "Account_Name")
            set(name Account_NAME)
        endif()
        set(item "COALESCE(${item}, '') AS ${name}")
    elseif(item MATCHES "^a\\.([A-Za-z0-9_]+_CHECK)$")
        set(item "CASE WHEN ${item} = 1 THEN '已审' ELSE '未审' END AS ${CMAKE_MATCH_1}")
    endif()
    set(${out} "${item}" PARENT_SCOPE)
endfunction()

function(norlo_plain_column item out)
    if(item STREQUAL "ac.Account_Name")
        set(item "ac.Account_Name AS Account_NAME")
    endif()
    set(${out} "${item}" PARENT_SCOPE)
endfunction()

function(norlo_columns mode items out)
    set(columns "")
    foreach(item IN LISTS items)
        if(mode STREQUAL "list")
            norlo_list_column("${item}" item)
        else()
            norlo_plain_column("${item}" item)
        endif()
        list(APPEND columns "${item}")
    endforeach()
    list(JOIN columns ",\n       " text)
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The one way a search text narrows a list: the chosen field holds the text, Latin letters
# compared without case on both engines, wildcards taken as plain text.
function(norlo_search noun field text out)
    norlo_kind_get(${noun} SEARCH fields)
    list(LENGTH fields count)
    set(indexes "")
    set(case "")
    set(index 0)
    foreach(item IN LISTS fields)
        if(item MATCHES "${norlo_joined_names}")
            set(item "COALESCE(${item}, '')")
        endif()
        list(APPEND indexes "'${index}'")
        math(EXPR last "${count} - 1")
        if(count EQUAL 1)
            set(case "${item}")
        elseif(index EQUAL 0)
            set(case "CASE CAST(:${field} AS TEXT) WHEN '0' THEN ${item}")
        elseif(index EQUAL last)
            string(APPEND case " ELSE ${item} END")
        else()
            string(APPEND case " WHEN '${index}' THEN ${item}")
        endif()
        math(EXPR index "${index} + 1")
    endforeach()
    list(JOIN indexes ", " indexes)
    set(${out} "CAST(:${field} AS TEXT) NOT IN (${indexes}) OR CAST(:${text} AS TEXT) = ''
       OR ${case}
          {like} '%' || REPLACE(REPLACE(REPLACE(CAST(:${text} AS TEXT), '!', '!!'), '%', '!%'),
                                '_', '!_') || '%' ESCAPE '!'" PARENT_SCOPE)
endfunction()

function(norlo_write path text)
    file(CONFIGURE OUTPUT "${NORLO_KINDS_OUT}/${path}" CONTENT "${text}" @ONLY)
    set_property(GLOBAL APPEND PROPERTY NORLO_KIND_FILES_MADE ${path})
endfunction()

set(norlo_made_by "-- Made by the build from book/kinds/kinds.cmake, the table of document kinds.")

function(norlo_kind_procedures noun)
    get_property(prefix GLOBAL PROPERTY NORLO_KIND_${noun}_PROCEDURES)
    if(NOT prefix)
        return()
    endif()
    get_property(type GLOBAL PROPERTY NORLO_KIND_${noun}_TYPE)
    get_property(no_range GLOBAL PROPERTY NORLO_KIND_${noun}_NO_RANGE)
    get_property(lines GLOBAL PROPERTY NORLO_KIND_${noun}_LINES)
    norlo_kind_get(${noun} HEADER header)
    norlo_kind_default(${noun} NUMBER "a.@A_No" number)
    norlo_kind_default(${noun} DATE "a.@A_Date" date)
    norlo_kind_default(${noun} _ID "a.@A_ID" id)
    norlo_kind_get(${noun} LIST list)
    # The list and find procedures are named after the header table (ReceivingNoteA: its
    # P002_ReceivingNoteAList; a table without the A of a line pair: P006_AccountTurnList).
    string(REGEX REPLACE "^[^_]*_" "" a_stem "${header}")

    # The list.
    norlo_columns(list "${list}" columns)
    norlo_kind_get(${noun} SEARCH search_items)
    norlo_header_joins(${noun} "${list};${search_items}" joins)
    if(no_range)
        norlo_search(${noun} 1 2 search)
        set(where "${search}")
        set(arguments ":1 search-field index as text, :2 search text, trimmed")
        set(count 2)
    else()
        norlo_search(${noun} 3 4 search)
        set(where "${date} >= CAST(:1 AS {date}) AND ${date} <= CAST(:2 AS {date})
  AND (${search})")
        set(arguments ":1 start date, :2 end date, :3 search-field index as text, :4 search text, trimmed")
        set(count 4)
    endif()
    norlo_write(procedures/${prefix}_${a_stem}List.sql "${norlo_made_by}
-- The ${type} documents for their list window, in date and number order.
-- ${arguments}.
SELECT ${columns}
FROM ${header} a
${joins}WHERE ${where}
ORDER BY ${date}, ${number}
")
    set_property(GLOBAL APPEND PROPERTY NORLO_KIND_CALLS "${prefix}_${a_stem}List:${count}")

    # The header.
    set(names "a.*")
    norlo_kind_get(${noun} JOINS own_joins)
    set(own_aliases "")
    foreach(join IN LISTS own_joins)
        if(join MATCHES "^LEFT JOIN [A-Za-z0-9_]+ ([A-Za-z0-9_]+) ")
            list(APPEND own_aliases ${CMAKE_MATCH_1})
        endif()
    endforeach()
    foreach(item IN LISTS list)
        if(item MATCHES "${norlo_joined_names}")
            norlo_plain_column("${item}" item)
            string(APPEND names ", ${item}")
        else()
            # A name the kind's own joins bring (the transfer's two store names).
            foreach(alias IN LISTS own_aliases)
                norlo_uses("${item}" ${alias} used)
                if(used)
                    string(APPEND names ", ${item}")
                    break()
                endif()
            endforeach()
        endif()
    endforeach()
    norlo_header_joins(${noun} "${names}" joins)
    norlo_write(procedures/${prefix}_${a_stem}Find.sql "${norlo_made_by}
-- One ${type} document's header for its edit window. :1 the record id.
SELECT ${names}
FROM ${header} a
${joins}WHERE ${id} = CAST(:1 AS INTEGER)
")
    set_property(GLOBAL APPEND PROPERTY NORLO_KIND_CALLS "${prefix}_${a_stem}Find:1")
    if(NOT lines)
        return()
    endif()

    # The lines.
    norlo_kind_get(${noun} LINE_FIND line_items)
    norlo_kind_get(${noun} LINE_JOINS line_joins)
    norlo_columns(plain "${line_items}" columns)
    set(joins "")
    norlo_uses("${line_items}" g used)
    if(used)
        set(joins "LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No\n")
    endif()
    foreach(join IN LISTS line_joins)
        string(APPEND joins "${join}\n")
    endforeach()
    norlo_kind_get(${noun} LINES line_table)
    string(REGEX REPLACE "^[^_]*_" "" b_stem "${line_table}")
    norlo_write(procedures/${prefix}_${noun}BFind.sql "${norlo_made_by}
-- One ${type} document's lines for its edit window, in the order they were saved.
-- :1 the document number.
SELECT ${columns}
FROM ${line_table} b
${joins}WHERE b.${b_stem}_No = :1
ORDER BY b.${b_stem}_ID
")
    set_property(GLOBAL APPEND PROPERTY NORLO_KIND_CALLS "${prefix}_${noun}BFind:1")

    # The printed form.
    norlo_kind_get(${noun} PRINT print_items)
    norlo_columns(plain "${print_items}" columns)
    norlo_header_joins(${noun} "${print_items}" joins)
    norlo_write(procedures/${prefix}_${noun}BList.sql "${norlo_made_by}
-- The printed ${type} document: one row per line with its header. :1 the document number.
SELECT ${columns}
FROM ${header} a
JOIN ${line_table} b ON b.${b_stem}_No = ${number}
${joins}WHERE ${number} = :1
ORDER BY b.${b_stem}_ID
")
    set_property(GLOBAL APPEND PROPERTY NORLO_KIND_CALLS "${prefix}_${noun}BList:1")
endfunction()

function(norlo_signed sign expr out)
    if(sign STREQUAL "+")
        set(${out} "${expr}" PARENT_SCOPE)
    elseif(sign STREQUAL "-")
        if(expr MATCHES "^[A-Za-z0-9_.]+$")
            set(${out} "-${expr}" PARENT_SCOPE)
        else()
            set(${out} "-(${expr})" PARENT_SCOPE)
        endif()
    else()
        message(FATAL_ERROR "a sign is + or -, not ${sign}")
    endif()
endfunction()

function(norlo_number expr out)
    if(expr STREQUAL "0")
        set(expr "CAST(0 AS DOUBLE PRECISION)")
    endif()
    set(${out} "${expr}" PARENT_SCOPE)
endfunction()

# FROM of a kind's line branches: the header, its lines, and what else text names.
function(norlo_lines_from noun text partner_join out)
    norlo_kind_get(${noun} HEADER header)
    get_property(lines GLOBAL PROPERTY NORLO_KIND_${noun}_LINES)
    norlo_kind_default(${noun} NUMBER "a.@A_No" number)
    set(from "FROM ${header} a")
    norlo_kind_partner(${noun} partner partner_table partner_column)
    if(partner_join STREQUAL "inner")
        string(APPEND from "\nJOIN ${partner_table} ${partner} ON ${partner}.${partner_column} = a.${partner_column}")
    endif()
    if(lines)
        string(REGEX REPLACE "^[^_]*_" "" b_stem "${lines}")
        string(APPEND from "\nJOIN ${lines} b ON b.${b_stem}_No = ${number}")
    endif()
    if(partner_join STREQUAL "left")
        norlo_uses("${text}" "${partner}" used)
        if(used)
            string(APPEND from "\nLEFT JOIN ${partner_table} ${partner} ON ${partner}.${partner_column} = a.${partner_column}")
        endif()
    endif()
    norlo_uses("${text}" g used)
    if(used AND lines)
        string(APPEND from "\nLEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No")
    elseif(used)
        string(APPEND from "\nLEFT JOIN T001_Goods g ON g.Goods_No = a.Goods_No")
    endif()
    set(${out} "${from}" PARENT_SCOPE)
endfunction()

function(norlo_union out)
    list(JOIN ARGN "\nUNION ALL\n" text)
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# A partner's opening balance as the first movement of its balance view: on its date (none
# given: before any range), what it owed less what it was owed.
function(norlo_opening out alias partner date raises lowers)
    set(${out} "SELECT CAST('期初余额' AS TEXT) AS T_TYPE,
       COALESCE(o.${date}, CAST('1900-01-01' AS {date})) AS T_DATE,
       CAST('' AS TEXT) AS T_NO,
       ${alias}.${partner}_NO AS T_${partner}_No,
       ${alias}.${partner}_Name AS T_${partner}_Name,
       CAST(0 AS DOUBLE PRECISION) AS T_PPay,
       o.${raises} - o.${lowers} AS T_RPay,
       CAST(0 AS DOUBLE PRECISION) AS T_MPay
FROM T001_${partner}SF o
JOIN T001_${partner} ${alias} ON ${alias}.${partner}_NO = o.${partner}_NO" PARENT_SCOPE)
endfunction()

# How far each line of an order (table stem <prefix>_<order>A/B) has been carried out: what
# the later documents that copied it have taken so far (every one, audited or not, as the
# order-line pickers count), 0 where nothing has. A <delivered> line names the order line it
# takes, a <returned> line the <delivered> line it returns. What was taken and returned is
# summed per order line in one grouped pass each over the lines that name one: the lines of no
# order (0), most of a shop's, are never read, nor the returns of no <delivered> line (0), read
# from their source's index. The alert window reads the columns by position: their order stays
# as it is.
function(norlo_order_execution out view prefix order partner alias delivered returned)
    set(${out} "CREATE VIEW ${view} AS
SELECT a.${order}A_No AS T_NO,
       a.${order}A_Date AS T_DATE,
       a.${order}A_Delivery AS T_DATEe,
       a.${partner}_NO AS T_${partner}_No,
       ${alias}.${partner}_Name AS T_${partner}_Name,
       b.Goods_No AS T_Goods_No,
       g.Goods_Name AS T_Goods_Name,
       g.Goods_Spec AS T_Goods_Spec,
       g.Goods_Unit AS T_Goods_Unit,
       b.${order}B_Qty AS T_PO_QTY,
       b.${order}B_Amount AS T_PO_AMOUNT,
       COALESCE(d.Taken_Qty, 0) AS T_RN_QTY,
       COALESCE(d.Taken_Amount, 0) AS T_RN_AMOUNT,
       COALESCE(rt.Returned_Qty, 0) AS T_PR_QTY,
       COALESCE(rt.Returned_Amount, 0) AS T_PR_AMOUNT
FROM ${prefix}_${order}A a
JOIN ${prefix}_${order}B b ON b.${order}B_No = a.${order}A_No
LEFT JOIN (SELECT n.${order}B_ID, SUM(n.${delivered}B_Qty) AS Taken_Qty,
                  SUM(n.${delivered}B_Amount) AS Taken_Amount
           FROM ${prefix}_${delivered}B n
           WHERE n.${order}B_ID > 0
           GROUP BY n.${order}B_ID) d ON d.${order}B_ID = b.${order}B_ID
LEFT JOIN (SELECT n.${order}B_ID, SUM(r.${returned}B_Qty) AS Returned_Qty,
                  SUM(r.${returned}B_Amount) AS Returned_Amount
           FROM ${prefix}_${delivered}B n
           JOIN ${prefix}_${returned}B r ON r.${delivered}B_ID = n.${delivered}B_ID
           WHERE n.${order}B_ID > 0 AND r.${delivered}B_ID > 0
           GROUP BY n.${order}B_ID) rt ON rt.${order}B_ID = b.${order}B_ID
LEFT JOIN T001_${partner} ${alias} ON ${alias}.${partner}_NO = a.${partner}_NO
LEFT JOIN T001_Goods g ON g.Goods_No = b.Goods_No;\n\n" PARENT_SCOPE)
endfunction()

# The purchase and sales reports' views, those over the partners' goods lines from the same
# branches as V005_SupplierAllGoods and V005_ClientSCList (supplier_lines, client_lines, and
# profit_lines: a client's lines with the goods' unit cost; client_sums: a client's lines
# summed per document and goods), not over those views: a script may drop and make them again,
# which a view over them would stop. The views that sum every line of a range read the union
# of each kind's lines joined to its documents and supplier (supplier_days), which the server
# joins by hashing, and name the goods of each sum after; the lists read the lines a partner
# at a time (supplier_lines).
function(norlo_trade_report_views drops_out creates_out supplier_lines supplier_days
         client_lines profit_lines client_sums)
    set(goods "T_Goods_No, T_Goods_Name, T_Goods_Spec, T_Goods_Unit")
    set(named_goods "d.T_Goods_No, g.Goods_Name AS T_Goods_Name, g.Goods_Spec AS T_Goods_Spec,
       g.Goods_Unit AS T_Goods_Unit")
    set(drops "")
    foreach(view V005_Supplier_GoodsList V005_Client_GoodsList2 V005_GoodsAllList
            V005_SupplierSumGoods V005_GoodsAllSum V005_ClientSales V005_SGoods_AllList
            V005_SGoods_S0Sum)
        string(APPEND drops "DROP VIEW IF EXISTS ${view};\n")
    endforeach()
    set(${drops_out} "${drops}" PARENT_SCOPE)
    norlo_order_execution(purchase_orders V005_Supplier_GoodsList T002 PurchaseOrder Supplier s
        ReceivingNote PurchaseReturn)
    norlo_order_execution(sales_orders V005_Client_GoodsList2 T003 SalesOrder Client c SalesBill
        SalesReturn)
    set(${creates_out} "-- Purchase-order and sales-order execution, one row per order line.
${purchase_orders}${sales_orders}-- Purchase document lines of every kind.
CREATE VIEW V005_GoodsAllList AS
SELECT T_Type, T_NO, T_DATE, T_Supplier_No, T_Supplier_Name, ${goods}, T_QTY, T_DPrice, T_AMOUNT
FROM (${supplier_lines}) d;

-- Which goods each supplier delivered, and when.
CREATE VIEW V005_SupplierSumGoods AS
SELECT d.T_Supplier_No, d.T_Supplier_Name, ${named_goods}, d.T_DATE
FROM (SELECT DISTINCT T_Supplier_No, T_Supplier_Name, T_Goods_No, T_DATE
      FROM (${supplier_days}) u
      WHERE T_QTY > 0) d
LEFT JOIN T001_Goods g ON g.Goods_No = d.T_Goods_No;

-- Purchase quantities and amounts of each goods by day.
CREATE VIEW V005_GoodsAllSum AS
SELECT ${named_goods}, d.T_QTY_Sum, d.T_AMOUNT_Sum, d.T_DATE
FROM (SELECT T_Goods_No, SUM(T_QTY) AS T_QTY_Sum, SUM(T_AMOUNT) AS T_AMOUNT_Sum, T_DATE
      FROM (${supplier_days}) u
      GROUP BY T_Goods_No, T_DATE) d
LEFT JOIN T001_Goods g ON g.Goods_No = d.T_Goods_No;

-- A client's quantities and amounts of each goods by document.
CREATE VIEW V005_ClientSales AS
SELECT T_NO, T_DATE, T_Client_No, T_Client_Name, ${goods}, T_QTY_Sum, T_AMOUNT_Sum
FROM (${client_sums}) d;

-- Sales document lines by goods.
CREATE VIEW V005_SGoods_AllList AS
SELECT T_Type, T_NO, T_DATE, T_Client_No, T_Client_Name, ${goods}, T_QTY, T_DPrice, T_AMOUNT
FROM (${client_lines}) d;

-- Sales lines with the goods' unit cost, for the gross profit.
CREATE VIEW V005_SGoods_S0Sum AS
${profit_lines};

" PARENT_SCOPE)
endfunction()

# The pieces of a kind's goods lines in the partner's joined lines (norlo_partner_lines): its
# documents as a branch of the headers, its lines joined to the headers of its kind, and its
# figures; a kind without lines, or whose figures read its header, has the partner's lines
# made as a union of every kind's lines and headers instead.
function(norlo_partner_lines_kind noun partner qty price amount line_id)
    get_property(lines GLOBAL PROPERTY NORLO_KIND_${noun}_LINES)
    norlo_uses("${qty} ${price} ${amount} ${line_id}" a header_figures)
    if(NOT lines OR header_figures)
        set_property(GLOBAL PROPERTY NORLO_PARTNER_LINES_${partner}_UNION TRUE)
        return()
    endif()
    get_property(kinds GLOBAL PROPERTY NORLO_PARTNER_LINES_${partner}_KINDS)
    list(LENGTH kinds i)
    math(EXPR i "${i} + 1")
    set_property(GLOBAL APPEND PROPERTY NORLO_PARTNER_LINES_${partner}_KINDS ${noun})
    get_property(type GLOBAL PROPERTY NORLO_KIND_${noun}_TYPE)
    norlo_kind_get(${noun} HEADER header)
    norlo_kind_default(${noun} NUMBER "a.@A_No" number)
    norlo_kind_default(${noun} DATE "a.@A_Date" date)
    norlo_kind_partner(${noun} alias partner_table partner_column)
    string(REGEX REPLACE "^[^_]*_" "" b_stem "${lines}")
    set_property(GLOBAL APPEND PROPERTY NORLO_PARTNER_LINES_${partner}_HEADS
        "SELECT ${i} AS T_Kind, CAST('${type}' AS TEXT) AS T_Type, ${number} AS T_NO,
       ${date} AS T_DATE, a.${partner_column} AS T_Partner
FROM ${header} a")
    set_property(GLOBAL APPEND PROPERTY NORLO_PARTNER_LINES_${partner}_JOINS
        "LEFT JOIN ${lines} b${i} ON d.T_Kind = ${i} AND b${i}.${b_stem}_No = d.T_NO")
    foreach(part goods qty price amount line_id)
        if(part STREQUAL "goods")
            set(value "b.Goods_No")
        else()
            set(value "${${part}}")
        endif()
        string(REGEX REPLACE "(^|[^A-Za-z0-9_@])b\\." "\\1b${i}." value "${value}")
        set_property(GLOBAL APPEND_STRING PROPERTY NORLO_PARTNER_LINES_${partner}_${part}
            " WHEN ${i} THEN ${value}")
    endforeach()
endfunction()

# A partner's goods lines, one row per line of each kind that has the partner's DEALINGS: the
# kinds' documents as one union of their headers alone, the partner named, then each kind's
# lines joined to its own documents. A list of them by the partner's name, day and number is
# read a partner at a time in that order, by the partner's name and each kind's documents by
# partner, day and number, on both engines (a union of each kind's lines joined to its
# documents is one the server plans branch by branch and sorts whole: 0.7 s for a first
# screen of 250,000 lines). The figures keep the lines' types, the goods number its case
# blindness. union: the kinds' lines as branches, for a kind the joined form cannot take.
function(norlo_partner_lines out partner alias extra union)
    get_property(kinds GLOBAL PROPERTY NORLO_PARTNER_LINES_${partner}_KINDS)
    get_property(mixed GLOBAL PROPERTY NORLO_PARTNER_LINES_${partner}_UNION)
    if(NOT kinds OR mixed)
        norlo_union(text ${union})
        set(${out} "${text}" PARENT_SCOPE)
        return()
    endif()
    foreach(part HEADS JOINS goods qty price amount line_id)
        get_property(${part} GLOBAL PROPERTY NORLO_PARTNER_LINES_${partner}_${part})
    endforeach()
    norlo_union(heads ${HEADS})
    list(JOIN JOINS "\n" joins)
    if(extra)
        set(extra "\n       ${extra},")
    endif()
    set(${out} "SELECT d.T_Type,
       d.T_NO,
       d.T_DATE,
       ${alias}.${partner}_NO AS T_${partner}_No,
       ${alias}.${partner}_Name AS T_${partner}_Name,${extra}
       CASE d.T_Kind${goods} END {ci} AS T_Goods_No,
       g.Goods_Name AS T_Goods_Name,
       g.Goods_Spec AS T_Goods_Spec,
       g.Goods_Unit AS T_Goods_Unit,
       CAST(CASE d.T_Kind${qty} END AS DOUBLE PRECISION) AS T_QTY,
       CAST(CASE d.T_Kind${price} END AS DOUBLE PRECISION) AS T_DPrice,
       CAST(CASE d.T_Kind${amount} END AS DOUBLE PRECISION) AS T_AMOUNT
FROM (${heads}) d
JOIN T001_${partner} ${alias} ON ${alias}.${partner}_NO = d.T_Partner
${joins}
LEFT JOIN T001_Goods g ON g.Goods_No = CASE d.T_Kind${goods} END
WHERE CASE d.T_Kind${line_id} END IS NOT NULL" PARENT_SCOPE)
endfunction()

function(norlo_kind_views)
    get_property(kinds GLOBAL PROPERTY NORLO_KINDS)
    set(drops "DROP VIEW IF EXISTS V005_StockMovement;\nDROP VIEW IF EXISTS V005_SupplierAllGoods;
DROP VIEW IF EXISTS V005_ClientSCList;\nDROP VIEW IF EXISTS V005_AccountBalance;
DROP VIEW IF EXISTS V005_MoneyMovement;\nDROP VIEW IF EXISTS V005_AccountPayable;
DROP VIEW IF EXISTS V005_ReceiveSList;\n")
    set(creates "")
    set(movements "")
    set(dealings_Supplier "")
    set(dealings_Client "")
    set(supplier_days "")
    set(client_sums "")
    set(profit_lines "")
    set(profit_sums "")
    set(profit_cost_in "")
    set(profit_cost_out "")
    norlo_opening(balance_Supplier s Supplier SupplierSF_date SupplierSF_Moneyf SupplierSF_Moneys)
    norlo_opening(balance_Client c Client ClientSF_Date ClientSF_Moneys ClientSF_Moneyf)
    set(money "SELECT CAST('Account' AS TEXT) AS Money_Kind,
       CAST('' AS TEXT) AS Money_No,
       CAST('期初余额' AS TEXT) AS Money_Type,
       CAST('1900-01-01' AS {date}) AS Money_Date,
       ac.Account_ID AS Account_ID,
       ac.Account_Start AS Money_Amount
FROM T001_Account ac")
    foreach(noun IN LISTS kinds)
        get_property(type GLOBAL PROPERTY NORLO_KIND_${noun}_TYPE)
        get_property(partner_name GLOBAL PROPERTY NORLO_KIND_${noun}_PARTNER)
        norlo_kind_partner(${noun} partner partner_table partner_column)
        norlo_kind_default(${noun} NUMBER "a.@A_No" number)
        norlo_kind_default(${noun} DATE "a.@A_Date" date)
        norlo_kind_default(${noun} QTY "b.@B_Qty" qty)
        norlo_kind_default(${noun} PRICE "b.@B_DPrice" price)
        norlo_kind_default(${noun} AMOUNT "b.@B_Amount" amount)
        norlo_kind_default(${noun} _LINEID "b.@B_ID" line_id)

        # Stock: one branch per side, the store and the sign of each.
        norlo_kind_get(${noun} STOCK stock)
        if(stock)
            # A kind that sets the cost carries its own price and amount into the walk of the
            # stock's rule; every other movement is valued by the walk at the average the stock
            # holds where it stands among the saves (book/stock/stockrule.h).
            get_property(cost GLOBAL PROPERTY NORLO_KIND_${noun}_COST)
            get_property(own GLOBAL PROPERTY NORLO_KIND_${noun}_OWN_VALUE)
            set(own_value FALSE)
            if(cost OR own)
                set(own_value TRUE)
            endif()
            if(partner)
                set(partner_name_expr "COALESCE(${partner}.${partner_name}_Name, '')")
            else()
                set(partner_name_expr "''")
            endif()
            set(branches "")
            set(side 0)
            list(LENGTH stock count)
            while(side LESS count)
                math(EXPR at "${side} + 1")
                list(GET stock ${side} store)
                list(GET stock ${at} sign)
                math(EXPR side_no "${side} / 2")
                norlo_signed(${sign} "${qty}" signed_qty)
                norlo_signed(${sign} "${amount}" signed_amount)
                set(move_price "${price}")
                set(at_cost 0)
                if(NOT own_value)
                    # A first value only, at the goods' cost now: the walk that posts the
                    # movement gives it its value by the rule.
                    set(move_price "COALESCE(g.Goods_Cost, 0)")
                    set(signed_amount "CAST(ROUND(CAST(${signed_qty} * COALESCE(g.Goods_Cost, 0) AS NUMERIC), 2) AS DOUBLE PRECISION)")
                    set(at_cost 1)
                endif()
                set(select "SELECT '${noun}' AS Move_Kind,
       ${line_id} AS Move_LineID,
       ${side_no} AS Move_Side,
       ${number} AS Move_No,
       '${type}' AS Move_Type,
       ${date} AS Move_Date,
       ${store} AS Store_ID,
       b.Goods_No AS Goods_No,
       ${signed_qty} AS Move_Qty,
       ${move_price} AS Move_Price,
       ${signed_amount} AS Move_Amount,
       ${partner_name_expr} AS Move_Partner,
       ${at_cost} AS Move_AtCost")
                get_property(lines GLOBAL PROPERTY NORLO_KIND_${noun}_LINES)
                if(NOT lines)
                    string(REGEX REPLACE "(^|[^A-Za-z0-9_@])b\\." "\\1a." select "${select}")
                endif()
                norlo_lines_from(${noun} "${select}" left from)
                list(APPEND branches "${select}\n${from}")
                math(EXPR side "${side} + 2")
            endwhile()
            norlo_union(union ${branches})
            string(APPEND drops "DROP VIEW IF EXISTS V005_Move_${noun};\n")
            string(APPEND creates "-- ${type}: its stock movements.\nCREATE VIEW V005_Move_${noun} AS\n${union};\n\n")
            list(APPEND movements "SELECT * FROM V005_Move_${noun}")
        endif()

        # The partner's goods lines.
        get_property(dealings GLOBAL PROPERTY NORLO_KIND_${noun}_DEALINGS)
        if(dealings)
            norlo_signed(${dealings} "${qty}" signed_qty)
            norlo_signed(${dealings} "${amount}" signed_amount)
            # A figure the sign turned into an expression is cast back to the column's type:
            # where every branch's columns are of one type, the embedded engine merges the
            # branches each in the report's order (by the partner's and the documents'
            # indexes) and reads a first screen without sorting every line of the range.
            set(line_qty "${signed_qty}")
            set(line_amount "${signed_amount}")
            if(NOT dealings STREQUAL "+")
                set(line_qty "CAST(${signed_qty} AS DOUBLE PRECISION)")
                set(line_amount "CAST(${signed_amount} AS DOUBLE PRECISION)")
            endif()
            set(extra "")
            if(partner STREQUAL "c")
                set(extra "\n       c.Client_FullName AS T_Client_FullName,")
            endif()
            set(select "SELECT CAST('${type}' AS TEXT) AS T_Type,
       ${number} AS T_NO,
       ${date} AS T_DATE,
       ${partner}.${partner_name}_NO AS T_${partner_name}_No,
       ${partner}.${partner_name}_Name AS T_${partner_name}_Name,${extra}
       b.Goods_No AS T_Goods_No,
       g.Goods_Name AS T_Goods_Name,
       g.Goods_Spec AS T_Goods_Spec,
       g.Goods_Unit AS T_Goods_Unit,
       ${line_qty} AS T_QTY,
       ${price} AS T_DPrice,
       ${line_amount} AS T_AMOUNT")
            norlo_lines_from(${noun} "${select}" inner from)
            list(APPEND dealings_${partner_name} "${select}\n${from}")
            # The same lines without the goods named, for the views that sum or sort them per
            # goods and day and name the goods after: a million lines sorted with their goods'
            # names, and every line's goods looked up, took the embedded engine a second.
            if(partner STREQUAL "s")
                set(select "SELECT s.Supplier_NO AS T_Supplier_No,
       s.Supplier_Name AS T_Supplier_Name,
       b.Goods_No AS T_Goods_No,
       ${date} AS T_DATE,
       ${line_qty} AS T_QTY,
       ${line_amount} AS T_AMOUNT")
                norlo_lines_from(${noun} "${select}" inner from)
                list(APPEND supplier_days "${select}\n${from}")
            endif()
            norlo_partner_lines_kind(${noun} ${partner_name} "${signed_qty}" "${price}"
                "${signed_amount}" "${line_id}")
            # And summed per document and goods from the lines alone (their number and goods
            # index in order), before the document, client and goods are named: the client's
            # sales summary. A kind whose figures read its header sums the named lines.
            if(partner STREQUAL "c")
                get_property(lines GLOBAL PROPERTY NORLO_KIND_${noun}_LINES)
                norlo_uses("${signed_qty} ${signed_amount}" a header_figures)
                if(lines AND NOT header_figures)
                    string(REGEX REPLACE "^[^_]*_" "" b_stem "${lines}")
                    norlo_kind_get(${noun} HEADER header)
                    list(APPEND client_sums "SELECT CAST('${type}' AS TEXT) AS T_Type,
       ${number} AS T_NO,
       ${date} AS T_DATE,
       c.Client_NO AS T_Client_No,
       c.Client_Name AS T_Client_Name,
       s.Goods_No AS T_Goods_No,
       g.Goods_Name AS T_Goods_Name,
       g.Goods_Spec AS T_Goods_Spec,
       g.Goods_Unit AS T_Goods_Unit,
       s.T_QTY_Sum,
       s.T_AMOUNT_Sum
FROM (SELECT b.${b_stem}_No AS Sum_No, b.Goods_No, SUM(${signed_qty}) AS T_QTY_Sum,
             SUM(${signed_amount}) AS T_AMOUNT_Sum
      FROM ${lines} b
      GROUP BY b.${b_stem}_No, b.Goods_No) s
JOIN ${header} a ON ${number} = s.Sum_No
JOIN ${partner_table} c ON c.${partner_column} = a.${partner_column}
LEFT JOIN T001_Goods g ON g.Goods_No = s.Goods_No")
                else()
                    list(APPEND client_sums "SELECT T_Type, T_NO, T_DATE, T_Client_No,
       T_Client_Name, T_Goods_No, T_Goods_Name, T_Goods_Spec, T_Goods_Unit,
       SUM(T_QTY) AS T_QTY_Sum, SUM(T_AMOUNT) AS T_AMOUNT_Sum
FROM (${select}\n${from}) d
GROUP BY T_Type, T_NO, T_DATE, T_Client_No, T_Client_Name, T_Goods_No, T_Goods_Name,
         T_Goods_Spec, T_Goods_Unit")
                endif()
            endif()
            # The same lines of a client's sales for the gross profit, with the unit cost each
            # met, as the stock ledger valued its movement (the goods' cost where it has none):
            # without the client, whom the profit does not read.
            if(partner STREQUAL "c")
                set(unit_cost "g.Goods_Cost")
                if(stock)
                    set(unit_cost "COALESCE((SELECT l.Ledger_Price FROM T005_StockLedger l
                 WHERE l.Ledger_Kind = '${noun}' AND l.Ledger_LineID = ${line_id}
                   AND l.Ledger_Side = 0), g.Goods_Cost)")
                endif()
                set(select "SELECT ${date} AS T_DATE,
       b.Goods_No AS T_Goods_No,
       g.Goods_Name AS T_Goods_Name,
       g.Goods_Spec AS T_Goods_Spec,
       g.Goods_Unit AS T_Goods_Unit,
       ${unit_cost} AS T_Cost,
       ${signed_qty} AS T_QTY,
       ${signed_amount} AS T_AMOUNT")
                norlo_lines_from(${noun} "${select}" left from)
                list(APPEND profit_lines "${select}\n${from}")
                # And summed per goods over the lines of a range, the goods not yet named.
                set(select "SELECT b.Goods_No AS T_Goods_No,
       SUM(${signed_qty}) AS T_QTY,
       SUM(${signed_amount}) AS T_AMOUNT")
                norlo_lines_from(${noun} "${select}" left from)
                list(APPEND profit_sums "${select}\n${from}
WHERE ${date} >= :1 AND ${date} < :2
GROUP BY b.Goods_No")
                # What their movements took out of the stock, signed as the sales: the cost of
                # what was sold.
                if(stock)
                    list(GET stock 1 stock_sign)
                    if("${stock_sign}" STREQUAL "${dealings}")
                        list(APPEND profit_cost_in "'${noun}'")
                    else()
                        list(APPEND profit_cost_out "'${noun}'")
                    endif()
                endif()
            endif()
        endif()

        # What the partner owes or is owed.
        norlo_kind_get(${noun} BALANCE balance)
        if(balance)
            list(GET balance 0 ppay)
            list(GET balance 1 rpay)
            list(GET balance 2 mpay)
            norlo_number("${ppay}" ppay)
            norlo_number("${rpay}" rpay)
            norlo_number("${mpay}" mpay)
            norlo_kind_get(${noun} BALANCE_WHERE where)
            norlo_kind_get(${noun} HEADER header)
            set(select "SELECT CAST('${type}' AS TEXT), ${date}, ${number}, ${partner}.${partner_name}_NO,
       ${partner}.${partner_name}_Name, ${ppay}, ${rpay}, ${mpay}
FROM ${header} a
JOIN ${partner_table} ${partner} ON ${partner}.${partner_column} = a.${partner_column}")
            if(where)
                string(APPEND select "\nWHERE ${where}")
            endif()
            list(APPEND balance_${partner_name} "${select}")
        endif()

        # Money: one branch per account.
        norlo_kind_get(${noun} MONEY money_pairs)
        if(money_pairs)
            norlo_kind_get(${noun} MONEY_WHERE where)
            norlo_kind_get(${noun} HEADER header)
            list(LENGTH money_pairs count)
            set(at 0)
            while(at LESS count)
                math(EXPR next "${at} + 1")
                list(GET money_pairs ${at} account)
                list(GET money_pairs ${next} signed)
                set(select "SELECT CAST('${noun}' AS TEXT), ${number}, CAST('${type}' AS TEXT), ${date},
       ${account}, ${signed}
FROM ${header} a")
                if(where)
                    string(APPEND select "\nWHERE ${where}")
                endif()
                list(APPEND money "${select}")
                math(EXPR at "${at} + 2")
            endwhile()
        endif()
    endforeach()

    norlo_union(union ${movements})
    string(APPEND creates "-- Every stock movement: a row per line and store side.
CREATE VIEW V005_StockMovement AS\n${union};\n\n")

    if(NOT dealings_Supplier)
        set(dealings_Supplier "SELECT CAST(NULL AS TEXT) AS T_Type, CAST(NULL AS TEXT) AS T_NO,
       CAST(NULL AS {date}) AS T_DATE, s.Supplier_NO AS T_Supplier_No,
       s.Supplier_Name AS T_Supplier_Name, CAST(NULL AS TEXT) AS T_Goods_No,
       CAST(NULL AS TEXT) AS T_Goods_Name, CAST(NULL AS TEXT) AS T_Goods_Spec,
       CAST(NULL AS TEXT) AS T_Goods_Unit, CAST(NULL AS DOUBLE PRECISION) AS T_QTY,
       CAST(NULL AS DOUBLE PRECISION) AS T_DPrice, CAST(NULL AS DOUBLE PRECISION) AS T_AMOUNT
FROM T001_Supplier s
WHERE 1 = 0")
    endif()
    if(NOT supplier_days)
        set(supplier_days "SELECT s.Supplier_NO AS T_Supplier_No,
       s.Supplier_Name AS T_Supplier_Name, CAST(NULL AS TEXT) AS T_Goods_No,
       CAST(NULL AS {date}) AS T_DATE, CAST(NULL AS DOUBLE PRECISION) AS T_QTY,
       CAST(NULL AS DOUBLE PRECISION) AS T_AMOUNT
FROM T001_Supplier s
WHERE 1 = 0")
    endif()
    if(NOT dealings_Client)
        set(dealings_Client "SELECT CAST(NULL AS TEXT) AS T_Type, CAST(NULL AS TEXT) AS T_NO,
       CAST(NULL AS {date}) AS T_DATE, c.Client_NO AS T_Client_No,
       c.Client_Name AS T_Client_Name, c.Client_FullName AS T_Client_FullName,
       CAST(NULL AS TEXT) AS T_Goods_No, CAST(NULL AS TEXT) AS T_Goods_Name,
       CAST(NULL AS TEXT) AS T_Goods_Spec, CAST(NULL AS TEXT) AS T_Goods_Unit,
       CAST(NULL AS DOUBLE PRECISION) AS T_QTY, CAST(NULL AS DOUBLE PRECISION) AS T_DPrice,
       CAST(NULL AS DOUBLE PRECISION) AS T_AMOUNT
FROM T001_Client c
WHERE 1 = 0")
    endif()
    norlo_partner_lines(supplier_lines Supplier s "" "${dealings_Supplier}")
    norlo_partner_lines(client_lines Client c "c.Client_FullName AS T_Client_FullName"
        "${dealings_Client}")
    string(APPEND creates "-- One row per goods line of a supplier's documents.
CREATE VIEW V005_SupplierAllGoods AS\n${supplier_lines};\n\n")
    string(APPEND creates "-- One row per goods line of a client's documents.
CREATE VIEW V005_ClientSCList AS\n${client_lines};\n\n")
    if(NOT client_sums)
        norlo_union(client_union ${dealings_Client})
        set(client_sums "SELECT T_Type, T_NO, T_DATE, T_Client_No, T_Client_Name, T_Goods_No,
       T_Goods_Name, T_Goods_Spec, T_Goods_Unit, T_QTY AS T_QTY_Sum, T_AMOUNT AS T_AMOUNT_Sum
FROM (${client_union}) d")
    endif()
    norlo_union(client_sums ${client_sums})
    if(NOT profit_lines)
        set(profit_lines "SELECT CAST(NULL AS {date}) AS T_DATE, g.Goods_No AS T_Goods_No,
       g.Goods_Name AS T_Goods_Name, g.Goods_Spec AS T_Goods_Spec, g.Goods_Unit AS T_Goods_Unit,
       g.Goods_Cost AS T_Cost, CAST(NULL AS DOUBLE PRECISION) AS T_QTY,
       CAST(NULL AS DOUBLE PRECISION) AS T_AMOUNT
FROM T001_Goods g
WHERE 1 = 0")
    endif()
    norlo_union(profit_lines ${profit_lines})
    if(NOT profit_sums)
        set(profit_sums "SELECT CAST(NULL AS TEXT) AS T_Goods_No,
       CAST(NULL AS DOUBLE PRECISION) AS T_QTY, CAST(NULL AS DOUBLE PRECISION) AS T_AMOUNT
FROM T001_Goods g
WHERE 1 = 0")
    endif()
    norlo_union(profit_sums ${profit_sums})
    # The cost of what a goods k.T_Goods_No sold in the range: its movements of the kinds of
    # sale, in one pass over its movements of the range. The kinds are the program's own
    # words, compared as written: compared without case, the server folded the case of every
    # movement's kind.
    list(JOIN profit_cost_in ", " cost_in)
    list(JOIN profit_cost_out ", " cost_out)
    # The corrections the stock's rule made on the lines of the kinds that set the cost (what
    # was paid beyond what the stock could hold at its cost: a line's side 2) are cost of what
    # was sold too: taken out of the stock as the sales are.
    set(cost_kind "CAST(l.Ledger_Kind AS TEXT)")
    set(corrected "l.Ledger_Side = 2")
    if(cost_in AND cost_out)
        set(cost_sum "SUM(CASE WHEN ${cost_kind} IN (${cost_out}) OR ${corrected}
                                THEN -l.Ledger_Amount ELSE l.Ledger_Amount END)")
        set(cost_kinds "${cost_in}, ${cost_out}")
    elseif(cost_in)
        set(cost_sum "SUM(CASE WHEN ${corrected} THEN -l.Ledger_Amount
                                ELSE l.Ledger_Amount END)")
        set(cost_kinds "${cost_in}")
    else()
        set(cost_sum "-SUM(l.Ledger_Amount)")
        set(cost_kinds "${cost_out}")
    endif()
    if(cost_kinds)
        set(profit_cost "c.T_COST")
        # A goods whose only cost of the range is a correction is listed too, with nothing
        # sold: the costs are joined in full.
        set(profit_cost_join "
FULL JOIN (SELECT l.Goods_No AS Cost_Goods_No, ${cost_sum} AS T_COST
           FROM T005_StockLedger l
           WHERE l.Ledger_Date >= :1 AND l.Ledger_Date < :2
             AND (${cost_kind} IN (${cost_kinds}) OR ${corrected})
           GROUP BY l.Goods_No) c ON c.Cost_Goods_No = s.T_Goods_No")
        set(profit_goods "COALESCE(s.T_Goods_No, c.Cost_Goods_No)")
    else()
        set(profit_cost "CAST(NULL AS DOUBLE PRECISION)")
        set(profit_cost_join "")
        set(profit_goods "s.T_Goods_No")
    endif()
    norlo_write(procedures/P005_Goods_SOSUM.sql "${norlo_made_by}
-- The goods sales summary with its gross profit: what every goods sold within a range, each
-- kind of sale summed per goods in one grouped pass over its lines of the range (read from
-- their number index alone), and what the sales took out of the stock, at the cost each met:
-- the range's movements of the kinds of sale summed per goods in one pass over the ledger
-- (the server hashes them, in parallel; the embedded engine reads the ledger's goods index
-- alone, in the goods' order), before the goods are named, once each. Read a goods at a time,
-- the movements of a year cost the server a second over 20,000 goods (every index entry of a
-- goods compared without case); a day's now takes a tenth of a second per million movements.
-- T_COST_AMOUNT is that cost of what was sold, as the stock reports took it out, with the
-- corrections the stock's rule made on the purchases of the range (what was paid beyond what
-- the stock held at its cost; a goods with such a correction and no sale is listed too), and
-- T_Cost the unit cost it comes to (the goods' cost where the movements are not there to say,
-- or the quantity comes to none).
-- :1 the range's first day, :2 the day after its last.
SELECT ${profit_goods} AS T_Goods_No, g.Goods_Name AS T_Goods_Name,
       g.Goods_Spec AS T_Goods_Spec, g.Goods_Unit AS T_Goods_Unit,
       CASE WHEN ${profit_cost} IS NULL OR COALESCE(s.T_QTY, 0) = 0 THEN g.Goods_Cost
            ELSE ${profit_cost} / s.T_QTY END AS T_Cost,
       COALESCE(s.T_QTY, 0) AS T_QTY, COALESCE(s.T_AMOUNT, 0) AS T_AMOUNT,
       COALESCE(${profit_cost}, s.T_QTY * g.Goods_Cost) AS T_COST_AMOUNT
FROM (SELECT k.T_Goods_No, SUM(k.T_QTY) AS T_QTY, SUM(k.T_AMOUNT) AS T_AMOUNT
      FROM (${profit_sums}) k
      GROUP BY k.T_Goods_No) s${profit_cost_join}
LEFT JOIN T001_Goods g ON g.Goods_No = ${profit_goods}
")
    set_property(GLOBAL APPEND PROPERTY NORLO_KIND_CALLS "P005_Goods_SOSUM:2")
    norlo_union(supplier_days ${supplier_days})
    norlo_trade_report_views(trade_drops trade_creates "${supplier_lines}" "${supplier_days}"
        "${client_lines}" "${profit_lines}" "${client_sums}")
    string(APPEND creates "${trade_creates}")
    norlo_union(union ${balance_Supplier})
    string(APPEND creates "-- What the firm owes a supplier, one row per movement: T_RPay raises it, T_MPay and T_PPay
-- lower it; the opening balance on its date (none given: before any range).
CREATE VIEW V005_AccountPayable AS\n${union};\n\n")
    norlo_union(union ${balance_Client})
    string(APPEND creates "-- What a client owes the firm, one row per movement, as the payables.
CREATE VIEW V005_ReceiveSList AS\n${union};\n\n")
    norlo_union(union ${money})
    string(APPEND creates "-- Every movement of money: an account's opening amount, and each document's signed amount on
-- the account it names (in +, out -).
CREATE VIEW V005_MoneyMovement AS\n${union};\n
-- Each account's balance now.
CREATE VIEW V005_AccountBalance AS
SELECT ac.Account_ID, ac.Account_Name,
       (SELECT COALESCE(SUM(m.Money_Amount), 0) FROM V005_MoneyMovement m
        WHERE m.Account_ID = ac.Account_ID) AS Account_Balance
FROM T001_Account ac;\n")
    norlo_write(views/kinds.sql "${norlo_made_by}
-- The union views of the document kinds, made again whenever this text changes.
${trade_drops}${drops}
${creates}")
endfunction()

# The partners' balance procedures, alike but for the partner: the balances of every partner
# over a range (P005_AccPayCount, P005_ReceiveSL) and one partner's carried into it
# (P005_AccountPayableSum, P005_ReceiveSListSum), from the balance views.
function(norlo_partner_procedure template name P noun nouns VIEW WHO WHO_BEFORE balance)
    file(READ ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${template}.sql.in content)
    file(CONFIGURE OUTPUT "${NORLO_KINDS_OUT}/procedures/${name}.sql" CONTENT "${content}" @ONLY)
    set_property(GLOBAL APPEND PROPERTY NORLO_KIND_FILES_MADE procedures/${name}.sql)
    set_property(GLOBAL APPEND PROPERTY NORLO_KIND_CALLS "${name}:4")
endfunction()

function(norlo_partner_procedures)
    norlo_partner_procedure(partnercount P005_AccPayCount Supplier supplier suppliers
        V005_AccountPayable "What the firm owes each supplier" "" payable)
    norlo_partner_procedure(partnercount P005_ReceiveSL Client client clients V005_ReceiveSList
        "What each client owes the firm" "" receivable)
    norlo_partner_procedure(partnersum P005_AccountPayableSum Supplier supplier suppliers
        V005_AccountPayable "" "What the firm owed a supplier" payable)
    norlo_partner_procedure(partnersum P005_ReceiveSListSum Client client clients
        V005_ReceiveSList "" "What a client owed the firm" receivable)
endfunction()

# The partners' twin procedures, alike but for the partner, made from their templates with the
# variables of the calling scope (@P@ the partner, @p@ its alias ...): the list window's
# procedure, the goods lines of the partner's documents (from the dealings views) and the
# alert window's overdue documents (the documents and their settlements named by the table of
# kinds).
function(norlo_twin_procedure template name arguments)
    file(READ ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${template}.sql.in content)
    file(CONFIGURE OUTPUT "${NORLO_KINDS_OUT}/procedures/${name}.sql" CONTENT "${content}" @ONLY)
    set_property(GLOBAL APPEND PROPERTY NORLO_KIND_FILES_MADE procedures/${name}.sql)
    set_property(GLOBAL APPEND PROPERTY NORLO_KIND_CALLS "${name}:${arguments}")
endfunction()

# The overdue documents of a kind, settled by the lines of another kind.
function(norlo_overdue_procedure name document_kind settlement_kind)
    get_property(HEADER GLOBAL PROPERTY NORLO_KIND_${document_kind}_HEADER)
    get_property(SETTLEMENT_LINES GLOBAL PROPERTY NORLO_KIND_${settlement_kind}_LINES)
    if(NOT HEADER OR NOT SETTLEMENT_LINES)
        message(FATAL_ERROR "${name}: no kinds ${document_kind} and ${settlement_kind} with tables")
    endif()
    string(REGEX REPLACE "^T[0-9]+_" "" A "${HEADER}")
    norlo_twin_procedure(partneroverdue ${name} 0)
endfunction()

function(norlo_partner_twins)
    set(P Supplier)
    set(p s)
    set(noun supplier)
    set(nouns suppliers)
    norlo_twin_procedure(partnerlist P001_SupplierList 2)
    set(dealings purchasing)
    set(VIEW V005_SupplierAllGoods)
    norlo_twin_procedure(partnerlines P005_SupplierAllGoods 4)
    set(balance payable)
    set(document "receiving note")
    set(settling payment)
    set(settlements payments)
    set(DAYS PayDay)
    set(AMOUNT Amount)
    set(OWED T_Pay)
    set(SETTLED T_Payed)
    set(UNSETTLED T_UnPay)
    set(SETTLED_AMOUNT PaymentB_APay)
    set(SETTLED_NO ReceivingNoteB_No)
    norlo_overdue_procedure(P005_AccountPayable_Message ReceivingNote Payment)

    set(P Client)
    set(p c)
    set(noun client)
    set(nouns clients)
    norlo_twin_procedure(partnerlist P001_ClientList 2)
    set(dealings sales)
    set(VIEW V005_ClientSCList)
    norlo_twin_procedure(partnerlines P005_ClientSCList 4)
    set(balance receivable)
    set(document "sales bill")
    set(settling receipt)
    set(settlements receipts)
    set(DAYS Prompt)
    set(AMOUNT Total)
    set(OWED T_Receive)
    set(SETTLED T_Received)
    set(UNSETTLED T_UnReceive)
    set(SETTLED_AMOUNT SalesReceiveB_Gether)
    set(SETTLED_NO SalesBillB_No)
    norlo_overdue_procedure(P005_AccountReceivable_Message SalesBill SalesReceive)
endfunction()

# The order-line pickers' orders and lines, alike but for the order and the document that
# takes its lines (a receiving note a purchase order's, a sales bill a sales order's): what
# the takers took of each line is summed once over their lines that name a line of the
# orders shown.
function(norlo_order_picker O T N P partner orders taken takers PICKER DPRICE PRICE TOTAL)
    foreach(template orderheads orderlines)
        if(template STREQUAL "orderheads")
            set(name P020_${O}_Heads)
        else()
            set(name P020_${O}_Lines)
        endif()
        file(READ ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${template}.sql.in content)
        file(CONFIGURE OUTPUT "${NORLO_KINDS_OUT}/procedures/${name}.sql" CONTENT "${content}"
            @ONLY)
        set_property(GLOBAL APPEND PROPERTY NORLO_KIND_FILES_MADE procedures/${name}.sql)
        set_property(GLOBAL APPEND PROPERTY NORLO_KIND_CALLS "${name}:3")
    endforeach()
endfunction()

function(norlo_order_pickers)
    norlo_order_picker(PurchaseOrder T002 ReceivingNote Supplier supplier "purchase orders"
        received "receiving notes" "The order-line picker" dPrice OPrice Amount)
    norlo_order_picker(SalesOrder T003 SalesBill Client client "sales orders" billed
        "sales bills" "The sales-order line picker" DPrice Price Total)
endfunction()

# The C++ table: each kind's directions and the procedures the build checks.
function(norlo_kind_table)
    get_property(kinds GLOBAL PROPERTY NORLO_KINDS)
    set(rows "")
    foreach(noun IN LISTS kinds)
        get_property(type GLOBAL PROPERTY NORLO_KIND_${noun}_TYPE)
        get_property(header GLOBAL PROPERTY NORLO_KIND_${noun}_HEADER)
        get_property(stock GLOBAL PROPERTY NORLO_KIND_${noun}_STOCK)
        get_property(cost GLOBAL PROPERTY NORLO_KIND_${noun}_COST)
        get_property(own GLOBAL PROPERTY NORLO_KIND_${noun}_OWN_VALUE)
        get_property(dealings GLOBAL PROPERTY NORLO_KIND_${noun}_DEALINGS)
        get_property(balance GLOBAL PROPERTY NORLO_KIND_${noun}_BALANCE)
        get_property(money GLOBAL PROPERTY NORLO_KIND_${noun}_MONEY)
        get_property(partner GLOBAL PROPERTY NORLO_KIND_${noun}_PARTNER)
        set(signs "")
        set(at 1)
        list(LENGTH stock count)
        while(at LESS count)
            list(GET stock ${at} sign)
            list(APPEND signs "${sign}1")
            math(EXPR at "${at} + 2")
        endwhile()
        list(LENGTH signs side_count)
        if(side_count GREATER 2)
            message(FATAL_ERROR "kind ${noun}: a line moves goods in two stores at most")
        endif()
        list(JOIN signs ", " signs)
        set(cost_sign 0)
        if(cost AND signs)
            list(GET stock 1 sign)
            set(cost_sign "${sign}1")
        endif()
        set(dealings_sign 0)
        if(dealings)
            set(dealings_sign "${dealings}1")
        endif()
        set(has_balance false)
        if(balance)
            set(has_balance true)
        endif()
        set(has_money false)
        if(money)
            set(has_money true)
        endif()
        set(at_cost false)
        if(stock AND NOT cost AND NOT own)
            set(at_cost true)
        endif()
        string(APPEND rows "    {\"${noun}\", \"${type}\", \"${header}\", \"${partner}\", {${signs}}, ${side_count}, ${cost_sign}, ${dealings_sign}, ${has_balance}, ${has_money}, ${at_cost}},\n")
    endforeach()
    get_property(calls GLOBAL PROPERTY NORLO_KIND_CALLS)
    set(procedures "")
    foreach(call IN LISTS calls)
        string(REPLACE ":" ";" call "${call}")
        list(GET call 0 name)
        list(GET call 1 count)
        string(APPEND procedures "    {\"${name}\", ${count}},\n")
    endforeach()
    norlo_write(book/documentkinds_table.inc "// Made by the build from book/kinds/kinds.cmake.
// clang-format off
const KindRow Kinds[] = {
${rows}};
const ProcedureRow Procedures[] = {
${procedures}};
// clang-format on
")
endfunction()

set_property(GLOBAL PROPERTY NORLO_KIND_FILES_MADE "")
set_property(GLOBAL PROPERTY NORLO_KIND_CALLS "")
include(${NORLO_KINDS_TABLE})
get_property(norlo_kinds GLOBAL PROPERTY NORLO_KINDS)
foreach(noun IN LISTS norlo_kinds)
    norlo_kind_procedures(${noun})
endforeach()
norlo_kind_views()
norlo_partner_procedures()
norlo_partner_twins()
norlo_order_pickers()
norlo_kind_table()
get_property(NORLO_KIND_FILES GLOBAL PROPERTY NORLO_KIND_FILES_MADE)
