// What the rows of the report windows share: the window part of a row, and the rows of the
// files that register none of their own.
#pragma once

#include "core/reports/reportwindow.h"

namespace reports {

inline frames::ListWindowConfig window(const char *name, const char *caption, const char *menuKey,
                                       const char *templateFile,
                                       QList<frames::SearchField> searchFields)
{
    frames::ListWindowConfig w;
    w.name = QString::fromUtf8(name);
    w.caption = QString::fromUtf8(caption);
    w.menuKey = QString::fromUtf8(menuKey);
    w.templateFile = QString::fromUtf8(templateFile);
    w.searchFields = std::move(searchFields);
    w.toolBar = frames::ToolBar::Ten;
    return w;
}

// The member sales and front-desk report windows.
QList<ReportWindowConfig> memberReports();

} // namespace reports
