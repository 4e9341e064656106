// The grid of the windows: line grids, picker grids and list grids. Rows are numbered as the
// windows number them: row 0 is the caption row (shown as the column header), data rows are
// 1 .. rows() - 1, columns 0 .. cols() - 1. Every cell holds text.
#pragma once

#include "platform/grid/gridcells.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTableView>

class GridModel;
class GridDelegate;
class QSqlQuery;

class Grid : public QTableView
{
    Q_OBJECT
public:
    // What edits a column's cells (gridcells.h).
    using Editor = GridEditor;

    explicit Grid(QWidget *parent = nullptr);
    ~Grid() override;

    // Shape. rows() counts the caption row; setRows(1) empties the grid to its caption row.
    int rows() const;
    void setRows(int rows);
    int cols() const;
    void setCols(int cols);

    // Cell texts; row 0 is the caption row. Cells outside the grid read empty and are not written.
    QString textMatrix(int row, int col) const;
    void setTextMatrix(int row, int col, const QString &text);
    // The number the cell's text begins with, blanks ignored, 0 when none.
    double valueMatrix(int row, int col) const;

    // Bulk fills: setData replaces every data row, appendRows adds after the last. Missing
    // cells are empty, cells beyond cols() are dropped.
    void setData(const QList<QStringList> &rows);
    void appendRows(const QList<QStringList> &rows);
    // Adds one data row and returns its number.
    int addRow(const QStringList &cells = {});
    // Deletes data row `row`; the rows below move up one place.
    void removeRow(int row);
    // Empties every data cell; rows, captions and settings stay.
    void clear();
    // The query's rows, one data row each, with as many columns as it has; captions are the
    // column names unless given.
    void loadFromQuery(QSqlQuery &query, const QStringList &captions = {});
    // A value of a row set as a cell shows it (loadFromQuery's texts).
    static QString cellText(const QVariant &value);

    // The data rows are the source's (not owned; null: the grid's own rows again, none yet),
    // read-only: setTextMatrix leaves them as they are, and a bulk fill or setRows puts the
    // grid's own rows in their place. The source tells when its rows are replaced
    // (rowSourceAboutToReset, then rowSourceReset) and when more come at the end.
    void setRowSource(GridRowSource *source);
    GridRowSource *rowSource() const;
    void rowSourceAboutToReset();
    void rowSourceReset();
    void rowSourceGrew();

    // The current cell. With no current data cell row() is 0.
    int row() const;
    int col() const;
    void setCurrentCell(int row, int col);
    QModelIndex cellIndex(int row, int col) const;

    // Colours of data cells: explicit cell colours win over row colours, which win over the
    // stripes. An invalid colour removes the setting.
    void setCellBackground(int row, int col, const QColor &color);
    void setRowBackground(int row, const QColor &color);
    void setCellForeground(int row, int col, const QColor &color);
    void setColForeground(int col, const QColor &color);
    void clearBackgrounds();
    // Even data rows take the stripe colour, odd ones white.
    void setStriped(bool striped);

    // Heights and widths in twips; row 0 is the caption row.
    void setRowHeightTwips(int row, int twips);
    int rowHeightTwips(int row) const;
    // The height of every data row, present and future.
    void setDefaultRowHeightTwips(int twips);
    void setColWidthTwips(int col, int twips);
    int colWidthTwips(int col) const;
    void setColHidden(int col, bool hidden);
    bool isColHidden(int col) const;
    // No alignment (the default) is general: numbers to the right, text to the left.
    void setColAlignment(int col, Qt::Alignment alignment);
    // A display pattern ("###0.00", "0.00") for cells whose text is a number.
    void setColFormat(int col, const QString &pattern);
    // Each visible column from first to last (-1: the last) as wide as its widest text, but
    // never narrower than its least width. Over a row source only the first rows count (the
    // first screen and some more), so a list of a million rows sizes as fast as a short one.
    void autoSizeCols(int first = 0, int last = -1);
    void setColMinWidthTwips(int col, int twips);

    // Editing. Columns are not editable until told.
    void setEditable(bool editable);
    void setColEditable(int col, bool editable);
    bool isColEditable(int col) const;
    void setColEditor(int col, Editor editor, const QStringList &items = {});
    Editor colEditor(int col) const;
    // Opens the current cell's editor (beforeEdit may refuse); true when it opened.
    bool startEditing();
    bool isEditing() const;
    // Commits and closes an open editor.
    void commitEditing();
    // When on (the default), Enter that commits an edit moves on to the line's next editable
    // column and opens it; windows with their own Enter walk turn it off.
    void setEnterMovesRight(bool on);

signals:
    void cellClicked(int row, int col);
    void cellDoubleClicked(int row, int col);
    // Keys pressed and released in the grid itself (not in an open editor).
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    void keyUp(int key, Qt::KeyboardModifiers modifiers);
    // A cell's editor is about to open; setting *cancel refuses the edit.
    void beforeEdit(int row, int col, bool *cancel);
    // An edit was committed (Enter, or the cursor leaving the cell).
    void afterEdit(int row, int col);
    // A key typed into an open editor; setting *discard drops it.
    void editKeyPress(int row, int col, int key, const QString &text, bool *discard);
    void cellButtonClicked(int row, int col);
    void currentCellChanged(int row, int col);

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyboardSearch(const QString &search) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    friend class GridDelegate;
    bool isDataCell(int row, int col) const;
    void moveRightAndEdit();
    void editorOpened(QWidget *editor, const QModelIndex &index);
    void cellButtonPressed(QWidget *editor);
    void toggleTick(const QModelIndex &index);

    GridModel *m_model;
    GridDelegate *m_delegate;
    QPointer<QWidget> m_editor;
    QPersistentModelIndex m_editIndex;
    int m_headerCol = 0;
    bool m_enterMovesRight = true;
    bool m_committed = false;
    bool m_enterCommitted = false;
    QList<int> m_minColWidths; // pixels, by column
};

// Paints the grid as every data grid of the system: caption row 368 twips high, data rows 300,
// even data rows 0xFDF4EE and odd rows white; the current cell goes to the last row's last
// column. A grid with only its caption row gets the caption height alone.
void stripeGridRows(Grid *grid);
