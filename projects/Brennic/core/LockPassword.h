// The password of a topic lock. The lock only guards a topic against edits; it encrypts nothing, so
// what a document keeps of the password must not give the password away: it is stored as a salted,
// slow hash with a recognisable prefix, in place of the password, in the same attribute.
//
//   bnlock:pbkdf2-sha256:<iterations>:<salt, base64>:<key, base64>
//
// Documents written before the hash kept the password in clear text; such a value still unlocks
// with that text, and is hashed when it enters the model. A value that already carries the prefix
// is kept as it is, so a lock that travels through an adapter or a host application and back still
// opens with its password. An empty value is "no password" and stays empty.
#pragma once
#include <string>
#include <string_view>

// True when `stored` carries the hash prefix.
bool IsHashedLockPassword(std::u16string_view stored);
// What the model keeps for `password`: empty and hashed values as they are, anything else hashed
// with a fresh salt.
std::u16string StoredLockPassword(std::u16string_view password);
// True when `typed` opens a lock whose stored password is `stored` (hashed or, from older
// documents, clear text). A hashed value that cannot be read is taken as clear text.
bool LockPasswordMatches(std::u16string_view stored, std::u16string_view typed);
