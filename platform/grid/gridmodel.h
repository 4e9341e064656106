// The cells behind a Grid: the data rows' texts in one contiguous row-major vector, the caption
// row apart, per-column presentation, and colours served through the roles (explicit cell
// colour, then row colour, then the stripes), so that nothing ever paints cell by cell.
// Model row m is grid row m + 1: the caption row is the horizontal header.
#pragma once

#include "platform/grid/gridcells.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QStringList>

class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString caption;
        QString format;
        Qt::Alignment alignment; // none: general (numbers right, text left)
        QColor foreground;
        bool editable = false;
        GridEditor editor = GridEditor::Text;
        QStringList items;
    };

    explicit GridModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

    QString text(int row, int col) const
    {
        return m_source ? m_source->text(row, col) : m_cells.at(qsizetype(row) * m_cols + col);
    }
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // See Grid::setRowSource.
    void setSource(GridRowSource *source);
    GridRowSource *source() const { return m_source; }
    void sourceAboutToReset();
    void sourceReset();
    void sourceGrew();
    void setText(int row, int col, const QString &text);
    void resize(int rows, int cols);
    void setRowTexts(const QList<QStringList> &rows, bool append);
    void clearTexts();

    const Column &column(int col) const { return m_columns.at(col); }
    // Changes a column's settings and repaints it.
    template <typename Change> void changeColumn(int col, Change change)
    {
        change(m_columns[col]);
        columnChanged(col);
    }
    void setAllEditable(bool editable);

    void setCellColor(int role, int row, int col, const QColor &color);
    void setRowBackground(int row, const QColor &color);
    void clearBackgrounds();
    void setStriped(bool striped);
    bool isStriped() const { return m_striped; }

private:
    void columnChanged(int col);
    QString displayText(const QString &text, const Column &column) const;

    void dropSource();

    int m_rows = 0;
    int m_cols = 0;
    GridRowSource *m_source = nullptr;
    bool m_sourceResetting = false;
    QList<QString> m_cells;
    QList<Column> m_columns;
    bool m_newColumnsEditable = false;
    bool m_striped = false;
    QHash<quint64, QColor> m_cellBackground;
    QHash<quint64, QColor> m_cellForeground;
    QHash<int, QColor> m_rowBackground;
};
