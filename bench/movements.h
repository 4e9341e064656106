// The ten-column list of goods movements that the report benches show, print and export: every
// field type, a date range over the title, and (grouped) a group of rows per goods with sums.
#pragma once

#include "platform/report/report.h"

#include <QColor>
#include <QDate>

namespace movements {

inline report::ReportTemplate listTemplate(bool grouped)
{
    using report::FieldType;
    report::ReportTemplate t = report::ReportTemplate::fromColumns(
        {{"T_ID", "编号", 50, FieldType::Integer},
         {"T_Goods_No", "货品编号", 80},
         {"T_Goods_Name", "货品名称", 120},
         {"T_Spec", "规格", 60},
         {"T_Date", "日期", 80, FieldType::DateTime, "yyyy-MM-dd"},
         {"T_NO", "单号", 120},
         {"T_Qty", "数量", 50, FieldType::Float, "0", true},
         {"T_Price", "单价", 60, FieldType::Float, "0.00"},
         {"T_AMOUNT", "金额", 80, FieldType::Float, "###0.00", true},
         {"T_CHECK", "审核", 40}},
        QStringLiteral("货品进出明细"));
    t.addDateRange();
    if (grouped) {
        t.addGroup(QStringLiteral("T_Goods_No"), QStringLiteral("货品"));
    }
    return t;
}

// What a list window does besides fetching: the date range set before each record is posted,
// the audited cell painted red.
inline void handleAsAWindow(report::Report &r)
{
    QObject::connect(&r, &report::Report::BeforePostRecord, &r, [&r] {
        r.setFieldDate(QStringLiteral("FristDate"), QDate(2024, 3, 1));
        r.setFieldDate(QStringLiteral("LastDate"), QDate(2024, 3, 31));
    });
    QObject::connect(&r, &report::Report::SectionFormat, &r, [&r](report::FormattedSection *s) {
        if (s->isDetail()) {
            const bool red = r.state() == 1 && r.fieldAsText(QStringLiteral("T_CHECK")) == u"已审";
            s->setTextColor(QStringLiteral("T_CHECK"), red ? QColor(Qt::red) : QColor(Qt::black));
        }
    });
}

} // namespace movements
