#include "core/admin/importbookdialog.h"

#include "core/admin/dialogframe.h"
#include "platform/files.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

ImportBookDialog::ImportBookDialog(std::function<void()> relist, QWidget *parent)
    : BookDialog("F000_AllSql_In", QStringLiteral("引入套帐"), std::move(relist), parent)
{
    QPushButton *fileButton = nullptr;
    m_file = admin::addPathBox(m_form, "T_Database_In", QStringLiteral("引入文件"), "CMD_IN",
                               &fileButton);
    auto *spare = new QPushButton(QStringLiteral("..."));
    spare->setObjectName(QStringLiteral("MyButton1")); // has no action
    spare->setAutoDefault(false);
    spare->hide();
    m_form->addRow(spare);
    connect(fileButton, &QPushButton::clicked, this, [this] {
        m_file->setText(browseForOpenFile(this, QStringLiteral("引入套帐"),
                                          QStringLiteral("备份文件 (*.bak)")));
    });
}

bool ImportBookDialog::checkInput()
{
    if (m_file->text().trimmed().isEmpty()) {
        admin::refuse(QStringLiteral("提示:请输入引入文件."), m_file, this);
        return false;
    }
    return BookDialog::checkInput();
}

void ImportBookDialog::createBook()
{
    createFrom(m_file->text().trimmed(), QStringLiteral("套帐引入失败!"),
               QStringLiteral("套帐引入成功!"));
}
