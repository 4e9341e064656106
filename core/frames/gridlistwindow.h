// The catalog list window with a grid of its own (FG) in place of the report viewer, as the
// member, partner and staff lists have it: the list procedure's rows fill the grid column by
// column of the config's list columns, read on demand as the viewer reads them (ListFeed),
// every row 368 twips high, striped and fitted to the first rows; the report object stays for
// preview, print and export. A double-click on a row
// opens it for a change, where the edit right allows.
#pragma once

#include "core/frames/listwindow.h"

class Grid;

namespace frames {

class ListFeed;

class CatalogGridListWindow : public CatalogListWindow
{
    Q_OBJECT

public:
    explicit CatalogGridListWindow(ListWindowConfig config, QWidget *parent = nullptr);

    // The grid filled again from the list procedure with the current search (FG_Refresh).
    void refreshList() override;

    Grid *grid() const { return m_grid; }

protected:
    QWidget *createBody() override;
    // The search text list offers every value of the chosen field's column over the whole
    // table, in ascending order.
    void searchFieldChosen(int index) override;
    // A double-click on a data row, which is then the current one. Default: the row opened
    // for a change, where the edit right allows.
    virtual void openCurrentRow();
    // Reads the rows of the list still to be read, for what needs every one of them.
    void readAllRows();
    // Empties the list without reading the rows still to be read, before a statement that
    // would otherwise let it read them all: the list is fetched again after it.
    void dropRows();

private:
    void onCurrentCell(int row);
    void onDoubleClick(int row);
    int idOfRow(int row) const;

    Grid *m_grid = nullptr;
    ListFeed *m_feed = nullptr;
    int m_idCol = -1;
};

} // namespace frames
