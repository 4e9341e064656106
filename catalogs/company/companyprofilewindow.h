// F001_Company, the company profile: a modal window that shows the book's one profile row and
// saves it, the logo loaded from a picture file the operator picks and kept in the book as
// bytes with the file's extension. After a save the printed forms take the new details at once.
#pragma once

#include <QDialog>

class PictureBox;
class QGridLayout;
class QLineEdit;

namespace catalogs {

class CompanyProfileWindow : public QDialog
{
    Q_OBJECT

public:
    explicit CompanyProfileWindow(QWidget *parent = nullptr);

    // Fills the boxes and the logo from the book; false, after saying why, when it cannot be
    // read.
    bool load();
    // 确  定: saves, loads the company details again and closes; false when nothing was saved.
    bool save();
    // Double-click on the logo: a picture file picked, read and shown; kept for the save.
    void chooseLogo();

    PictureBox *logoBox() const { return m_logo; }

    static QString savedMessage();
    static QString unshowableMessage();
    static QString storedUnshowableNotice(const QString &ext);

private:
    void addBox(QGridLayout *form, const char *name, const QString &label, int maxLength, int row,
                int half, int span);
    void showLogo(const QByteArray &bytes, const QString &ext);

    PictureBox *m_logo = nullptr;
    QList<QLineEdit *> m_boxes; // in the order of the profile's texts
    QByteArray m_newLogo;       // picked in this visit; empty: the stored one stays
    QString m_newLogoExt;
};

} // namespace catalogs
