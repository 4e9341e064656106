// The history page (拆分/组合查询) of the goods split window: every split and assembly record,
// and the deletion of a split or an assembly with its two warehouse documents.
#pragma once

#include <QWidget>

class Grid;

class SplitHistoryPage : public QWidget
{
    Q_OBJECT
public:
    // Messages belong to window.
    explicit SplitHistoryPage(QWidget *window);

    // ShowSplitComposeHistory: the selection cleared, the records listed afresh.
    void showHistory();
    // 删  行: the selected line's split or assembly deleted, records and documents.
    void deleteSelected();

    qint64 selectedId() const { return m_selectedId; }
    QString selectedNumber() const { return m_selectedNo; }

signals:
    void cancelled();

private:
    void select(int row);

    QWidget *m_window;
    Grid *m_list = nullptr;
    qint64 m_selectedId = 0;
    QString m_selectedNo;
    QString m_selectedType;
};
