/*
 * Shows the goods-type tree in a dialog and keeps the code and name of the node the user settles
 * on. The tree is filled during construction and again after a quick add, both times through
 * listDtv. Double-click and Enter both end in pick, which stores the code and name before
 * accepting, so the opener can read them once the dialog has closed.
 */
#include "pickers/goodstypepickerdialog.h"

#include "core/codetree.h"
#include "core/shell/quickadd.h"
#include "pickers/pickers.h"
#include "platform/failures.h"
#include "platform/messages.h"
#include "platform/sql/sql.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const char *const GoodsTypeEditWindow = "F001_GoodsType_Auto";

QPushButton *makeButton(const char *name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false); // Enter belongs to the tree: it picks
    button->setMinimumWidth(100);
    return button;
}

} // namespace

GoodsTypePickerDialog::GoodsTypePickerDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F020_GoodsType_List"));
    setWindowTitle(QStringLiteral("货品类型"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (QWidget *main = pickers::mainWindowOf(parent)) {
        setWindowIcon(main->windowIcon());
    }
    resize(340, 480);

    auto *layout = new QVBoxLayout(this);
    m_dtv = new QTreeWidget(this);
    m_dtv->setObjectName(QStringLiteral("Dtv"));
    m_dtv->setHeaderHidden(true);
    m_dtv->setUniformRowHeights(true);
    // Enter is caught on the tree itself, because a key press goes to the focused widget before
    // the dialog.
    m_dtv->installEventFilter(this);
    connect(m_dtv, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *node) { pick(node); });
    layout->addWidget(m_dtv, 1);

    auto *buttons = new QHBoxLayout;
    m_add = makeButton("CMD_ADD", QStringLiteral("新  增(&A)"), this);
    m_cancel = makeButton("CMD_CANCEL", QStringLiteral("取  消(&X)"), this);
    buttons->addStretch();
    buttons->addWidget(m_add);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_add, &QPushButton::clicked, this, &GoodsTypePickerDialog::quickAdd);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // The fill writes into the tree, so it has to come after the widgets are built. A failed read
    // shows its message and construction goes on.
    listDtv();
    m_dtv->setFocus();
}

void GoodsTypePickerDialog::listDtv()
{
    try {
        codetree::fillGoodsTypes(m_dtv);
    } catch (const sql::Error &e) {
        msg::showDatabaseFailure(e, msg::Doing::Reading, this);
    }
}

void GoodsTypePickerDialog::pick(QTreeWidgetItem *node)
{
    // Enter on a tree without a current node arrives here as null and leaves the dialog open.
    if (!node) {
        return;
    }
    m_code = codetree::codeOf(node);
    m_name = node->text(0);
    accept();
}

void GoodsTypePickerDialog::quickAdd()
{
    // The goods-type window is neither refreshed nor opened by this add.
    const windows::QuickAddResult added = windows::quickAdd(QLatin1String(GoodsTypeEditWindow),
                                                            windows::ListRefresh::Suppressed, this);
    // The tree is rebuilt even when nothing was added. The lookup has to follow it, since a new
    // type has no node before the refill.
    listDtv();
    if (QTreeWidgetItem *node =
            added.added() ? codetree::find(m_dtv, added.id.toString()) : nullptr) {
        m_dtv->setCurrentItem(node);
        m_dtv->scrollToItem(node);
    }
    m_dtv->setFocus();
}

bool GoodsTypePickerDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dtv && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            pick(m_dtv->currentItem());
            // The key is consumed, so neither the tree nor the dialog handles Enter a second time.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
