// A stock-movement style report shared by the report tests: hand-written template text (so the
// file format itself is exercised), and rows for its fetch.
#pragma once

#include "platform/report/report.h"

#include <QByteArray>
#include <QDate>
#include <QProcess>
#include <QStringList>

namespace reportfixture {

// Three goods of 40 movements each: goods g moves qty i (1..40), amount i * (g + 2.5), the
// even rows audited. Group sums of the amount: 2050.00, 2870.00, 3690.00; total 8610.00.
inline constexpr int GoodsCount = 3;
// The sums follow from 1 + 2 + ... + 40 = 820: 820 * 2.5 = 2050, 820 * 3.5 = 2870 and 820 * 4.5 =
// 3690. Changing this number or GoodsCount changes the totals that a report over the default rows
// shows.
inline constexpr int RowsPerGoods = 40;

// The raw literal ends at the first closing parenthesis followed by a quote, so no text inside the
// JSON may end in a closing parenthesis. Of the eleven fields declared, fill() sets seven; the two
// dates of the range, the company name and its phone are left to the caller, as is the parameter
// T_Qty_sumb, which starts at 0.
inline QByteArray templateJson()
{
    return R"({
  "format": "norlo-report",
  "version": 1,
  "title": "货品进出明细",
  "page": {"paper": "A4", "margins": [15, 15, 15, 15]},
  "fields": [
    {"name": "T_Goods_No", "type": 1}, {"name": "T_Goods_Name", "type": 1},
    {"name": "T_Date", "type": 6}, {"name": "T_Qty", "type": 3}, {"name": "T_AMOUNT", "type": 3},
    {"name": "T_NO", "type": 1}, {"name": "X_CHECK", "type": 1},
    {"name": "FristDate", "type": 6}, {"name": "LastDate", "type": 6},
    {"name": "TxtCompanyCN", "type": 1}, {"name": "TxtCompanyTel", "type": 1}
  ],
  "parameters": [{"name": "T_Qty_sumb", "type": 3, "value": 0}],
  "reportHeader": {"height": 96, "boxes": [
    {"name": "TxtCompanyCN", "kind": "field", "source": "TxtCompanyCN", "rect": [0, 0, 680, 28],
     "align": "center", "font": {"size": 14, "bold": true}},
    {"name": "Phone", "kind": "text", "text": "电话：[#TxtCompanyTel#]", "rect": [0, 28, 680, 20],
     "align": "center"},
    {"name": "Title", "kind": "text", "text": "货品进出明细", "rect": [0, 48, 680, 26],
     "align": "center", "font": {"size": 16, "bold": true}},
    {"name": "DateRange", "kind": "text",
     "text": "日期：[#FristDate:yyyy-MM-dd#] 至 [#LastDate:yyyy-MM-dd#]", "rect": [0, 74, 680, 20]}
  ]},
  "pageHeader": {"height": 0, "boxes": []},
  "pageFooter": {"height": 24, "boxes": [
    {"name": "PageNumber", "kind": "text", "text": "第 [#PageNumber#] 页 共 [#PageCount#] 页",
     "rect": [0, 2, 680, 20], "align": "right"}
  ]},
  "reportFooter": {"height": 30, "boxes": [
    {"name": "AmountTotal", "kind": "summary", "source": "T_AMOUNT", "function": "sum",
     "format": "合计金额 #,##0.00", "rect": [0, 4, 680, 22], "align": "right"}
  ]},
  "grid": {
    "titles": {"height": 26, "font": {"bold": true}, "backColor": "#EEF4FD"},
    "rowHeight": 22,
    "columns": [
      {"field": "T_Goods_No", "caption": "货品编号", "width": 80},
      {"field": "T_Goods_Name", "caption": "货品名称", "width": 120},
      {"field": "T_Date", "caption": "日期", "width": 90, "align": "center", "format": "yyyy-MM-dd"},
      {"field": "T_NO", "caption": "单号", "width": 130},
      {"field": "T_Qty", "caption": "数量", "width": 70, "align": "right", "format": "0"},
      {"field": "T_AMOUNT", "caption": "金额", "width": 90, "align": "right", "format": "###0.00"},
      {"name": "X_CHECK", "field": "X_CHECK", "caption": "审核", "width": 60, "align": "center"}
    ],
    "groups": [{"name": "Goods", "by": "T_Goods_No",
      "header": {"height": 22, "font": {"bold": true}, "cells": [
        {"column": "T_Goods_No", "span": 0, "text": "货品：[#T_Goods_No#] 期初：[#T_Qty_sumb:0.00#]"}
      ]},
      "footer": {"height": 22, "font": {"bold": true}, "cells": [
        {"column": "T_Goods_No", "text": "小计"},
        {"column": "T_Qty", "kind": "summary", "source": "T_Qty", "function": "sum"},
        {"column": "T_AMOUNT", "name": "T_AMOUNT_SUM", "kind": "summary", "source": "T_AMOUNT",
         "function": "sum"}
      ]}}],
    "total": {"height": 22, "cells": [
      {"column": "T_Goods_No", "text": "合计"},
      {"column": "T_AMOUNT", "kind": "summary", "source": "T_AMOUNT", "function": "sum"}
    ]}
  }
})";
}

