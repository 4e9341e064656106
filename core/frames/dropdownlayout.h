// The size of a drop-down panel where its window lays it out (the warehouse documents' header
// drop-downs), in twips: the panel, its list over one row of its two buttons, the list's rows
// (the caption row among them) and the widths of its shown columns, in their order; where it
// opens, under its box with a gap or upward, its lower edge on the box's top. A width of 0: the
// chooser's own size (as wide as its box, 220 pixels high, rows of 300 twips).
#pragma once

#include <QList>

namespace frames {

struct DropDownLayout
{
    int width = 0;
    int height = 0;
    int listHeight = 0;
    int buttonRowHeight = 0;
    int rowHeight = 0;
    QList<int> columnWidths{};
    int gapBelowBox = 0;
    bool opensUpward = false;

    bool isSet() const { return width > 0; }
};

} // namespace frames
