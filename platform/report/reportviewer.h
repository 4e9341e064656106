// The report viewer the list and report windows show (named GR on them): the report's columns,
// group rows and total on screen, formatted row by row as they come into view, so a report of
// a million rows shows at once: its first screen from the first records read, the others
// added at the end as the report reads them (Report::readOn).
#pragma once

#include <QPointer>
#include <QWidget>

class QTableView;

namespace report {

class Report;
class ReportTableModel;

class ReportViewer : public QWidget
{
    Q_OBJECT

public:
    explicit ReportViewer(QWidget *parent = nullptr);
    ~ReportViewer() override;

    void setReport(Report *report);
    Report *report() const;
    // The field that names a record across runs (a list's id column). A run that is not for
    // the screen (a preview, print or export fetches afresh) keeps the current record by its
    // value, or leaves no record current when it is gone; without a key field the row keeps
    // its place.
    void setKeyField(const QString &name) { m_keyField = name; }

    // Runs the report for the screen (its FetchRecord follows) and makes the first row
    // current; refresh does the same again, after a search, save, delete or audit.
    void start();
    void refresh() { start(); }

    // The record of the current row (the report's current record), -1 when there is none.
    int currentRecord() const;
    // The row shown for a record, and the other way round (-1 when none).
    int rowOfRecord(int record) const;
    int recordOfRow(int row) const;
    void setCurrentRow(int row);
    QTableView *view() const { return m_view; }

signals:
    // The report's current record is already the one named when these are raised; -1: no
    // record is current any more (the rows came back empty, the kept record is gone).
    void currentRecordChanged(int record);
    void recordDoubleClicked(int record);
    // Enter (or Return) on a row: the keyboard's way of choosing the record a double-click
    // chooses.
    void recordEntered(int record);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void aboutToReset();
    void reset();
    void appended(int first, int count);
    void rowChanged(int row);
    void applyLayout();
    void applySpans(int from, int to);
    int recordOfKey(const QVariant &key) const;

    QPointer<Report> m_report;
    QTableView *m_view;
    ReportTableModel *m_model;
    int m_keptRow = -1;
    QString m_keyField;
    QVariant m_keptKey; // the key of the current record before a run
    bool m_hadRecord = false;
    int m_lastRecord = -1;
    bool m_silent = false;
    QByteArray m_appliedColumns; // the column layout last given to the view
};

} // namespace report
