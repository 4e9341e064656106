// The frame that 建立套帐 and 引入套帐 share: the new book's code, name, folder and remark, and
// its creation from a backup file, after which the dialog says how to sign in to the book.
#pragma once

#include <QDialog>

#include <functional>

class QFormLayout;
class QLineEdit;
class QSqlDatabase;

class BookDialog : public QDialog
{
    Q_OBJECT
public:
    // The checks of the boxes, in order; true when every one passes.
    virtual bool checkInput();
    // Restores the form's backup as the typed book (OK, once the checks pass).
    virtual void createBook() = 0;

protected:
    BookDialog(const char *name, const QString &caption, std::function<void()> relist,
               QWidget *parent);
    // Restores the backup as the typed book and shows the outcome; then re-lists and closes.
    // With `showsProgress`, a window shows how far a long making has come while it runs, gone
    // before the outcome is said.
    void createFrom(const QString &backupFile, const QString &failure, const QString &success,
                    bool showsProgress = false);
    // Run on the book made, before it is listed: what the book needs before anyone can enter
    // it. Throws sql::Error, and then no book is made.
    virtual void prepareBook(const QSqlDatabase &book) { Q_UNUSED(book) }
    // How to sign in to the book made, said after its success message.
    virtual QString signInNote(const QString &database) const = 0;
    // A box a dialog adds below the frame's: Enter and Tab reach it after the boxes above it
    // and before the buttons.
    void addedBelow(QWidget *box);

    QLineEdit *m_code;
    QLineEdit *m_name;
    QLineEdit *m_path;
    QLineEdit *m_remark;
    QFormLayout *m_form;

private:
    void chooseFolder();
    std::function<void()> m_relist;
    QWidget *m_lastBox;
};
