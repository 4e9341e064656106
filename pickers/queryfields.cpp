/*
 * Holds, for each listed report window, the fields a query condition may use: the caption the user
 * sees and the column name that goes into the SQL. queryFieldsFor finds a window's list by name
 * and converts it to Qt strings for the query builder. The column names are pasted into the
 * expression unchanged, so each has to be one that the window's own query understands.
 */
#include "pickers/queryfields.h"

#include <vector>

namespace pickers {
namespace {

// Both pointers refer to string literals, which live as long as the program, so nothing has to be
// freed.
struct Field
{
    const char *caption;
    const char *column;
};

// A vector, because the lists differ in length, from three fields to eight.
struct WindowFields
{
    const char *window;
    std::vector<Field> fields;
};

// Captions keep their inner blanks ("单    号" has four); the two finished-goods entry reports
// read a join, so their columns are qualified. T_GOODS_UINT is the transfer detail view's own
// spelling.
#define GOODS_FIELDS                                                                               \
    {"货品编号", "T_Goods_No"}, {"货品名称", "T_Goods_Name"}, {"货品规格", "T_Goods_Spec"},        \
    {                                                                                              \
        "货品单位", "T_Goods_Unit"                                                                 \
    }
// Like GOODS_FIELDS, this expands to four entries without a comma at the end, so it can stand at
// any place in a list and the comma is written where it is used. Both macros are undefined after
// the table.
#define ENTRY_GOODS_FIELDS                                                                         \
    {"货品编号", "T004_StoreEntryB.Goods_No"}, {"货品名称", "T001_Goods.Goods_Name"},              \
        {"货品规格", "T001_Goods.Goods_Spec"},                                                     \
    {                                                                                              \
        "货品单位", "T001_Goods.Goods_Unit"                                                        \
    }

// The order within a list is the order the builder shows and numbers: F005_ClientSC has the four
// goods fields as 1 to 4, then the client's number as 5 and name as 6. The same caption can stand
// for different columns, as 货品规格 does with T_Goods_Spec, T_GOODS_SPEC and T_Spec, so a new entry
// needs the column name of its own window rather than one copied from a neighbour. Each window
// name appears once, since the lookup stops at the first match.
const WindowFields Lists[] = {
    {"F005_AccountPayable",
     {{"单    号", "T_NO"},
      {"单据类型", "T_TYPE"},
      {"供应商编号", "T_Supplier_No"},
      {"供应商名称", "T_Supplier_Name"}}},
    {"F005_ClientSC", {GOODS_FIELDS, {"客户编号", "T_Client_No"}, {"客户名称", "T_Client_Name"}}},
    {"F005_ClientSCList", {{"客户名称", "T_Client_Name"}, {"单号", "T_NO"}, GOODS_FIELDS}},
    {"F005_GoodsAllList", {{"单号", "T_NO"}, {"供应商", "T_Supplier_Name"}, GOODS_FIELDS}},
    {"F005_GoodsAllSum", {GOODS_FIELDS}},
    {"F005_Goods_POSum", {GOODS_FIELDS}},
    {"F005_Goods_SOList",
     {GOODS_FIELDS,
      {"单据类型", "T_Type"},
      {"客户编号", "T_Client_No"},
      {"客户名称", "T_Client_Name"}}},
    {"F005_Goods_SOSUM", {GOODS_FIELDS}},
    {"F005_OrderSL", {GOODS_FIELDS}},
    {"F005_OrderSList", {{"客户名称", "T_Client_Name"}, {"单号", "T_NO"}, GOODS_FIELDS}},
    {"F005_ReceiveSList",
     {{"单号", "T_NO"},
      {"单据类型", "T_TYPE"},
      {"客户编号", "T_Client_No"},
      {"客户名称", "T_Client_Name"}}},
    {"F005_StoreCount",
     {{"货品编号", "T_GOODS_NO"},
      {"货品名称", "T_GOODS_NAME"},
      {"货品规格", "T_GOODS_SPEC"},
      {"货品单位", "T_Goods_Unit"}}},
    {"F005_StoreCountList",
     {{"单    号", "T_A_NO"},
      {"货品编号", "T_GOODS_NO"},
      {"货品名称", "T_GOODS_NAME"},
      {"货品规格", "T_GOODS_SPEC"},
      {"货品单位", "T_Goods_Unit"}}},
    {"F005_StoreEntryCL",
     {ENTRY_GOODS_FIELDS,
      {"部    门", "T001_Department.Department_Name"},
      {"经 办 人", "T004_StoreEntryA.StoreEntryA_Operator"},
      {"仓库名称", "T001_Store.Store_Name"}}},
    {"F005_StoreEntryCList",
     {ENTRY_GOODS_FIELDS,
      {"单    号", "T004_StoreEntryA.StoreEntryA_No"},
      {"部    门", "T001_Department.Department_Name"},
      {"经 办 人", "T004_StoreEntryA.StoreEntryA_Operator"},
      {"仓库名称", "T001_Store.Store_Name"}}},
    {"F005_StoreGoodsList",
     {{"货品编号", "T_Goods_No"},
      {"货品名称", "T_Goods_Name"},
      {"货品规格", "T_Spec"},
      {"货品单位", "T_Unit"},
      {"所属仓库", "T_Store_Name"},
      {"单据类型", "T_TYPE"},
      {"单    号", "T_NO"},
      {"往来单位", "T_SC_NAME"}}},
    {"F005_StoreGoodsSum",
     {{"货品编号", "T_Goods_No"},
      {"货品名称", "T_Goods_Name"},
      {"货品规格", "T_Spec"},
      {"货品单位", "T_Unit"},
      {"所属仓库", "T_Store_Name"}}},
    {"F005_StoreOE", {GOODS_FIELDS, {"所属仓库", "T_Store_Name"}}},
    {"F005_StoreOEList",
     {GOODS_FIELDS, {"所属仓库", "T_Store_Name"}, {"部    门", "T_DEPARTMENT"}}},
    {"F005_StoreRPC",
     {{"货品编号", "T_GOODS_NO"}, {"货品名称", "T_GOODS_NAME"}, {"货品规格", "T_GOODS_SPEC"}}},
    {"F005_StoreRPCList",
     {{"单    号", "T_NO"},
      {"仓库名称", "T_STORE_NAME"},
      {"货品编号", "T_GOODS_NO"},
      {"货品名称", "T_GOODS_NAME"},
      {"货品规格", "T_GOODS_SPEC"},
      {"货品单位", "T_GOODS_UNIT"}}},
    {"F005_StoreTS",
     {{"货品编号", "T_GOODS_NO"},
      {"货品名称", "T_GOODS_NAME"},
      {"货品规格", "T_GOODS_SPEC"},
      {"货品单位", "T_Goods_Unit"}}},
    {"F005_StoreTSList",
     {{"单    号", "T_A_NO"},
      {"货品编号", "T_GOODS_NO"},
      {"货品名称", "T_GOODS_NAME"},
      {"货品规格", "T_GOODS_SPEC"},
      {"货品单位", "T_GOODS_UINT"}}},
    {"F005_SupplierAllGoods",
     {{"单    号", "T_NO"}, {"供 应 商", "T_Supplier_Name"}, GOODS_FIELDS}},
    {"F005_SupplierSumGoods", {{"供 应 商", "T_Supplier_Name"}, GOODS_FIELDS}},
    {"F005_Supplier_GoodsList",
     {{"单    号", "T_NO"}, {"供 应 商", "T_Supplier_Name"}, GOODS_FIELDS}},
};

#undef GOODS_FIELDS
#undef ENTRY_GOODS_FIELDS

} // namespace

// The caller gets a list of its own, built anew at each call, so changing it does not touch the
// table.
QList<QueryField> queryFieldsFor(const QString &windowName)
{
    for (const WindowFields &list : Lists) {
        // Compares the whole name and its case, so F005_ClientSC does not pick up the list of
        // F005_ClientSCList.
        if (windowName == QLatin1String(list.window)) {
            QList<QueryField> fields;
            for (const Field &f : list.fields) {
                // The captions are Chinese and need decoding as UTF-8; the column names are plain
                // ASCII, for which Latin-1 is enough.
                fields.append({QString::fromUtf8(f.caption), QString::fromLatin1(f.column)});
            }
            return fields;
        }
    }
    // An unknown window is no error: the empty list leaves the builder without fields to choose.
    return {};
}

// Reads the same table as queryFieldsFor, so each name returned here has a list with at least one
// field there. The names come in table order.
QStringList queryFieldWindows()
{
    QStringList names;
    for (const WindowFields &list : Lists) {
        names.append(QLatin1String(list.window));
    }
    return names;
}

} // namespace pickers
