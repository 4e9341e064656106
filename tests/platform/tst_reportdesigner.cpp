/*
 * Drives the report designer dialog through its own buttons, cells and keys, then checks the
 * messages it showed, the design it holds and the bytes it left on disk. Most tests write a
 * template, open a designer on it, edit, press Cmd_Save or Cmd_Close, and load the file again to
 * compare. Messages and modal dialogs go through msg::seam, so an answer or dialog handler has to
 * be set before the click that needs it. The seam and the program folder are shared between tests:
 * the seam is reset before each one, and a test that moves the program folder puts it back at its
 * end.
 */
#include "support/testmain.h"

#include "platform/reportfixture.h"

#include "platform/messages.h"
#include "platform/paths.h"
#include "platform/report/design/designpreview.h"
#include "platform/report/design/reportdesignerdialog.h"
#include "platform/report/design/reporttutorialdialog.h"
#include "platform/report/design/templatedesigner.h"
#include "platform/report/report.h"
#include "platform/sql/sql.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using report::FieldType;
using report::ReportDesignerDialog;
using report::ReportTemplate;
using Node = report::design::TemplateDesigner::Node;

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a comparison
// against empty content does not prove that the file exists.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A list template of two columns and a price field no column shows yet.
ReportTemplate goodsList()
{
    ReportTemplate t = ReportTemplate::fromColumns(
        {{QStringLiteral("Goods_No"), QStringLiteral("编号"), 80, FieldType::Text, {}},
         {QStringLiteral("Goods_Name"), QStringLiteral("名称"), 160, FieldType::Text, {}}},
        QStringLiteral("货品列表"));
    // This makes three fields for two columns. The spare one is what Cmd_ColumnAdd picks up in the
    // column test, and what the total cell sums in the box and group test.
    t.fields.append({QStringLiteral("Goods_Price"), FieldType::Float});
    return t;
}

// The next file dialog is answered with `path`, as a user picks it; the dialog's name and
// preselected filter are checked on the way.
void answerFileDialog(const QString &path)
{
    // The handler serves one dialog and runs after this function has returned, so it holds its own
    // copy of the path. Call this again before each click that opens a file dialog.
    msg::seam::onNextDialog([path](QDialog *d) {
        auto *dialog = qobject_cast<QFileDialog *>(d);
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), QStringLiteral("ComPath"));
        QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("grf Files (*.grf)"));
        dialog->selectFile(path);
        d->accept();
    });
}

} // namespace

// Qt Test runs the private slots in the order they are declared; a slot ending in _data fills the
// table for the slot of the same name, which then runs once for each row.
class TestReportDesigner : public QObject
{
    Q_OBJECT

private:
    // One folder serves the whole run and is not emptied between tests, so each test gives its
    // files names of their own. A reused name would let one test find what another left behind.
    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Returns the full path, ready to be used as RePath and to be loaded again after saving.
    QString writeTemplate(const QString &name, const ReportTemplate &t)
    {
        const QString file = path(name);
        t.save(file);
        return file;
    }

    // The constructor takes neither path nor job, so both are set before the window is shown. It
    // uses show rather than exec, so control comes back to the test with the window still open.
    // The caller owns the dialog and can still read its result and design after it has closed.
    std::unique_ptr<ReportDesignerDialog> openDesigner(const QString &rePath, int job = 0)
    {
        auto d = std::make_unique<ReportDesignerDialog>();
        d->RePath = rePath;
        d->IsJobID = job;
        d->show();
        return d;
    }

