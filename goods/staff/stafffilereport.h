// The printed staff file: R001_EmployeeView.grf with the family, education and work-history
// lists in its sub-report slots R001_Family, R001_Education and R001_WorkHistory, each drawn
// from its own template. It shows what is stored for the staff id, never what an edit window
// holds unsaved.
#pragma once

#include "platform/report/report.h"

#include <QVariant>

#include <array>

class QWidget;

namespace staff {

class StaffFileReport
{
public:
    // `parent` is where a failed read is reported.
    StaffFileReport(const QVariant &staffId, QWidget *parent = nullptr);
    StaffFileReport(const StaffFileReport &) = delete;
    StaffFileReport &operator=(const StaffFileReport &) = delete;

    report::Report *report() { return &m_main; }
    report::Report *list(int index) { return &m_lists.at(size_t(index)); }

private:
    void fetch(report::Report *report, const QString &procedure);

    QVariant m_id;
    QWidget *m_parent;
    report::Report m_main;
    std::array<report::Report, 3> m_lists; // in the order of historyLists()
};

} // namespace staff
