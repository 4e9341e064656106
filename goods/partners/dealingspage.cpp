/*
 * Builds a page from its configuration and fills it on demand with a stored procedure's rows. The
 * constructor lays out the date range, the grid and one read-only box per configured total, and
 * connects the search button to fill(). fill() blanks the old figures, calls the procedure and
 * passes the result to showRows(), which maps fields to columns by name, sums while reading and
 * then writes grid and totals. Grid columns and total boxes are matched to the configuration by
 * position, so neither list may change after construction.
 */
#include "goods/partners/dealingspage.h"

#include "core/displaytext.h"
#include "platform/decimalsum.h"
#include "platform/failures.h"
#include "platform/grid/grid.h"
#include "platform/sql/sql.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace partners {
namespace {

// A quarter of an inch, at 1440 twips to the inch: 24 pixels at 96 dpi.
constexpr int RowTwips = 360;

QDateEdit *dateBox(const QString &name, QWidget *parent)
{
    auto *box = new QDateEdit(parent);
    box->setObjectName(name);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setCalendarPopup(true);
    return box;
}

} // namespace

DealingsPage::DealingsPage(DealingsPageConfig config, std::function<QString()> partnerNumber,
                           QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_partnerNumber(std::move(partnerNumber))
{
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(m_config.heading, this);
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    heading->setFont(font);
    layout->addWidget(heading);

    auto *bar = new QHBoxLayout;
    // The page index keeps the date boxes of several pages in one window apart: page 1 has
    // D_Start(1) and D_End(1).
    const QString index = QString::number(m_config.index);
    m_start = dateBox(QStringLiteral("D_Start(%1)").arg(index), this);
    m_end = dateBox(QStringLiteral("D_End(%1)").arg(index), this);
    m_find = new QPushButton(QStringLiteral("查 询(&S)"), this);
    m_find->setObjectName(m_config.findButton);
    // Otherwise Enter pressed in a dialog's date box could click the button and start a search.
    m_find->setAutoDefault(false);
    bar->addWidget(new QLabel(QStringLiteral("搜索时段："), this));
    bar->addWidget(m_start);
    bar->addWidget(new QLabel(QStringLiteral("到："), this));
    bar->addWidget(m_end);
    bar->addWidget(m_find);
    bar->addStretch();
    layout->addLayout(bar);
    connect(m_find, &QPushButton::clicked, this, &DealingsPage::fill);

    m_grid = new Grid(this);
    m_grid->setObjectName(m_config.grid);
    m_grid->setEditable(false);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Column 0 holds the serial number, so configured column c sits in grid column c + 1.
    m_grid->setCols(int(m_config.columns.size()) + 1);
    m_grid->setTextMatrix(0, 0, QStringLiteral("序号"));
    for (int c = 0; c < m_config.columns.size(); ++c) {
        m_grid->setTextMatrix(0, c + 1, m_config.columns.at(c).caption);
    }
    for (int c = 0; c < m_grid->cols(); ++c) {
        m_grid->setColAlignment(c, Qt::AlignCenter);
    }
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->setStriped(true);
    m_grid->setRowHeightTwips(0, RowTwips);
    m_grid->setDefaultRowHeightTwips(RowTwips);
    layout->addWidget(m_grid, 1);

    auto *totals = new QHBoxLayout;
    totals->addStretch();
    for (const DealingsTotal &total : std::as_const(m_config.totals)) {
        if (!total.label.isEmpty()) {
            totals->addWidget(new QLabel(total.label, this));
        }
        auto *box = new QLineEdit(this);
        box->setObjectName(total.box);
        box->setReadOnly(true);
        // Tab passes over the totals, yet a click still lets the user select and copy one.
        box->setFocusPolicy(Qt::ClickFocus);
        box->setAlignment(Qt::AlignRight);
        box->setMaximumWidth(130);
        totals->addWidget(box);
        m_totals.append(box);
    }
    layout->addLayout(totals);
}

// Sets the dates without reading anything; the rows shown stay those of the last fill() until it
// runs again.
void DealingsPage::setRange(const QDate &start, const QDate &end)
{
    m_start->setDate(start);
    m_end->setDate(end);
}

QString DealingsPage::totalText(const QString &box) const
{
    for (const QLineEdit *total : m_totals) {
        if (total->objectName() == box) {
            return total->text();
        }
    }
    return {};
}

void DealingsPage::fill()
{
    // Cleared before the read, so that a failed one does not leave the former rows and totals
    // standing under a new date range. Row 0, the captions, is kept.
    for (QLineEdit *total : std::as_const(m_totals)) {
        total->setText(QStringLiteral("  "));
    }
    m_grid->setRows(1);
    try {
        // A range whose start lies after its end is sent as it is: it finds nothing.
        QSqlQuery rows = sql::callProcedure(
            sql::mainConnection(), m_config.procedure,
            {m_start->date(), m_end->date(), byPartnerNumber(), m_partnerNumber().trimmed()});
        showRows(rows);
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, window());
    }
}

void DealingsPage::showRows(QSqlQuery &rows)
{
    const QSqlRecord record = rows.record();
    QList<int> fieldOf;
    for (const DealingsColumn &column : std::as_const(m_config.columns)) {
        // indexOf gives -1 for a field the result lacks; its cells then stay empty instead of
        // stopping the page.
        fieldOf.append(record.indexOf(column.field));
    }
    QList<int> totalOf;
    for (const DealingsTotal &total : std::as_const(m_config.totals)) {
        // A count reads no field and gets -1 too, so the loop below adds nothing for it; its entry
        // in sums keeps that list in step with the totals.
        totalOf.append(total.how == DealingsTotal::Sum ? record.indexOf(total.field) : -1);
    }
    QList<DecimalSum> sums(m_config.totals.size());
    QList<QStringList> data;
    while (rows.next()) {
        QStringList cells{QString::number(data.size() + 1)};
        for (int c = 0; c < m_config.columns.size(); ++c) {
            cells.append(
                fieldOf.at(c) < 0
                    ? QString()
                    : cellText(rows.value(fieldOf.at(c)), m_config.columns.at(c).format).trimmed());
        }
        // Summed at the decimal each row holds, never rounded on the way.
        for (int t = 0; t < totalOf.size(); ++t) {
            if (totalOf.at(t) >= 0) {
                sums[t].add(rows.value(totalOf.at(t)));
            }
        }
        data.append(std::move(cells));
    }

    m_grid->setUpdatesEnabled(false);
    m_grid->setData(data);
    m_grid->setRowHeightTwips(0, RowTwips);
    m_grid->autoSizeCols();
    m_grid->setUpdatesEnabled(true);
    for (int t = 0; t < m_totals.size(); ++t) {
        const DealingsTotal &total = m_config.totals.at(t);
        // A count is the number of rows read, written without its format: three rows show 3, none
        // show 0.
        m_totals.at(t)->setText(total.how == DealingsTotal::Count
                                    ? QString::number(data.size())
                                    : sums.at(t).format(total.format));
    }
}

} // namespace partners
