#include "support/testmain.h"

#include "catalogfixture.h"

#include "catalogs/company/companyprofilewindow.h"
#include "core/company.h"
#include "platform/files.h"
#include "platform/picturebox.h"

#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

using catalogs::CompanyProfileWindow;
using testbook::value;
using testui::child;
using testui::click;
using testui::type;

namespace {

const char *const Boxes[] = {"TxtID",  "TxtCnName", "TxtEnName", "TxtTel",    "TxtUser",
                             "TxtFax", "TxtMag",    "TxtUrl",    "TxtAddress"};

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens the profile from its menu key and hands the window to the test.
void openProfile(const std::function<void(QDialog *)> &act)
{
    bool seen = false;
    msg::seam::onNextDialog([&](QDialog *d) {
        seen = true;
        QCOMPARE(d->objectName(), QStringLiteral("F001_Company"));
        act(d);
    });
    windows::open(QStringLiteral("M001_Company"));
    QVERIFY(seen);
}

// The file picker answers with this path (empty: cancelled) when it is titled as the logo's.
void pickFile(const QString &path)
{
    files::seam::setFilePicker([path](QWidget *, const QString &title, const QString &) {
        return title == QStringLiteral("浏览相片") ? path : QString();
    });
}

void doubleClickLogo(QDialog *d)
{
    QTest::mouseDClick(child<PictureBox>(d, "ImgPIC"), Qt::LeftButton);
}

} // namespace

// The company profile: made in an empty book, saved in place, its logo kept as the bytes of
// the file picked and shown from them, and the printed forms' details following at once.
class TestCompanyProfile : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<catalogtest::Fixture> m_fixture;
    QTemporaryDir m_files;

    QString picture(const char *name, const QSize &size, const char *format)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = m_files.filePath(QLatin1String(name));
        image.save(path, format);
        return path;
    }

