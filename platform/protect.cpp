/*
 * Encrypts single settings values with a key file of this machine, and makes and checks password
 * hashes, both with libsodium. protectValue and unprotectValue take the key from machineKey, which
 * creates the file when it is missing and keeps the key in the shared KeyState. Password hashes do
 * not depend on that key, so they still work when the key file is lost. Failures are thrown as
 * Error. No lock guards KeyState, so calls that use the key must not overlap between threads.
 */
#include "platform/protect.h"

#include "platform/paths.h"
#include "platform/privatefiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

#include <sodium.h>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace protect {
namespace {

// Marks a stored value as encrypted. Changing it would make values already saved pass for clear
// text.
const QLatin1String Prefix("enc:");
using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

void ensureSodium()
{
    static std::once_flag once;
    // If the lambda throws, the flag stays unset and the next call tries again. sodium_init
    // returns 1 when it has run before, so only a negative result is a failure.
    std::call_once(once, [] {
        if (sodium_init() < 0) {
            throw Error("加密库无法初始化。");
        }
    });
}

// loadedPath is kept beside the key because keyFile can change without setKeyFile, when the data
// folder is pointed elsewhere; machineKey then loads again.
struct KeyState
{
    QString setPath;
    QString loadedPath;
    bool loaded = false;
    Key key{};
};

KeyState &keyState()
{
    static KeyState s;
    return s;
}

[[noreturn]] void keyFileError(const QString &path)
{
    throw Error(QStringLiteral("本机密钥文件 %1 无法读取或创建。").arg(path).toStdString());
}

// Creates the key file exclusively with owner-only rights, so no other user ever sees a key,
// not even for a moment; a file made meanwhile by another process is read instead.
void createKeyFile(const QString &path)
{
    // The result is not needed: if the folder is missing, the open below fails and reports it.
    privatefiles::makeFolder(QFileInfo(path).path()); // the user's data folder: 0700 when made here
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) {
            return;
        }
        keyFileError(path);
    }
    Key key;
    randombytes_buf(key.data(), key.size());
    const bool written = ::write(fd, key.data(), key.size()) == ssize_t(key.size());
    sodium_memzero(key.data(), key.size());
    // close stands first so that it runs even after a failed write. A partial file is removed,
    // because machineKey refuses a wrong length and would go on failing on every later call.
    if (::close(fd) != 0 || !written) {
        ::unlink(name.constData());
        keyFileError(path);
    }
}

const Key &machineKey()
{
    ensureSodium();
    KeyState &s = keyState();
    const QString path = keyFile();
    if (s.loaded && s.loadedPath == path) {
        return s.key;
    }
    if (!QFileInfo::exists(path)) {
        createKeyFile(path);
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        keyFileError(path);
    }
    const QByteArray bytes = f.readAll();
    // A file of the wrong length is refused, not replaced: a new key could not open the values
    // saved with the old one.
    if (bytes.size() != qsizetype(s.key.size())) {
        keyFileError(path);
    }
    // A key file copied in with looser rights is closed to others again.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    std::copy(bytes.begin(), bytes.end(), s.key.begin());
    s.loadedPath = path;
    s.loaded = true;
    // The reference points into the shared state, so it must not be kept across a call to
    // setKeyFile, which wipes the key.
    return s.key;
}

} // namespace

QString keyFile()
{
    const QString &set = keyState().setPath;
    if (!set.isEmpty()) {
        return set;
    }
    // In the data folder, apart from the settings that hold the protected values: a copy of the
    // configuration folder (carried to another computer, kept with the user's dotfiles) opens
    // nothing without it.
    return QDir(paths::dataFolder()).filePath(QStringLiteral("machine.key"));
}

// Wipes the cached key and lets the next use load from the new path. An empty path goes back to
// the data folder.
void setKeyFile(const QString &path)
{
    KeyState &s = keyState();
    sodium_memzero(s.key.data(), s.key.size());
    s.loaded = false;
    s.setPath = path;
}

// Looks at the marker only; whether the value can be decrypted shows in unprotectValue.
bool isProtected(const QString &stored)
{
    return stored.startsWith(Prefix);
}

// The stored form is the prefix and the base64 of nonce, authentication tag and ciphertext. Five
// bytes of text make 24 + 16 + 5 = 45 bytes, 60 characters in base64 and 64 with the prefix.
QString protectValue(const QString &clear)
{
    const Key &key = machineKey();
    const QByteArray plain = clear.toUtf8();
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(box.data());
    // A nonce must never repeat under one key. Since each call draws a new one, protecting the
    // same value twice gives different texts, which cannot be compared to see whether the value
    // changed.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()), plain.size(),
                          nonce, key.data());
    return Prefix + QString::fromLatin1(box.toBase64());
}

// A value without the marker comes back unchanged, so callers can pass any stored setting.
QString unprotectValue(const QString &stored)
{
    if (!isProtected(stored)) {
        return stored;
    }
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(Prefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray &box = decoded.decoded;
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    const Key &key = machineKey();
    // A damaged value may be shorter than the overhead; qMax keeps the size from going negative.
    QByteArray plain(qMax<qsizetype>(0, box.size() - overhead), '\0');
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    // The length test must come before the decryption, which would otherwise read past the end of
    // a short box. Decryption checks the tag, so a changed value or another machine's key throws
    // and never yields wrong text.
    if (!decoded || box.size() < overhead ||
        crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
            box.size() - crypto_secretbox_NONCEBYTES, nonce, key.data()) != 0) {
        throw Error("受保护的设置无法解密：它不是本机保存的，或已损坏。请重新输入。");
    }
    return QString::fromUtf8(plain);
}

// Gives 20 random characters in groups of four, 24 with the hyphens. The alphabet leaves out 0, O,
// 1, l and I, which are easily confused when copied by hand.
QString randomPassword()
{
    ensureSodium();
    static const char Letters[] = "23456789abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ";
    constexpr uint32_t Count = sizeof(Letters) - 1;
    QString password;
    for (int i = 0; i < 20; ++i) {
        if (i > 0 && i % 4 == 0) {
            password += u'-';
        }
        // randombytes_uniform picks every letter with equal chance; a plain remainder would favour
        // some.
        password += QLatin1Char(Letters[randombytes_uniform(Count)]);
    }
    return password;
}

// The result holds its own salt and cost settings, so checking needs nothing else. Hashing the
// same password again gives another text, so compare through passwordMatches, never by equality.
QString hashPassword(const QString &clear)
{
    ensureSodium();
    const QByteArray plain = clear.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, plain.constData(), plain.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        throw Error("密码无法加密保存：内存不足。");
    }
    return QString::fromLatin1(hash);
}

bool isPasswordHash(const QString &stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

bool passwordMatches(const QString &typed, const QVariant &stored)
{
    const QString value = stored.isNull() ? QString() : stored.toString();
    // A null or empty stored value means no password is set, and only an empty entry matches it.
    if (value.isEmpty()) {
        return typed.isEmpty();
    }
    // A stored value without the hash marker is compared directly, with case counting.
    if (!isPasswordHash(value)) {
        return typed == value;
    }
    ensureSodium();
    const QByteArray hash = value.toLatin1();
    const QByteArray plain = typed.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), plain.constData(), plain.size()) == 0;
}

} // namespace protect
