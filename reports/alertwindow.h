// F005_Message, 预警提示: the alert window. Five pages, each a grid that shows its source's rows
// by column position under fixed headers: stock outside its limits, purchase and sales order
// lines due, overdue payables and receivables. It opens their reads once, when it opens, and
// reads each as a list does, its first screen at once and the rest as it is scrolled to; its
// check box writes the alert switch Mess of system.ini.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QTabWidget;
class Grid;

namespace frames {
class ListFeed;
}

namespace reports {

class AlertWindow : public QWidget
{
    Q_OBJECT

public:
    explicit AlertWindow(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {900, 460}; }

    // The five pages filled from their sources, each read on demand as a list is (its first
    // screen now, the rest as it is scrolled to); each on its own, so one that fails shows why
    // in its page and leaves the others.
    void showRows();

    Grid *grid(int page) const;
    // Empty while the page's source was read.
    QString pageFailure(int page) const;

private:
    void writeSwitch(bool ticked);

    QTabWidget *m_tabs = nullptr;
    QList<Grid *> m_grids;
    QList<frames::ListFeed *> m_feeds;
    QList<QLabel *> m_failures;
    QCheckBox *m_off = nullptr;
};

void registerAlertWindow();

} // namespace reports
