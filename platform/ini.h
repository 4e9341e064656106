// Private-profile settings files (system.ini, install.ini): sections and keys matched without
// case, UTF-8 text, ';' comment lines. The file name itself is resolved without case in its
// folder, so "system.ini" and "System.ini" name one file.
#pragma once

#include <QString>

// The value of key in section, trimmed and cut at 254 characters; empty when the file, the
// section or the key is missing.
QString readIniValue(const QString &section, const QString &key, const QString &file);

// Sets key in section, creating the file, the section and the key as needed and keeping every
// other line as it stands. Line breaks in the texts become blanks, so a value can never add
// lines of its own. Returns false when the file cannot be written (callers may ignore it).
bool writeIniValue(const QString &section, const QString &key, const QString &value,
                   const QString &file);

// system.ini: the user's copy in the configuration folder (paths::settingsFile).
QString iniPath();

// A whole-number setting (the grid flags): 0 when missing or not a whole number.
int iniInt(const QString &section, const QString &key, const QString &file);