// The index counts from 0 and the number from 1, padded to three digits: 0 gives G001 and 2 gives
// G003.
inline QString goodsNo(int g)
{
    return QStringLiteral("G%1").arg(g + 1, 3, 10, QLatin1Char('0'));
}

// Fills the report's detail record set as a window's FetchRecord handler would.
inline void fill(report::Report &r, int goodsCount = GoodsCount, int rowsPerGoods = RowsPerGoods)
{
    // Goods run outside and movements inside, so rows with the same T_Goods_No, the field the
    // template groups by, stand next to each other.
    for (int g = 0; g < goodsCount; ++g) {
        for (int i = 1; i <= rowsPerGoods; ++i) {
            r.append();
            // The template spells this field T_Goods_No. The row gets its goods number only if the
            // lookup by name ignores case.
            r.setFieldText(QStringLiteral("t_goods_no"), goodsNo(g));
            r.setFieldText(QStringLiteral("T_Goods_Name"), QStringLiteral("货品%1").arg(g + 1));
            // The first movement falls on 2 March 2024 and the fortieth on 10 April, so dates rise
            // within a goods and start over with the next.
            r.setFieldDate(QStringLiteral("T_Date"), QDate(2024, 3, 1).addDays(i));
            // The number depends on i alone, so RN-202403010001 occurs once in each goods and does
            // not identify a row by itself.
            r.setFieldText(QStringLiteral("T_NO"),
                           QStringLiteral("RN-20240301%1").arg(i, 4, 10, QLatin1Char('0')));
            r.setFieldFloat(QStringLiteral("T_Qty"), i);
            // The factors are halves, which a double holds exactly, so the group sums carry no
            // rounding error. The largest default amount is 40 * 4.5 = 180.
            r.setFieldFloat(QStringLiteral("T_AMOUNT"), i * (g + 2.5));
            r.setFieldText(QStringLiteral("X_CHECK"),
                           i % 2 == 0 ? QStringLiteral("已审") : QStringLiteral("未审"));
            r.post();
        }
    }
}

// The text of each page of a PDF, read back with pdftotext.
inline QStringList pdfPages(const QString &file)
{
    QProcess p;
    // The final dash sends the text to standard output instead of a file beside the PDF, and
    // -layout keeps the cells of a printed row on one line. The arguments go as a list, without a
    // shell, so a path may contain blanks.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(60000);
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    // pdftotext ends each page with a form feed, so two pages split into three parts, the last one
    // empty. One part at most is removed, which keeps a blank last page in the count. With no
    // output at all the split gives a single empty part, and the result is an empty list.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    return pages;
}

// A member of a zip file (the sheet XML of an .xlsx), read back with unzip.
inline QString zipMember(const QString &file, const QString &member)
{
    QProcess p;
    // With -p the member's bytes go to standard output without file names or messages, so the
    // result is the member's text alone. The member is named by its path inside the archive.
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, member});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace reportfixture