    // Finds a QToolButton by object name anywhere below the window, so renaming a button in the
    // dialog breaks the tests here. The enabled check matters because a disabled button would
    // swallow the click and the test would fail later, at a less telling place.
    static void click(QWidget *window, const char *name)
    {
        auto *button = window->findChild<QToolButton *>(QLatin1String(name));
        QVERIFY2(button, name);
        QVERIFY2(button->isEnabled(), name);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Key presses for each character, Chinese ones included (QTest::keyClicks takes ASCII).
    static void typeText(QWidget *widget, const QString &text)
    {
        for (const QChar c : text) {
            // The key code is of no use for a Chinese character; the editor inserts the text
            // carried by the event, one character at a time.
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

    // Types into a cell of a table editor as a user does: start editing, type, press Enter.
    static void typeIntoCell(QTableWidget *table, int row, int col, const QString &text)
    {
        table->setCurrentCell(row, col);
        table->editItem(table->item(row, col));
        // indexWidget also finds the editor that editItem has just opened. It is null when the
        // cell did not go into editing, for instance because it is read-only.
        QWidget *editor = table->indexWidget(table->model()->index(row, col));
        QVERIFY(editor);
        // Selecting the present value first makes the typed text replace it instead of joining it.
        // Spin boxes need their own branch because they are not line edits themselves.
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(editor)) {
            spin->selectAll();
        } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            line->selectAll();
        }
        typeText(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits on Return through a queued call, so the table item still holds the
        // old value until events have been processed.
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Anything resolved against the program folder now lands in the temporary folder and not
        // in a real installation.
        paths::setProgramFolder(m_dir.path());
    }

    // Runs before each test and each data row, so counts of shown messages start from zero and no
    // unused answer or handler carries over.
    void init() { msg::seam::reset(); }

    void missingTemplateOpensEmptyAndSaveCreatesIt_data()
    {
        // Jobs 0 and 1 have to behave alike here: both save to RePath. Job 2 takes the other way
        // and is covered by the waybill style test.
        QTest::addColumn<int>("job");
        QTest::newRow("no job") << 0;
        QTest::newRow("job 1, as the sales windows set it") << 1;
    }

    void missingTemplateOpensEmptyAndSaveCreatesIt()
    {
        QFETCH(int, job);
        // The job is part of the name, giving R_New0.grf and R_New1.grf; with one shared name the
        // second row would find the file the first had saved.
        const QString file = path(QStringLiteral("R_New%1.grf").arg(job));
        auto d = openDesigner(file, job);
        QVERIFY(d->designer()->currentTemplate().isEmpty());
        QVERIFY(msg::seam::shown().isEmpty()); // a missing file is not reported

        // Only a list template is known to open on its columns, so the grid node is selected
        // explicitly before the column button is used on an empty design.
        d->designer()->select(Node{Node::Grid});
        click(d.get(), "Cmd_ColumnAdd");
        click(d.get(), "Cmd_Save");

        // Exactly one message for the whole sequence: neither opening nor adding the column said
        // anything.
        QCOMPARE(msg::seam::shown().size(), 1);
        QCOMPARE(msg::seam::shown()[0].text, QStringLiteral("恭喜你！该报表已经成功设置"));
        QCOMPARE(msg::seam::shown()[0].title, QStringLiteral("操作提示"));
        QCOMPARE(msg::seam::shown()[0].icon, msg::Icon::Information);
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        bool ok = false;
        const ReportTemplate saved = ReportTemplate::load(file, &ok);
        QVERIFY(ok);
        QCOMPARE(saved.grid.columns.size(), 1);
        QCOMPARE(saved.fields.size(), 1); // the new column brought its field
    }

    void openThenSaveCopiesTheOtherLayout()
    {
        const QString own = writeTemplate(QStringLiteral("R_Own.grf"), goodsList());
        ReportTemplate otherLayout = ReportTemplate::fromColumns(
            {{QStringLiteral("Bill_No"), QStringLiteral("单号"), 120, FieldType::Text, {}}},
            QStringLiteral("其他报表"));
        otherLayout.page.landscape = true;
        const QString other = writeTemplate(QStringLiteral("R_Other.grf"), otherLayout);
        // Kept as raw bytes, since a rewritten file could load as an equal template and still have
        // been touched.
        const QByteArray otherBefore = fileBytes(other);
        auto d = openDesigner(own);
        QCOMPARE(d->designer()->currentTemplate(), goodsList());

        // Cancelling, and a file that is no template, leave the design as it was.
        msg::seam::onNextDialog([](QDialog *dialog) { dialog->reject(); });
        click(d.get(), "Cmd_Open");
        QFile junk(path(QStringLiteral("notes.txt")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a template");
        junk.close();
        // The name does not match the dialog's *.grf filter, so the check of the content has to
        // turn the file down, not the choice of name.
        answerFileDialog(junk.fileName());
        click(d.get(), "Cmd_Open");
        QCOMPARE(d->designer()->currentTemplate(), goodsList());
        // One message for two attempts: the cancelled dialog stays silent and only the junk file
        // is reported.
        QCOMPARE(msg::seam::shown().size(), 1);
        QVERIFY2(msg::seam::lastText().contains(
                     QStringLiteral("无法作为报表打开：文件内容已损坏或不是报表模板")),
                 qPrintable(msg::seam::lastText()));

        answerFileDialog(other);
        click(d.get(), "Cmd_Open");
        QCOMPARE(d->designer()->currentTemplate(), otherLayout);
        // Opening another file replaces the design but not the target. The save below therefore
        // writes the other layout into R_Own.grf and leaves R_Other.grf as it was.
        QCOMPARE(d->RePath, own);
        click(d.get(), "Cmd_Save");

        QCOMPARE(msg::seam::lastText(), QStringLiteral("恭喜你！该报表已经成功设置"));
        QCOMPARE(ReportTemplate::load(own), otherLayout);
        QCOMPARE(fileBytes(other), otherBefore);
    }

    void emptyPathWritesNothingAndStaysOpen()
    {
        // A fresh program folder starts out empty, so a file written under it for want of a path
        // would show up in the isEmpty check.
        QTemporaryDir folder;
        paths::setProgramFolder(folder.path());
        auto d = openDesigner(QString());
        QVERIFY(d->designer()->currentTemplate().isEmpty());
        click(d.get(), "Cmd_Save");
        QCOMPARE(msg::seam::lastText(), QStringLiteral("报表保存失败：没有指定报表文件。"));
        QVERIFY(d->isVisible());
        QVERIFY(QDir(folder.path()).isEmpty());
        // The folder set above is deleted when this function returns, so the tests that follow
        // need the shared one back.
        paths::setProgramFolder(m_dir.path());
    }

    void failedSaveShowsItsErrorAndKeepsTheDesign()
    {
        // Tests run as root, so a read-only folder would still be written: a folder that is a
        // plain file cannot be.
        QFile blocker(path(QStringLiteral("blocker")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The path runs through a plain file, so neither the folder nor the template can be
        // created. To the designer the template is merely missing on opening, which is why the
        // failed save gives the only message.
        auto d = openDesigner(blocker.fileName() + QStringLiteral("/R_Goods.grf"));
        d->designer()->select(Node{Node::Grid});
        click(d.get(), "Cmd_ColumnAdd");
        click(d.get(), "Cmd_Save");

        QCOMPARE(msg::seam::shown().size(), 1);
        QVERIFY2(
            msg::seam::lastText().startsWith(QStringLiteral("提示：报表保存失败，文件没有写好。")),
            qPrintable(msg::seam::lastText()));
        QCOMPARE(msg::seam::shown()[0].icon, msg::Icon::Critical);
        // A failed save must not close the window, or the column just added would be lost with it.
        QVERIFY(d->isVisible());
        QCOMPARE(d->designer()->currentTemplate().grid.columns.size(), 1);
    }

    // 关闭, Esc and the close box leave without saving; with changes they ask first (否 by
    // default) and 否 keeps the design open.
    void closingWithoutSavingAsksWhenChanged()
    {
        const QString own = writeTemplate(QStringLiteral("R_Keep.grf"), goodsList());
        const QByteArray before = fileBytes(own);
        auto d = openDesigner(own);
        click(d.get(), "Cmd_Close"); // nothing changed: no question
        QVERIFY(!d->isVisible());
        QVERIFY(msg::seam::shown().isEmpty());

        // Assigning a new designer destroys the closed one, so the edit below starts from the file
        // again.
        d = openDesigner(own);
        auto *table = d->findChild<QTableWidget *>(QStringLiteral("Grid_Columns"));
        QVERIFY(table);
        // Column 1 of the table holds the caption, so this turns 编号 into 货号 and makes the design
        // differ from the file.
        typeIntoCell(table, 0, 1, QStringLiteral("货号"));
        QVERIFY(d->designer()->isModified());
        const QString question =
            QStringLiteral("提示：报表的修改还没有保存，确定要关闭并放弃这些修改吗?");
        // No answer has been set, so the question falls to its default, 否, and the window stays
        // open. The close call further down goes the same way.
        QTest::keyClick(d.get(), Qt::Key_Escape);
        QCOMPARE(msg::seam::lastText(), question);
        QCOMPARE(msg::seam::shown().last().defaultButton, msg::No);
        QVERIFY(d->isVisible());
        d->close();
        QVERIFY(d->isVisible());
        msg::seam::setNextAnswer(msg::Yes);
        click(d.get(), "Cmd_Close");
        // Three questions in all: Esc, the close box and Cmd_Close. Only the last was answered
        // with 是, so only that one closed the window.
        QCOMPARE(msg::seam::shown().size(), 3);
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Rejected));
        QCOMPARE(fileBytes(own), before);
    }

    // A template that is there but cannot be read opens as an empty design with a word why;
    // 保存 replaces it only when the user agrees, keeping the old bytes beside it.
    void unreadableTemplateIsNeverSavedOverUnasked_data()
    {
        // The rows differ in where reading gives up: JSON that breaks off, no bytes at all, bytes
        // that are not JSON, and sound JSON that is no template. The first and third share a
        // reason; the last gets its own, because it parses.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::newRow("corrupt") << QByteArray("{\"format\": \"norlo-report\", \"fields\": [")
                                 << QStringLiteral("文件内容已损坏或不是报表模板");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("文件是空的。");
        QTest::newRow("foreign") << QByteArray("\x89PNG\r\n\x1a\n")
                                 << QStringLiteral("文件内容已损坏或不是报表模板");
        QTest::newRow("other JSON")
            << QByteArray(R"({"columns": []})") << QStringLiteral("文件不是本系统的报表模板。");
    }

    void unreadableTemplateIsNeverSavedOverUnasked()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        // A folder for this row alone, so the listing below can be compared exactly.
        QTemporaryDir folder;
        const QString own = QDir(folder.path()).filePath(QStringLiteral("R_Broken.grf"));
        QFile file(own);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        auto d = openDesigner(own);
        QCOMPARE(msg::seam::shown().size(), 1);
        const QString opened = msg::seam::lastText();
        // Only the start is compared: the path appears with the platform's separators, followed by
        // the reason from the row.
        QVERIFY2(opened.startsWith(QStringLiteral("提示：报表文件“") +
                                   QDir::toNativeSeparators(own) + QStringLiteral("”无法读取：") +
                                   reason),
                 qPrintable(opened));
        QVERIFY(d->designer()->currentTemplate().isEmpty());

        // 否 (the default) writes nothing and keeps the designer open.
        d->designer()->select(Node{Node::Grid});
        click(d.get(), "Cmd_ColumnAdd");
        click(d.get(), "Cmd_Save");
        // The first message is the notice on opening, the second the question about replacing the
        // file.
        QCOMPARE(msg::seam::shown().size(), 2);
        QVERIFY2(msg::seam::lastText().contains(QStringLiteral("确定要替换吗?")),
                 qPrintable(msg::seam::lastText()));
        QCOMPARE(msg::seam::shown().last().defaultButton, msg::No);
        QVERIFY(d->isVisible());
        QCOMPARE(fileBytes(own), content);
        // The exact listing shows that declining left no backup or half-written file beside the
        // template.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList({"R_Broken.grf"}));

        // 是 saves the design, the old bytes kept beside it.
        msg::seam::setNextAnswer(msg::Yes);
        click(d.get(), "Cmd_Save");
        QCOMPARE(msg::seam::lastText(), QStringLiteral("恭喜你！该报表已经成功设置"));
        bool ok = false;
        QCOMPARE(ReportTemplate::load(own, &ok).grid.columns.size(), 1);
        QVERIFY(ok);
        // The backup carries a changing part between the file name and .bak, so it is found by
        // pattern and not by a fixed name.
        const QStringList kept =
            QDir(folder.path()).entryList({QStringLiteral("R_Broken.grf.*.bak")}, QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(fileBytes(QDir(folder.path()).filePath(kept.first())), content);
    }

    void columnEditsShowInTheNextPreview()
    {
        const QString own = writeTemplate(QStringLiteral("R_Columns.grf"), goodsList());
        auto d = openDesigner(own);
        QCOMPARE(d->designer()->selected(), Node{Node::Grid}); // a list opens on its columns
        auto *table = d->findChild<QTableWidget *>(QStringLiteral("Grid_Columns"));
        QVERIFY(table);
        QCOMPARE(table->rowCount(), 2);

        // The new column goes in after the current row: with row 1 current it becomes row 2. Cell
        // 0 of a row is the field, cell 1 the caption and cell 2 the width.
        table->setCurrentCell(1, 0);
        click(d.get(), "Cmd_ColumnAdd"); // after the current one: the price, shown by no column
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->item(2, 0)->text(), QStringLiteral("Goods_Price"));
        typeIntoCell(table, 2, 1, QStringLiteral("单价"));
        typeIntoCell(table, 2, 2, QStringLiteral("150"));
        // Moving row 2 up swaps it with row 1, so the order becomes Goods_No, Goods_Price,
        // Goods_Name.
        table->setCurrentCell(2, 0);
        click(d.get(), "Cmd_ColumnUp");

        report::Report *preview = d->designer()->preview()->report();
        // The preview may follow the edits with a delay, so this polls with the event loop running
        // instead of comparing once.
        QTRY_COMPARE(preview->reportTemplate().grid.columns.size(), 3);
        const QList<report::Column> columns = preview->reportTemplate().grid.columns;
        QCOMPARE(columns[1].field, QStringLiteral("Goods_Price"));
        QCOMPARE(columns[1].caption, QStringLiteral("单价"));
        QCOMPARE(columns[1].width, 150.0);
        QCOMPARE(columns[2].field, QStringLiteral("Goods_Name"));
        QCOMPARE(preview->recordCount(), report::design::DesignPreview::SampleRecords);

        // On the page: the titles in their new order.
        const QString pdf = path(QStringLiteral("preview.pdf"));
        QVERIFY(preview->exportPdf(pdf));
        // value(0) gives an empty string when the PDF has no page; the searches then return -1 and
        // the order check fails instead of reading past the list.
        const QString page = reportfixture::pdfPages(pdf).value(0);
        const qsizetype no = page.indexOf(QStringLiteral("编号"));
        const qsizetype price = page.indexOf(QStringLiteral("单价"));
        const qsizetype name = page.indexOf(QStringLiteral("名称"));
        // The chain needs no separate checks for the other two titles: as 编号 is at 0 or later, a
        // missing 单价 or 名称, at -1, breaks one of the comparisons.
        QVERIFY2(no >= 0 && no < price && price < name, qPrintable(page));

        // Removing the column takes it out of the next preview too; the file is untouched.
        table->setCurrentCell(1, 0);
        // Row 1 is the price since the move, so two columns are left. Nothing was saved in this
        // test, hence the file still equals goodsList().
        click(d.get(), "Cmd_ColumnRemove");
        QTRY_COMPARE(preview->reportTemplate().grid.columns.size(), 2);
        QCOMPARE(ReportTemplate::load(own), goodsList());
    }

    void boxGroupAndPageEditsReachTheSavedFile()
    {
        const QString own = writeTemplate(QStringLiteral("R_Boxes.grf"), goodsList());
        auto d = openDesigner(own);

        d->designer()->select(Node{Node::Section, report::design::TemplateDesigner::ReportHeader});
        auto *add = d->findChild<QAction *>(QStringLiteral("Act_AddBox_Text"));
        QVERIFY(add);
        add->trigger();
        // Adding a box also selects it, so the Box_ and Border_ editors used from here on act on
        // the new one.
        const Node box = d->designer()->selected();
        QCOMPARE(box.kind, Node::Box);
        auto *text = d->findChild<QLineEdit *>(QStringLiteral("Box_Text"));
        QVERIFY(text);
        text->selectAll();
        typeText(text, QStringLiteral("制表人："));
        // The outline names a text box by what it prints; system variables are offered by
        // their Chinese names.
        auto *outline = d->findChild<QTreeWidget *>();
        QVERIFY(outline && outline->currentItem());
        QCOMPARE(outline->currentItem()->text(0), QStringLiteral("制表人：（文本）"));
        QStringList offered;
        for (QAction *a : d->findChild<QToolButton *>(QStringLiteral("Cmd_InsertName"))
                              ->menu()
                              ->findChildren<QAction *>()) {
            offered << a->text();
        }
        QVERIFY2(offered.contains(QStringLiteral("页码（PageNumber）")),
                 qPrintable(offered.join(u',')));
        // Index 2 is right alignment, as the saved box shows below; reordering the list would
        // break this step.
        d->findChild<QComboBox *>(QStringLiteral("Box_HAlign"))->setCurrentIndex(2);
        d->findChild<QCheckBox *>(QStringLiteral("Border_Bottom"))->setChecked(true);
        // The handler is set before the click because the colour dialog is answered while the
        // click is still being handled.
        msg::seam::onNextDialog([](QDialog *dialog) {
            static_cast<QColorDialog *>(dialog)->setCurrentColor(QColor(0xFF, 0, 0));
            dialog->accept();
        });
        click(d.get(), "Box_Color");
        auto *width = d->findChild<QDoubleSpinBox *>(QStringLiteral("Box_Width"));
        width->setValue(240);

        click(d.get(), "Cmd_AddGroup");
        QCOMPARE(d->designer()->selected().kind, Node::Group);
        d->findChild<QCheckBox *>(QStringLiteral("Group_PageBreak"))->setChecked(true);

        // A summary cell in the total row, its kind picked from the cell's list.
        d->designer()->select(Node{Node::Total});
        auto *cells = d->findChild<QTableWidget *>(QStringLiteral("Total_Cells"));
        QVERIFY(cells);
        click(d.get(), "Cmd_TotalCellAdd");
        QCOMPARE(cells->rowCount(), 1);
        cells->editItem(cells->item(0, 2));
        auto *kind = qobject_cast<QComboBox *>(cells->indexWidget(cells->model()->index(0, 2)));
        QVERIFY(kind);
        // The kind is looked up by its text, so the order of the list does not matter here.
        kind->setCurrentIndex(kind->findText(QStringLiteral("统计")));
        QTest::keyClick(kind, Qt::Key_Return);
        QCoreApplication::processEvents(); // the item view commits the edit queued
        // Cell 4 of a total row takes the field to sum. Cell 5, the function, already reads 合计
        // without the test choosing it.
        typeIntoCell(cells, 0, 4, QStringLiteral("Goods_Price"));
        QCOMPARE(cells->item(0, 5)->text(), QStringLiteral("合计"));

        d->designer()->select(Node{Node::Report});
        d->findChild<QComboBox *>(QStringLiteral("Page_Orientation"))->setCurrentIndex(1);
        click(d.get(), "Cmd_Save");
        QCOMPARE(msg::seam::lastText(), QStringLiteral("恭喜你！该报表已经成功设置"));

        const ReportTemplate saved = ReportTemplate::load(own);
        // The new box is appended to those the header already has, so it is the last one.
        const report::Box &b = saved.reportHeader.boxes.last();
        QCOMPARE(b.kind, report::BoxKind::Text);
        QCOMPARE(b.text, QStringLiteral("制表人："));
        QCOMPARE(b.alignment, Qt::AlignRight | Qt::AlignVCenter);
        QVERIFY(b.border.bottom && !b.border.top);
        QCOMPARE(b.color, QColor(0xFF, 0, 0));
        QCOMPARE(b.rect.width(), 240.0);
        // The box must lie within its section: y plus height may not pass the header's height.
        QVERIFY(b.rect.bottom() <= saved.reportHeader.height);
        QCOMPARE(saved.grid.groups.size(), 1);
        // The test chose no field for the group; it starts on Goods_No, the list's first. The
        // total cell likewise starts in the first column.
        QCOMPARE(saved.grid.groups[0].byField, QStringLiteral("Goods_No"));
        QVERIFY(saved.grid.groups[0].pageBreakBefore);
        QVERIFY(saved.page.landscape);
        QVERIFY(saved.grid.total.visible);
        QCOMPARE(saved.grid.total.cells.size(), 1);
        const report::Cell &sum = saved.grid.total.cells[0];
        QCOMPARE(sum.column, QStringLiteral("Goods_No"));
        QCOMPARE(sum.kind, report::BoxKind::Summary);
        QCOMPARE(sum.source, QStringLiteral("Goods_Price"));
        QCOMPARE(sum.alignment, Qt::Alignment()); // follows its column
    }

    // With job 2, Cmd_Save asks for a file, writes the design there and passes its bytes and
    // extension to the store. The cases run from no store, through a cancelled dialog and a store
    // that throws, to success; only success closes the window.
    void waybillStyleRoadHandsTheFileToItsStore()
    {
        QTemporaryDir folder;
        const QString own = writeTemplate(QStringLiteral("R_Style.grf"), goodsList());
        const QByteArray ownBefore = fileBytes(own);
        const QString style = folder.filePath(QStringLiteral("快递单.grf"));
        {
            // Without a store (no account book) the error shows, the designer stays open and
            // the file already saved stays.
            auto d = openDesigner(own, 2);
            answerFileDialog(style);
            click(d.get(), "Cmd_Save");
            QCOMPARE(msg::seam::lastText(), QStringLiteral("快递单格式添加失败：没有打开帐套。"));
            QCOMPARE(msg::seam::shown().constLast().title, QString());
            QVERIFY(d->isVisible());
            QVERIFY(QFile::exists(style));
            QFile::remove(style);
        }
        // Declared before the designer, whose store refers to both variables, so they are
        // destroyed after it.
        QList<QPair<QByteArray, QString>> stored;
        bool refuse = true;
        auto d = openDesigner(own, 2);
        d->setWaybillStyleStore([&](const QByteArray &file, const QString &ext) {
            if (refuse) {
                // The dialog has to catch this error and show its text; the designer stays open
                // for another try.
                throw sql::Error(QStringLiteral("database is locked"));
            }
            stored.append({file, ext});
        });
        msg::seam::takeShown();
        msg::seam::onNextDialog([](QDialog *dialog) { dialog->reject(); });
        click(d.get(), "Cmd_Save");
        QCOMPARE(msg::seam::lastText(), QStringLiteral("没有选择保存的文件，快递单格式没有添加。"));
        QVERIFY(d->isVisible());

        answerFileDialog(style);
        click(d.get(), "Cmd_Save");
        QCOMPARE(msg::seam::lastText(), QStringLiteral("快递单格式添加失败：database is locked"));
        QVERIFY(d->isVisible());
        QVERIFY(stored.isEmpty());
        QVERIFY(QFile::remove(style)); // the file dialog would ask before replacing it

        // The store sees the change because it captured the flag by reference; the same designer
        // can then save without being reopened.
        refuse = false;
        answerFileDialog(style);
        click(d.get(), "Cmd_Save");
        QCOMPARE(msg::seam::lastText(), QStringLiteral("恭喜你！该报表已经成功添加"));
        QCOMPARE(msg::seam::shown().constLast().title, QStringLiteral("操作提示"));
        QVERIFY(!d->isVisible());
        QCOMPARE(stored.size(), 1);
        // The store gets exactly what was written to the chosen file, and the extension comes
        // without its dot.
        QCOMPARE(stored[0].first, fileBytes(style));
        QCOMPARE(ReportTemplate::load(style), goodsList());
        QCOMPARE(stored[0].second, QStringLiteral("grf"));
        QCOMPARE(fileBytes(own), ownBefore); // this road leaves RePath alone
    }

    void fileExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ext");
        QTest::newRow("one dot") << "R002_ReceivingNoteA.grf"
                                 << "grf";
        QTest::newRow("two dots: after the second") << "style.old.grf"
                                                    << "grf";
        // A name without a dot comes back whole and not empty, so an empty result cannot serve as
        // the sign of a missing extension; it arises from a trailing dot or an empty name.
        QTest::newRow("no dot: the whole name") << "ReportHead"
                                                << "ReportHead";
        QTest::newRow("ending in a dot") << "style."
                                         << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void fileExtension()
    {
        QFETCH(QString, name);
        QFETCH(QString, ext);
        QCOMPARE(ReportDesignerDialog::fileExtension(name), ext);
    }

    void windowsOpenTheDesignerOnTheirTemplate()
    {
        const QString own = writeTemplate(QStringLiteral("R_Caller.grf"), goodsList());
        // The checks run while openReportDesigner has its dialog up, since that is the only time
        // the test can reach it. Capturing the path by reference is enough, as the call returns
        // before the path goes out of scope.
        msg::seam::onNextDialog([&own](QDialog *dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("F020_ReportSeting"));
            QCOMPARE(dialog->windowTitle(), QStringLiteral("系统报表设置"));
            auto *d = qobject_cast<ReportDesignerDialog *>(dialog);
            QVERIFY(d);
            QCOMPARE(d->RePath, own);
            QCOMPARE(d->IsJobID, 1);
            QCOMPARE(d->designer()->currentTemplate(), goodsList());
            QCOMPARE(d->findChild<QToolButton *>(QStringLiteral("Cmd_Open"))->toolTip(),
                     QStringLiteral("打开"));
            QCOMPARE(d->findChild<QToolButton *>(QStringLiteral("Cmd_Save"))->toolTip(),
                     QStringLiteral("保存"));
        });
        report::openReportDesigner(nullptr, own, 1);
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
    }

    void tutorialShowsTheShippedPage()
    {
        QTemporaryDir folder;
        paths::setProgramFolder(folder.path());
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("flash")));
        // The page is copied from the source tree into the folder layout the dialog expects, so
        // the test reads the real page and can delete its copy later.
        QVERIFY(QFile::copy(QStringLiteral(NORLO_SOURCE_DIR "/flash/ReportHead.htm"),
                            folder.filePath(QStringLiteral("flash/ReportHead.htm"))));
        msg::seam::onNextDialog([&folder](QDialog *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("报表设置教程演示"));
            auto *browser = dialog->findChild<QTextBrowser *>(QStringLiteral("WebBrowser"));
            QVERIFY(browser);
            QCOMPARE(browser->source(),
                     QUrl::fromLocalFile(folder.filePath(QStringLiteral("flash/ReportHead.htm"))));
            const QString text = browser->toPlainText();
            QVERIFY(text.contains(QStringLiteral("报表设置教程")));
            // The tutorial quotes the designer's success message word for word, so a change to
            // that message has to be made in the page as well.
            QVERIFY(text.contains(QStringLiteral("恭喜你！该报表已经成功设置")));
        });
        report::openReportTutorial(nullptr);

        // With the page gone, a newly built dialog must show a notice in its browser. The text is
        // there straight after construction, without the window being shown.
        QFile::remove(folder.filePath(QStringLiteral("flash/ReportHead.htm")));
        report::ReportTutorialDialog missing;
        QVERIFY(missing.browser()->toPlainText().contains(QStringLiteral("找不到报表设置教程")));
        paths::setProgramFolder(m_dir.path());
    }
};

NORLO_TEST(TestReportDesigner)
#include "tst_reportdesigner.moc"
