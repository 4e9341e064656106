#include "core/shell/aboutdialog.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AboutDialog::AboutDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F009_About"));
    setWindowTitle(QStringLiteral("关于"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (parent) {
        setWindowIcon(parent->windowIcon());
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(8);

    auto *name = new QLabel(QStringLiteral("Norlo企业管理系统"));
    QFont big = name->font();
    // Scales the default font instead of setting a size, so the title follows the system font: 10
    // points become 16.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    name->setFont(big);
    name->setStyleSheet(QStringLiteral("color: #1771A5;"));
    layout->addWidget(name);
    layout->addWidget(new QLabel(QStringLiteral("进销存管理：采购、销售、仓库、现金银行与报表")));
    const QString version = QCoreApplication::applicationVersion();
    // Without an application version the whole line is left out, not shown with an empty value.
    if (!version.isEmpty()) {
        layout->addWidget(new QLabel(QStringLiteral("版本：") + version));
    }
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    layout->addWidget(new QLabel(QStringLiteral("版权所有 © Norlo软件")));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton(QStringLiteral("确  定(&O)"));
    ok->setObjectName(QStringLiteral("CMD_OK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    // Must come last, because the size hint counts the widgets added above. Only the width has a
    // minimum: a hint of 300 by 220 gives 380 by 220.
    setFixedSize(sizeHint().expandedTo(QSize(380, 0)));
}
