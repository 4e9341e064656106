// The text of a PDF the program wrote, as pdftotext lays it out, for tests that read a printed
// form back.
#pragma once

#include <QProcess>
#include <QString>

inline QString pdfText(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
