// A dealings page of the partner edit windows (业 务 来 往, 财 务 相 关, 历 史 报 价): the rows its
// procedure gives for the page's date range and the partner's number, in a grid with a serial
// column, and their totals under it. The pages only read.
#pragma once

#include "goods/partners/partnerconfig.h"

#include <QWidget>

#include <functional>

class Grid;
class QDate;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QSqlQuery;

namespace partners {

class DealingsPage : public QWidget
{
    Q_OBJECT

public:
    // partnerNumber gives the number of the partner the window shows, read at every fill.
    DealingsPage(DealingsPageConfig config, std::function<QString()> partnerNumber,
                 QWidget *parent = nullptr);

    const DealingsPageConfig &config() const { return m_config; }
    void setRange(const QDate &start, const QDate &end);

    // Runs the page's procedure and shows its rows and totals (查 询, or the page selected).
    void fill();

    Grid *grid() const { return m_grid; }
    QString totalText(const QString &box) const;

private:
    void showRows(QSqlQuery &rows);

    DealingsPageConfig m_config;
    std::function<QString()> m_partnerNumber;
    QDateEdit *m_start = nullptr;
    QDateEdit *m_end = nullptr;
    QPushButton *m_find = nullptr;
    Grid *m_grid = nullptr;
    QList<QLineEdit *> m_totals; // in the config's order
};

} // namespace partners