private slots:
    void init()
    {
        m_fixture = std::make_unique<catalogtest::Fixture>();
        m_fixture->signInWithAllRights();
        msg::seam::reset();
        files::seam::reset();
    }

    void cleanup()
    {
        m_fixture.reset();
        files::seam::reset();
        QVERIFY(msg::seam::unhandledDialogs().isEmpty());
        msg::seam::reset();
    }

    // An empty book: the window opens empty, 确  定 makes the profile row of the trimmed texts
    // and the company details follow; a second save changes the row in place and leaves the
    // quotation's print remarks.
    void emptyBookMakesTheProfile()
    {
        openProfile([](QDialog *d) {
            for (const char *box : Boxes) {
                QVERIFY(child<QLineEdit>(d, QLatin1String(box))->text().isEmpty());
            }
            QVERIFY(!child<PictureBox>(d, "ImgPIC")->hasPicture());
            QCOMPARE(child<QLineEdit>(d, "TxtUser")->maxLength(), 8);
            QCOMPARE(child<QLineEdit>(d, "TxtTel")->maxLength(), 12);
            type(d, "TxtID", QStringLiteral(" 001 "));
            type(d, "TxtCnName", QStringLiteral(" 江门五金有限公司 "));
            type(d, "TxtTel", QStringLiteral("0750-1234567"));
            type(d, "TxtUser", QStringLiteral("黄小姐"));
            click(d, "CMD_OK");
            QCOMPARE(msg::seam::lastText(), QStringLiteral("信息设置成功!"));
            QCOMPARE(msg::seam::shown().last().icon, msg::Icon::Information);
            QVERIFY(!d->isVisible());
        });
        QCOMPARE(value("SELECT COUNT(*) FROM T001_Company").toInt(), 1);
        QCOMPARE(value("SELECT Company_ID FROM T001_Company"), QVariant(QStringLiteral("001")));
        QCOMPARE(session().companyCnName, QStringLiteral("江门五金有限公司"));
        QCOMPARE(session().companyTel, QStringLiteral("0750-1234567"));
        QCOMPARE(session().companyCallUser, QStringLiteral("黄小姐"));

        sql::exec(sql::mainConnection(),
                  QStringLiteral("UPDATE T001_Company SET Company_Text1 = '报价有效期7天'"));
        openProfile([](QDialog *d) {
            QCOMPARE(child<QLineEdit>(d, "TxtCnName")->text(), QStringLiteral("江门五金有限公司"));
            type(d, "TxtFax", QStringLiteral("0750-7654321"));
            click(d, "CMD_OK");
        });
        QCOMPARE(value("SELECT COUNT(*) FROM T001_Company").toInt(), 1);
        QCOMPARE(value("SELECT Company_Text1 FROM T001_Company"),
                 QVariant(QStringLiteral("报价有效期7天")));
        QCOMPARE(session().companyFax, QStringLiteral("0750-7654321"));
        QVERIFY_THROWS_EXCEPTION(
            sql::Error,
            sql::exec(sql::mainConnection(), QStringLiteral("INSERT INTO T001_Company (Company_ID) "
                                                            "VALUES ('002')")));
    }

    void logoRoundTrip_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QSize>("size"); // of the picture
        // A large picture is shrunk in proportion, a small one keeps its size.
        QTest::newRow("png") << "logo.company.png"
                             << "png" << true << QSize(800, 200);
        QTest::newRow("jpeg") << "logo.JPG"
                              << "JPG" << true << QSize(40, 30);
        QTest::newRow("no picture") << "notes.gif"
                                    << "gif" << false << QSize();
    }

    // The logo: the picked file's bytes and extension stored, shown again from the book on
    // the next visit; a file Qt cannot show is said so and stored all the same; a save
    // without a new pick keeps the stored logo.
    void logoRoundTrip()
    {
        QFETCH(QString, file);
        QFETCH(QString, ext);
        QFETCH(bool, shown);
        QFETCH(QSize, size);
        QString path;
        if (file.startsWith(QLatin1String("logo.company"))) {
            path = picture("logo.company.png", size, "PNG");
        } else if (file.startsWith(QLatin1String("logo"))) {
            path = picture("logo.JPG", size, "JPEG");
        } else {
            path = m_files.filePath(file);
            QFile text(path);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("这不是图片, just text");
        }
        const QByteArray bytes = fileBytes(path);
        const QStringList programFiles =
            QDir(m_fixture->programFolder()).entryList(QDir::Files | QDir::Hidden);

        openProfile([&](QDialog *d) {
            pickFile(path);
            doubleClickLogo(d);
            auto *logo = child<PictureBox>(d, "ImgPIC");
            QCOMPARE(logo->hasPicture(), shown);
            if (!shown) {
                QCOMPARE(msg::seam::lastText(),
                         QString("提示:所选文件不是能够显示的图片.确定后仍会把它存作公司标志,"
                                 "但无法显示;如要显示,请另选一张图片."));
            }
            // Picking again and cancelling keeps what is shown for the save.
            pickFile(QString());
            QTest::mouseDClick(child<QLabel>(d, "ImgGet"), Qt::LeftButton);
            QCOMPARE(logo->hasPicture(), shown);
            click(d, "CMD_OK");
        });
        QCOMPARE(value("SELECT Company_Logo FROM T001_Company").toByteArray(), bytes);
        QCOMPARE(value("SELECT Company_LogoExt FROM T001_Company").toString(), ext);

        for (int visit = 0; visit < 2; ++visit) {
            openProfile([&](QDialog *d) {
                auto *logo = child<PictureBox>(d, "ImgPIC");
                QCOMPARE(logo->hasPicture(), shown);
                if (shown) {
                    const QRect inner = logo->contentsRect();
                    const QRect image = child<QLabel>(d, "ImgGet")->geometry();
                    QCOMPARE(image.center(), inner.center());
                    if (size.width() <= inner.width() && size.height() <= inner.height()) {
                        QCOMPARE(image.size(), size);
                    } else {
                        QVERIFY(inner.contains(image));
                        QCOMPARE(image.width(), inner.width());
                        QVERIFY(qAbs(image.height() -
                                     size.height() * inner.width() / size.width()) <= 1);
                    }
                } else {
                    QCOMPARE(logo->notice(), CompanyProfileWindow::storedUnshowableNotice(ext));
                }
                click(d, "CMD_OK");
            });
        }
        QCOMPARE(value("SELECT Company_Logo FROM T001_Company").toByteArray(), bytes);
        // Shown from memory: nothing was written beside the program.
        QCOMPARE(QDir(m_fixture->programFolder()).entryList(QDir::Files | QDir::Hidden),
                 programFiles);
    }

    // The book refusing the save: its message after ours, no success, the stored profile and
    // the company details as they were, the window open with what was typed.
    void refusedSave()
    {
        m_fixture->openSample();
        loadCompanyInfo();
        const QString before = QStringLiteral("诺洛演示贸易有限公司");
        QCOMPARE(session().companyCnName, before);
        testengine::refuse(sql::mainConnection(), "Keep_Company", "UPDATE", "T001_Company",
                           "资料已锁定");
        const QString logo = picture("a.png", QSize(10, 10), "PNG");
        openProfile([&](QDialog *d) {
            type(d, "TxtCnName", QStringLiteral("新名称"));
            pickFile(logo);
            doubleClickLogo(d);
            click(d, "CMD_OK");
            QVERIFY(msg::seam::lastText().startsWith(QStringLiteral("提示:")));
            QVERIFY(msg::seam::lastText().contains(QStringLiteral("资料已锁定")));
            QVERIFY(d->isVisible());
            QCOMPARE(child<QLineEdit>(d, "TxtCnName")->text(), QStringLiteral("新名称"));
            click(d, "CMD_CANCEL");
        });
        QCOMPARE(value("SELECT Company_CN_Name FROM T001_Company").toString(), before);
        QVERIFY(value("SELECT Company_Logo FROM T001_Company").toByteArray().isEmpty());
        QCOMPARE(session().companyCnName, before);
        for (const msg::seam::Shown &s : msg::seam::shown()) {
            QVERIFY(s.text != QString("信息设置成功!"));
        }
    }

    void fileExtensions_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("ext");
        QTest::newRow("dots") << "/home/a/logo.company.png"
                              << "png";
        QTest::newRow("dotted folder") << "/home/a.b/logo"
                                       << "";
        QTest::newRow("upper") << "C.JPEG"
                               << "JPEG";
    }

    void fileExtensions()
    {
        QFETCH(QString, path);
        QFETCH(QString, ext);
        QCOMPARE(fileExtension(path), ext);
    }
};

NORLO_TEST(TestCompanyProfile)
#include "tst_companyprofile.moc"
