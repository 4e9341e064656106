// The goods-type picker F020_GoodsType_List as the windows of every subsystem call it (the goods
// edit and list windows, opening stock, the goods picker): a modal dialog over the caller with
// the goods-type tree, in which a double-click picks a type and 新增 adds a top-level type on
// the spot. The pickers subsystem registers the dialog in the window registry under its name;
// the dialog offers what was picked as its properties F_GoodsType_ID and T_GoodsType_Name.
#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace windows {

inline constexpr const char *GoodsTypePickerName = "F020_GoodsType_List";

struct GoodsTypeChoice
{
    QString code; // the tree code; empty for the root
    QString name; // the node's caption: the type's name trimmed, "商品类型" for the root
};

// Opens the picker modally over the caller; the type picked, or nothing when it was closed
// otherwise (or no subsystem has registered it).
std::optional<GoodsTypeChoice> pickGoodsType(QWidget *caller = nullptr);

} // namespace windows
