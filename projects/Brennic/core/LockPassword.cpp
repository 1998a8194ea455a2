/*
 * Hashes and checks topic-lock passwords with PBKDF2 over HMAC-SHA-256, built from Qt's MAC, hash
 * and random classes. StoredLockPassword draws a fresh salt, derives the key and writes prefix,
 * rounds, salt and key separated by colons. LockPasswordMatches reads that text back with
 * ParseHash and derives the key again from the typed password with the stored salt and rounds, so
 * hashes written with another round count still match. Values that are not readable hashes are
 * compared as clear text.
 */
#include "Brennic/core/LockPassword.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QString>

#include <iterator>

namespace
{

constexpr char16_t kPrefix[] = u"bnlock:pbkdf2-sha256:";
constexpr int kIterations = 20000;
// A document could ask for any number of rounds: more than this is taken as damage, not as a hash.
constexpr int kMaxIterations = 1000000;
constexpr int kSaltBytes = 16;
// The key is exactly one SHA-256 output, so one PBKDF2 block is enough.
constexpr int kKeyBytes = 32;

// PBKDF2 with HMAC-SHA-256, one block (the key is as long as the hash).
QByteArray DeriveKey(const QByteArray& password, const QByteArray& salt, int iterations)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    // The 32-bit big-endian block number 1 that PBKDF2 appends to the salt for the first block.
    mac.addData(QByteArray("\0\0\0\1", 4));
    QByteArray u = mac.result();
    QByteArray key = u;
    // Each further round MACs the previous round's output and XORs it into the key; iterations 1
    // leaves the first output alone. reset() clears the data but keeps the password as the MAC
    // key.
    for (int i = 1; i < iterations; ++i) {
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int b = 0; b < key.size(); ++b)
            key[b] = static_cast<char>(key[b] ^ u[b]);
    }
    return key;
}

QByteArray Utf8(std::u16string_view text)
{
    // Both the clear-text comparison and the hashing use these UTF-8 bytes, so the two sides
    // always see one encoding.
    return QString::fromStdU16String(std::u16string(text)).toUtf8();
}

// Both of the same length compared without an early end.
bool SameBytes(const QByteArray& a, const QByteArray& b)
{
    // A length mismatch returns at once; only equal lengths are compared byte by byte.
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

struct ParsedHash {
    int iterations = 0;
    QByteArray salt;
    QByteArray key;
};

bool ParseHash(std::u16string_view stored, ParsedHash& parsed)
{
    // Skips the prefix without checking it; callers test IsHashedLockPassword first.
    const QString rest =
        QString::fromStdU16String(std::u16string(stored.substr(std::char_traits<char16_t>::length(kPrefix))));
    // Base64 contains no colon, so an extra colon gives more than three parts and the value is
    // refused.
    const QList<QString> parts = rest.split(u':');
    if (parts.size() != 3) return false;
    bool ok = false;
    parsed.iterations = parts[0].toInt(&ok);
    // A non-number, zero, a negative count or more than a million rounds is refused.
    if (!ok || parsed.iterations < 1 || parsed.iterations > kMaxIterations) return false;
    const auto strict = QByteArray::AbortOnBase64DecodingErrors;
    const auto salt = QByteArray::fromBase64Encoding(parts[1].toLatin1(), strict);
    const auto key = QByteArray::fromBase64Encoding(parts[2].toLatin1(), strict);
    // Strict decoding fails on any invalid character; the salt must not be empty and the key must
    // be 32 bytes.
    if (!salt || !key || salt.decoded.isEmpty() || key.decoded.size() != kKeyBytes) return false;
    parsed.salt = salt.decoded;
    parsed.key = key.decoded;
    return true;
}

} // namespace

bool IsHashedLockPassword(std::u16string_view stored)
{
    return stored.starts_with(kPrefix);
}

std::u16string StoredLockPassword(std::u16string_view password)
{
    // Hashing an already hashed value would make the real password stop matching, so such values
    // are returned unchanged.
    if (password.empty() || IsHashedLockPassword(password)) return std::u16string(password);
    // Four 32-bit words from the system generator make the 16 salt bytes.
    quint32 words[kSaltBytes / 4];
    QRandomGenerator::system()->generate(std::begin(words), std::end(words));
    const QByteArray salt(reinterpret_cast<const char*>(words), kSaltBytes);
    const QByteArray key = DeriveKey(Utf8(password), salt, kIterations);
    const QString text = QString::fromStdU16String(kPrefix) + QString::number(kIterations) + u':' +
                         QString::fromLatin1(salt.toBase64()) + u':' + QString::fromLatin1(key.toBase64());
    return text.toStdU16String();
}

bool LockPasswordMatches(std::u16string_view stored, std::u16string_view typed)
{
    ParsedHash parsed;
    // A value without the prefix, or one whose fields cannot be read, is compared as clear text.
    if (!IsHashedLockPassword(stored) || !ParseHash(stored, parsed)) return SameBytes(Utf8(stored), Utf8(typed));
    return SameBytes(DeriveKey(Utf8(typed), parsed.salt, parsed.iterations), parsed.key);
}
