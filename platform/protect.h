// Values protected at rest with a key of this computer, and salted one-way password hashes.
#pragma once

#include <QString>

#include <stdexcept>

class QVariant;

namespace protect {

// Raised when the key file cannot be made or read, or a protected value cannot be opened
// (another computer's key, a damaged value). Its text is fit to show to the user.
class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
    QString text() const { return QString::fromUtf8(what()); }
};

// "enc:" followed by the base64 of nonce and secret box.
QString protectValue(const QString &clear);
// The clear text of a protected value; a value without the "enc:" prefix is clear text as an
// installation delivers it and comes back unchanged. Throws Error when it cannot be opened.
QString unprotectValue(const QString &stored);
bool isProtected(const QString &stored);

// The key file of this computer: under the application data folder unless set (tests).
// Created on first use with 32 random bytes, readable by its owner only.
QString keyFile();
void setKeyFile(const QString &path);

// A new random password to be typed by hand on other computers: five groups of four letters
// and digits that cannot be mistaken for one another (no 0/O, 1/l/I), joined by '-'; about
// 116 bits.
QString randomPassword();

// An Argon2id hash of the password as typed, salted.
QString hashPassword(const QString &clear);
bool isPasswordHash(const QString &stored);
// A hash matches the typed password that hashes to it; any other stored text is a clear value
// (as templates carry it) and matches an equal typed text; a null or empty value matches only
// an empty entry.
bool passwordMatches(const QString &typed, const QVariant &stored);

} // namespace protect
