#include "platform/ini.h"

#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

namespace {

// The longest value a read returns, as the profile functions' 255-character buffer allowed.
constexpr qsizetype MaxValueLength = 254;

QString resolvedFile(const QString &file)
{
    const QFileInfo info(file);
    return paths::resolveNoCase(info.path(), info.fileName());
}

struct IniText
{
    QStringList lines;
    QString lineBreak = QStringLiteral("\n");
    bool unreadable = false; // there, but cannot be read: must not be written over
};

IniText load(const QString &path)
{
    IniText text;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        text.unreadable = f.exists();
        return text;
    }
    QString all = QString::fromUtf8(f.readAll());
    if (all.startsWith(QChar(0xFEFF))) {
        all.remove(0, 1);
    }
    if (all.contains(QLatin1String("\r\n"))) {
        text.lineBreak = QStringLiteral("\r\n");
    }
    text.lines = all.split(QLatin1Char('\n'));
    for (QString &line : text.lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
    }
    if (!text.lines.isEmpty() && text.lines.constLast().isEmpty()) {
        text.lines.removeLast(); // the final line break
    }
    return text;
}

// The name of a "[section]" line, or a null text for any other line.
QString sectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'))) {
        return t.mid(1, t.size() - 2).trimmed();
    }
    return {};
}

bool isComment(const QString &line)
{
    return line.trimmed().startsWith(QLatin1Char(';'));
}

// The line index of key within the section starting after line `header`, or -1. `end`
// receives the index after the section's last line.
qsizetype findKey(const QStringList &lines, qsizetype header, const QString &key, qsizetype *end)
{
    qsizetype found = -1;
    qsizetype i = header + 1;
    for (; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (!sectionName(line).isNull()) {
            break;
        }
        if (found >= 0 || isComment(line)) {
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            found = i;
        }
    }
    if (end) {
        *end = i;
    }
    return found;
}

qsizetype findSection(const QStringList &lines, const QString &section)
{
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString name = sectionName(lines.at(i));
        if (!name.isNull() && name.compare(section.trimmed(), Qt::CaseInsensitive) == 0) {
            return i;
        }
    }
    return -1;
}

QString oneLine(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String(" "));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

} // namespace

QString readIniValue(const QString &section, const QString &key, const QString &file)
{
    const QStringList lines = load(resolvedFile(file)).lines;
    const qsizetype header = findSection(lines, section);
    if (header < 0) {
        return {};
    }
    const qsizetype at = findKey(lines, header, key.trimmed(), nullptr);
    if (at < 0) {
        return {};
    }
    const QString &line = lines.at(at);
    QString value = line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (value.size() > MaxValueLength) {
        value.truncate(MaxValueLength);
        if (value.back().isHighSurrogate()) {
            value.chop(1); // never leave half a character
        }
    }
    return value;
}

bool writeIniValue(const QString &section, const QString &key, const QString &value,
                   const QString &file)
{
    const QString path = resolvedFile(file);
    IniText text = load(path);
    if (text.unreadable) {
        return false;
    }
    QStringList &lines = text.lines;
    const QString sect = oneLine(section).trimmed();
    const QString k = oneLine(key).trimmed();
    const QString v = oneLine(value);

    const qsizetype header = findSection(lines, sect);
    if (header < 0) {
        if (!lines.isEmpty() && !lines.constLast().trimmed().isEmpty()) {
            lines.append(QString());
        }
        lines.append(QLatin1Char('[') + sect + QLatin1Char(']'));
        lines.append(k + QLatin1Char('=') + v);
    } else {
        qsizetype end = 0;
        const qsizetype at = findKey(lines, header, k, &end);
        if (at >= 0) {
            // Keep the key as the file spells it.
            const QString &line = lines.at(at);
            lines[at] = line.left(line.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + v;
        } else {
            // After the section's last entry, before the blank lines that part it from the next.
            while (end > header + 1 && lines.at(end - 1).trimmed().isEmpty()) {
                --end;
            }
            lines.insert(end, k + QLatin1Char('=') + v);
        }
    }

    // Written whole or not at all: a failed write never leaves half a settings file.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        return false;
    }
    out.write((lines.join(text.lineBreak) + text.lineBreak).toUtf8());
    return out.commit();
}

QString iniPath()
{
    return paths::settingsFile(QStringLiteral("system.ini"));
}

int iniInt(const QString &section, const QString &key, const QString &file)
{
    bool ok = false;
    const int n = readIniValue(section, key, file).toInt(&ok);
    return ok ? n : 0;
}
