/*
 * Builds the frame of a copy-in picker and the helpers its derived dialogs share. The constructor
 * lays out the date range and an empty panel; the derived class fills the panel and calls
 * addButtons(), which puts the button row below it. Rows are fetched at the first show and after
 * each change of a date, so the opener can set the Get_ properties between construction and show.
 * 确定 ends in the derived copyTicked(), for which caller(), tickedRows() and room() are meant.
 */
#include "pickers/copyinpickerdialog.h"

#include "core/daterangebar.h"
#include "core/documents/linepicker.h"
#include "pickers/gridrowreader.h"
#include "pickers/pickers.h"
#include "platform/grid/grid.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

CopyInPickerDialog::CopyInPickerDialog(const QString &name, const QString &caption, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (QWidget *main = pickers::mainWindowOf(parent)) {
        setWindowIcon(main->windowIcon());
    }
    m_layout = new QVBoxLayout(this);
    auto *dates = new QHBoxLayout;
    const DateRangeBar range = addDateRangeBar(dates, this, QStringLiteral("开单日期"));
    m_start = range.start;
    m_end = range.end;
    for (QDateEdit *d : {m_start, m_end}) {
        // Connected only after the bar is complete: fetch() is pure virtual and must not run while
        // this constructor is still at work.
        connect(d, &QDateEdit::dateChanged, this, [this] { fetch(); });
    }
    dates->addStretch();
    m_layout->addLayout(dates);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("P_Frm"));
    m_panel = new QVBoxLayout(panel);
    m_panel->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(panel, 1);
}

QPushButton *CopyInPickerDialog::button(const char *name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // QDialog makes its push buttons auto-default, so Enter in a date box could otherwise press
    // one of them.
    b->setAutoDefault(false);
    return b;
}

void CopyInPickerDialog::addButtons(const QList<QPushButton *> &own,
                                    const QList<Grid *> &tickedGrids, GridRowReader *reader)
{
    auto *buttons = new QHBoxLayout;
    QPushButton *all = button("CMD_ALL_SELECT", QStringLiteral("全选(&S)"), this);
    QPushButton *none = button("CMD_ALL_CLEAR", QStringLiteral("全清(&C)"), this);
    QPushButton *ok = button("CMD_OK", QStringLiteral("确  定(&O)"), this);
    QPushButton *cancel = button("CMD_CANCEL", QStringLiteral("取  消(&X)"), this);
    buttons->addWidget(all);
    buttons->addWidget(none);
    buttons->addStretch();
    for (QPushButton *b : own) {
        buttons->addWidget(b);
    }
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    m_layout->addLayout(buttons);
    // The reader finishes first, because the loop takes the row count as it stands and rows added
    // later would miss the change. Row 0 holds the captions; -1 marks a ticked row and an empty
    // text an unticked one.
    const auto tickAll = [tickedGrids, reader](bool ticked) {
        reader->finish();
        for (Grid *grid : tickedGrids) {
            for (int r = 1; r < grid->rows(); ++r) {
                grid->setTextMatrix(r, Tick, ticked ? QStringLiteral("-1") : QString());
            }
        }
    };
    connect(all, &QPushButton::clicked, this, [tickAll] { tickAll(true); });
    connect(none, &QPushButton::clicked, this, [tickAll] { tickAll(false); });
    connect(ok, &QPushButton::clicked, this, [this] { copyTicked(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CopyInPickerDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_loaded) {
        // Set before fetching, so a further show event during the fetch does not start a second
        // one.
        m_loaded = true;
        fetch();
    }
}

windows::LinePickerCaller *CopyInPickerDialog::caller() const
{
    // Looked up by name at each call and not kept as a pointer, since the calling document can
    // close while the picker is open.
    return windows::findLinePickerCaller(m_callerName);
}

QString CopyInPickerDialog::changedDocumentNo() const
{
    const windows::LinePickerCaller *c = caller();
    return c ? c->changedDocumentNo() : QString();
}

Grid *CopyInPickerDialog::callerGrid(windows::LinePickerCaller *caller) const
{
    return caller ? caller->lineGrid() : nullptr;
}

QList<int> CopyInPickerDialog::tickedRows(Grid *grid)
{
    QList<int> ticked;
    for (int r = 1; r < grid->rows(); ++r) {
        if (grid->valueMatrix(r, Tick) != 0) {
            ticked.append(r);
        }
    }
    return ticked;
}

int CopyInPickerDialog::room(Grid *callerGrid) const
{
    // Lines end at row 999 or at the grid's last row, whichever comes first. With 21 rows the last
    // is 20, so a start at row 18 leaves room for 3 and a start at row 21 for 0. A start below 1
    // gives 0; the grid itself must not be null.
    const int last = qMin(999, callerGrid->rows() - 1);
    return m_callerRow < 1 ? 0 : qMax(0, last - m_callerRow + 1);
}
