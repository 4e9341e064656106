// The account-book chooser (F000_AllSql): the first window of the program. Its load prepares the
// database service, the program's login and, on a fresh server, the system database and the
// demonstration book; it lists the books and says which one was chosen.
#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class Grid;

class BookChooserWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int GridRows = 500; // the caption row and 499 books

    explicit BookChooserWindow(QWidget *parent = nullptr);

    // Shows the chooser and runs its load. The process may have ended when this returns
    // (core::processEnding()).
    void showAndLoad();

    // (Re)fills the grid from the system database. Throws sql::Error.
    void listBooks();

    // 登录套帐: the book of the grid's current row becomes the session's; the chooser says so
    // and closes.
    void openChosenBook();

    Grid *grid() const { return m_grid; }
    // The line under the grid that says which server the chooser connects to (L_Server).
    QLabel *serverLine() const { return m_serverLine; }

signals:
    // A book was chosen (the session holds it); the chooser closes right after.
    void bookChosen();
    // The load could not reach the databases, and has said so: the settings are to be corrected.
    void settingsNeeded();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool checkLocalStore();
    void load();
    void restoreFirstRunBooks();
    // Shows at once what the chooser does (a server may take seconds to answer).
    void sayServer(const QString &text);
    QPushButton *addButton(const char *name, const QString &caption);
    // The book's name on a grid row, without what the chooser adds to it.
    QString bookName(int row) const;

    Grid *m_grid = nullptr;
    QWidget *m_buttons = nullptr;
    QLabel *m_serverLine = nullptr;
    bool m_chosen = false;
    QStringList m_names; // the books' names, by data row
};
