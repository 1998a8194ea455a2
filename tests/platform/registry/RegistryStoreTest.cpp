/*
 * Exercises a registry emulation that keeps each hive as a text file in .reg format, calling it
 * through the Win32-style functions and the Key wrapper and checking both the returned codes and
 * the bytes written to the hive file. The fixture's registry object supplies the folder and hive
 * paths. Its use() call points the store at another folder, so a copied or hand-written file is
 * read afresh, and writeMachineHive() sets up a separate read-only machine layer. The checks span
 * name case and sort order, the merged classes root, value encodings, names that are not valid
 * UTF-16 or UTF-8, handle checks, concurrent writers, damaged or unwritable hives, and the depth,
 * name-length and size limits.
 */
#include "platform/registry/HiveFile.h"
#include "support/Processes.h"
#include "support/TempRegistry.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using bn::reg::Key;
using bn::test::exitedWith;
using bn::test::keyExists;
using bn::test::readFile;
using bn::test::valueOf;
using bn::test::waitOrKill;

namespace {

// Returns the subkey names of root\path in enumeration order. It uses EXPECT rather than ASSERT
// because gtest's ASSERT macros can only return from a function returning void, so a failure is
// recorded and the function still returns the names it gathered.
std::vector<std::u16string> subkeysOf(HKEY root, const std::u16string& path)
{
    Key key;
    EXPECT_EQ(key.open(root, path), ERROR_SUCCESS);
    std::vector<std::u16string> names;
    EXPECT_EQ(key.enumSubkeys(names), ERROR_SUCCESS);
    return names;
}

// Enumerates value names by index until a call stops succeeding. The only stop the test accepts is
// ERROR_NO_MORE_ITEMS, so any other error is recorded as a failure but also ends the list.
std::vector<std::u16string> valueNamesOf(HKEY root, const std::u16string& path)
{
    Key key;
    EXPECT_EQ(key.open(root, path), ERROR_SUCCESS);
    std::vector<std::u16string> names;
    OLECHAR buf[256];
    for (DWORD i = 0;; ++i) {
        // cch is in and out: it gives the buffer size in characters and comes back as the name's
        // length. It must be reset before each call, or a short name would shrink the buffer for
        // the next one.
        DWORD cch = 256;
        const LONG r = RegEnumValue(key.handle(), i, buf, &cch, nullptr, nullptr, nullptr);
        if (r != ERROR_SUCCESS) {
            EXPECT_EQ(r, ERROR_NO_MORE_ITEMS);
            return names;
        }
        // The name is built from the count that cch returns, so the empty name of a default value
        // comes out as an empty string.
        names.emplace_back(buf, cch);
    }
}

} // namespace

using RegistryStore = bn::test::RegistryTest;

// Names match without regard to case but keep the case of their first creation. Writing VALUE
// replaces the data of Value, yet enumeration and the file still show Value, and the key stays Foo
// though it was reopened as FOO.
TEST_F(RegistryStore, NamesCompareWithoutCaseAndKeepTheirCase)
{
    Key created;
    DWORD disposition = 0;
    ASSERT_EQ(created.create(HKEY_CURRENT_USER, u"Software\\Foo", KEY_ALL_ACCESS, &disposition), ERROR_SUCCESS);
    // The disposition tells a new key from an existing one; the second create below must report
    // REG_OPENED_EXISTING_KEY because its path differs only in case.
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    ASSERT_EQ(created.setString(u"Value", u"one"), ERROR_SUCCESS);
    ASSERT_EQ(created.setString(u"VALUE", u"two"), ERROR_SUCCESS); // the same value

    Key again;
    ASSERT_EQ(again.create(HKEY_CURRENT_USER, u"SOFTWARE\\FOO", KEY_ALL_ACCESS, &disposition), ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
    std::u16string text;
    EXPECT_EQ(again.queryString(u"value", text), ERROR_SUCCESS);
    EXPECT_EQ(text, u"two");

    // Looking up software in lower case finds the Software key, and its one subkey keeps the
    // spelling Foo.
    EXPECT_EQ(subkeysOf(HKEY_CURRENT_USER, u"software"), std::vector<std::u16string>{u"Foo"});
    EXPECT_EQ(valueNamesOf(HKEY_CURRENT_USER, u"Software\\Foo"), std::vector<std::u16string>{u"Value"});
    const std::string file = readFile(registry.hivePath("HKEY_CURRENT_USER"));
    // The file holds a section header with the full path, followed by the value under its first
    // name with its last data.
    EXPECT_NE(file.find("[HKEY_CURRENT_USER\\Software\\Foo]\n\"Value\"=\"two\"\n"), std::string::npos) << file;
}

// Subkeys and values enumerate by upper-cased name, compared unit by unit. A to Z lie below '_'
// (0x5F) and É (U+00C9) lies above it, so _under follows gamma and precedes both accented names;
// ÉS and ÉTÉ then differ at S against T. Alpha precedes ALPHA2 as its prefix.
TEST_F(RegistryStore, EnumerationIsSortedByUpperCaseNames)
{
    Key key;
    ASSERT_EQ(key.create(HKEY_CURRENT_USER, u"Software\\Order"), ERROR_SUCCESS);
    // Compared upper-cased, as the original platform does: '_' comes after the letters.
    for (const char16_t* name : {u"beta", u"_under", u"Alpha", u"gamma", u"ALPHA2", u"\u00e9t\u00e9", u"\u00c9s"}) {
        Key sub;
        ASSERT_EQ(sub.create(key.handle(), name), ERROR_SUCCESS);
        // Each name is used for both a subkey and a DWORD value, so both lists can be checked
        // against the same order.
        ASSERT_EQ(key.setDword(name, 1), ERROR_SUCCESS);
    }
    // The default value has the empty name, which sorts before every other, so the value list is
    // the subkey list with an empty name in front.
    ASSERT_EQ(key.setString(u"", u"default"), ERROR_SUCCESS);
    const std::vector<std::u16string> sorted = {u"Alpha", u"ALPHA2", u"beta", u"gamma", u"_under", u"\u00c9s",
                                                u"\u00e9t\u00e9"};
    EXPECT_EQ(subkeysOf(HKEY_CURRENT_USER, u"Software\\Order"), sorted);
    std::vector<std::u16string> values = {u""};
    values.insert(values.end(), sorted.begin(), sorted.end());
    EXPECT_EQ(valueNamesOf(HKEY_CURRENT_USER, u"Software\\Order"), values);

    OLECHAR small[3];
    DWORD cch = 3;
    // A three-character buffer cannot hold Alpha, the first subkey, so the call reports
    // ERROR_MORE_DATA.
    EXPECT_EQ(RegEnumKeyEx(key.handle(), 0, small, &cch), ERROR_MORE_DATA);
    cch = 3;
    // Seven subkeys take indices 0 to 6, so index 7 is past the end.
    EXPECT_EQ(RegEnumKeyEx(key.handle(), 7, small, &cch), ERROR_NO_MORE_ITEMS);
}

// HKEY_CLASSES_ROOT shows the union of HKLM\SOFTWARE\Classes and HKCU\Software\Classes. Where both
// hold a key, the user's values win, the machine's other values still show, and names match across
// the two without regard to case.
TEST_F(RegistryStore, ClassesRootMergesUserOverMachine)
{
    Key machine, user, userOnly;
    ASSERT_EQ(machine.create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\Thing"), ERROR_SUCCESS);
    ASSERT_EQ(machine.setString(u"", u"machine"), ERROR_SUCCESS);
    ASSERT_EQ(machine.setString(u"MachineOnly", u"m"), ERROR_SUCCESS);
    ASSERT_EQ(user.create(HKEY_CURRENT_USER, u"Software\\Classes\\thing"), ERROR_SUCCESS);
    ASSERT_EQ(user.setString(u"", u"user"), ERROR_SUCCESS);
    ASSERT_EQ(userOnly.create(HKEY_CURRENT_USER, u"Software\\Classes\\UserOnly"), ERROR_SUCCESS);

    EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, u"Thing", u""), u"user");
    EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, u"Thing", u"MachineOnly"), u"m");
    const std::vector<std::u16string> merged = subkeysOf(HKEY_CLASSES_ROOT, u"");
    ASSERT_EQ(merged.size(), 2u);
    // The merged Thing may take its spelling from either hive, so both are accepted.
    EXPECT_TRUE(merged[0] == u"Thing" || merged[0] == u"thing");
    EXPECT_EQ(merged[1], u"UserOnly");
    // Value names are merged too: the default comes from the user's key and MachineOnly from the
    // machine's, with the default listed once.
    EXPECT_EQ(valueNamesOf(HKEY_CLASSES_ROOT, u"Thing"), (std::vector<std::u16string>{u"", u"MachineOnly"}));

    // Writes go to the machine's classes unless the key exists only among the user's.
    Key thing, onlyUser, fresh;
    ASSERT_EQ(thing.open(HKEY_CLASSES_ROOT, u"Thing", KEY_ALL_ACCESS), ERROR_SUCCESS);
    // Thing exists in both hives, so this write lands in the machine hive only, as the checks
    // below show.
    ASSERT_EQ(thing.setString(u"Written", u"w"), ERROR_SUCCESS);
    ASSERT_EQ(onlyUser.open(HKEY_CLASSES_ROOT, u"UserOnly", KEY_ALL_ACCESS), ERROR_SUCCESS);
    ASSERT_EQ(onlyUser.setString(u"Written", u"w"), ERROR_SUCCESS);
    // A key in neither hive is created under the machine's classes, together with its intermediate
    // key Fresh.
    ASSERT_EQ(fresh.create(HKEY_CLASSES_ROOT, u"Fresh\\Sub"), ERROR_SUCCESS);
    EXPECT_EQ(valueOf(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\Thing", u"Written"), u"w");
    EXPECT_EQ(valueOf(HKEY_CURRENT_USER, u"Software\\Classes\\Thing", u"Written"), u"<missing>");
    EXPECT_EQ(valueOf(HKEY_CURRENT_USER, u"Software\\Classes\\UserOnly", u"Written"), u"w");
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\Fresh\\Sub"));

    // Deleting through the merged view removes the key from both hives.
    EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, u"THING"), ERROR_SUCCESS);
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, u"Thing"));
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Classes\\Thing"));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, u"Software\\Classes\\Thing"));
    // The handle opened before the delete still refers to the deleted key, so writes through it
    // fail with ERROR_KEY_DELETED.
    EXPECT_EQ(thing.setString(u"After", u"x"), ERROR_KEY_DELETED);
}

// Writes one value of each kind, checks the exact text each takes in the hive file, then reads a
// copy of the file through the store and compares type and bytes. Texts a quoted string can hold
// are written quoted, with backslash and quote escaped. A text with a newline, a multi-string and
// an expandable string become hex(1), hex(7) and hex(2) lists of their UTF-16 bytes.
TEST_F(RegistryStore, ValuesRoundTripThroughTheFile)
{
    const std::vector<BYTE> longBlob(100, 0xAB);
    const char16_t multi[] = u"one\0two\0";
    const char16_t expand[] = u"%HOME%/x";
    const char16_t lines[] = u"two\nlines";
    const struct Case {
        const char16_t* name;
        DWORD type;
        std::vector<BYTE> data;
        const char* line; // expected in the file (a prefix of the value's text)
    } cases[] = {
        {u"", REG_SZ, {}, "@=\"say \\\"hi\\\" C:\\\\dir\"\n"},
        {u"@", REG_SZ, {}, "\"@\"=\"\"\n"},
        {u"Count", REG_DWORD, {10, 0, 0, 0}, "\"Count\"=dword:0000000a\n"},
        {u"Blob", REG_BINARY, {0x00, 0x01, 0xFE}, "\"Blob\"=hex:00,01,fe\n"},
        {u"Empty", REG_BINARY, {}, "\"Empty\"=hex:\n"},
        {u"Long", REG_BINARY, longBlob, "\"Long\"=hex:ab,ab,"},
        {u"Multi", REG_MULTI_SZ, {}, "\"Multi\"=hex(7):6f,00,6e,00,65,00,00,00,74,00,77,00,6f,00,00,00,00,00\n"},
        {u"Expand", REG_EXPAND_SZ, {}, "\"Expand\"=hex(2):25,00,48,00"},
        {u"Lines", REG_SZ, {}, "\"Lines\"=hex(1):74,00,77,00,6f,00,0a,00"},
        {u"Gr\u00fc\u00dfe \"q\"", REG_SZ, {}, "\"Gr\xC3\xBC\xC3\x9F" "e \\\"q\\\"\"=\"\xE2\x82\xAC\"\n"},
    };
    // Takes the raw UTF-16 bytes of chars code units. std::size of a char16_t array counts its
    // terminating zero, so passing it keeps the terminator in the data.
    auto bytesOf = [](const char16_t* text, size_t chars) {
        return std::vector<BYTE>(reinterpret_cast<const BYTE*>(text), reinterpret_cast<const BYTE*>(text + chars));
    };
    std::vector<std::vector<BYTE>> data;
    for (const Case& c : cases) data.push_back(c.data);
    const char16_t quoted[] = u"say \"hi\" C:\\dir";
    // The texts are filled in here rather than in the table, since the data must include the
    // terminating zero unit. For example, u"" with one character gives two zero bytes, and the
    // last case is one character plus its terminator, four bytes.
    data[0] = bytesOf(quoted, std::size(quoted));
    data[1] = bytesOf(u"", 1);
    // multi holds two embedded terminators plus the array's own, so the list ends with two zero
    // units, as the expected hex(7) line does.
    data[6] = bytesOf(multi, std::size(multi));
    data[7] = bytesOf(expand, std::size(expand));
    data[8] = bytesOf(lines, std::size(lines));
    data[9] = bytesOf(u"\u20ac", 2);

    Key key;
    ASSERT_EQ(key.create(HKEY_CURRENT_USER, u"Software\\Values"), ERROR_SUCCESS);
    // RegSetValueEx is called directly so each case can pass its own type and exact byte count.
    for (size_t i = 0; i < std::size(cases); ++i)
        ASSERT_EQ(RegSetValueEx(key.handle(), cases[i].name, 0, cases[i].type, data[i].data(),
                                static_cast<DWORD>(data[i].size())),
                  ERROR_SUCCESS);

    const std::string file = readFile(registry.hivePath("HKEY_CURRENT_USER"));
    // HKEY_CURRENT_USER\Software has no values: the section of its subkey implies it.
    EXPECT_EQ(file.rfind("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Values]\n", 0), 0u)
        << file;
    for (const Case& c : cases) EXPECT_NE(file.find(c.line), std::string::npos) << c.line << "\nin\n" << file;
    std::istringstream lineReader(file);
    // No line may pass 80 characters, which forces the 100-byte blob, 300 characters as hex, onto
    // continued lines.
    for (std::string line; std::getline(lineReader, line);) EXPECT_LE(line.size(), 80u) << line;

    // A copy of the file in another folder is read afresh.
    const std::string copy = bn::test::makeTempDir("registry-copy");
    fs::copy_file(registry.hivePath("HKEY_CURRENT_USER"), copy + "/HKEY_CURRENT_USER.reg");
    // After use(), every read comes from parsing the copied file.
    registry.use(copy);
    Key reread;
    ASSERT_EQ(reread.open(HKEY_CURRENT_USER, u"Software\\Values"), ERROR_SUCCESS);
    for (size_t i = 0; i < std::size(cases); ++i) {
        DWORD type = 0, cb = 0;
        // A null data pointer asks only for the type and the byte size.
        ASSERT_EQ(RegQueryValueEx(reread.handle(), cases[i].name, nullptr, &type, nullptr, &cb), ERROR_SUCCESS);
        std::vector<BYTE> got(cb);
        // With cb 0 or 1, a one-byte buffer would already suffice, so the too-small check runs
        // only for longer data. It must fail with ERROR_MORE_DATA and report the full size needed.
        if (cb > 1) {
            DWORD shortCb = 1;
            EXPECT_EQ(RegQueryValueEx(reread.handle(), cases[i].name, nullptr, &type, got.data(), &shortCb),
                      ERROR_MORE_DATA);
            EXPECT_EQ(shortCb, cb);
        }
        ASSERT_EQ(RegQueryValueEx(reread.handle(), cases[i].name, nullptr, &type, got.data(), &cb), ERROR_SUCCESS);
        EXPECT_EQ(type, cases[i].type) << i;
        EXPECT_EQ(got, data[i]) << i;
    }
}

// Names are UTF-16 and need not be valid: lone surrogates have no UTF-8 form, yet keys and values
// named by different ones (or by U+FFFD itself) stay apart in the file and when it is read again.
TEST_F(RegistryStore, NamesThatAreNotValidUtf16StayDistinctInTheFile)
{
    // Six names that differ unit by unit: a with one of three lone surrogates, a with a real
    // U+FFFD, a high surrogate then b then a lone high surrogate, and a valid pair that must be
    // written as one four-byte UTF-8 character.
    const std::u16string names[] = {u"a\xD800", u"a\xD801", u"a\xDC00", u"a\xFFFD", u"\xDBFF" u"b\xD800", u"a\xD800\xDC00"};
    Key odd;
    ASSERT_EQ(odd.create(HKEY_CURRENT_USER, u"Software\\Odd"), ERROR_SUCCESS);
    for (size_t i = 0; i < std::size(names); ++i) {
        Key sub;
        ASSERT_EQ(sub.create(odd.handle(), names[i]), ERROR_SUCCESS);
        // Each name gets the digit of its index as data, both as a value under Odd and as its
        // subkey's default, so a name merged with another would show the wrong digit.
        const std::u16string data(1, char16_t(u'0' + i));
        ASSERT_EQ(sub.setString(u"", data), ERROR_SUCCESS);
        ASSERT_EQ(odd.setString(names[i], data), ERROR_SUCCESS);
    }
    const std::string file = readFile(registry.hivePath("HKEY_CURRENT_USER"));
    EXPECT_NE(file.find("[HKEY_CURRENT_USER\\Software\\Odd\\a\xF0\x90\x80\x80]"), std::string::npos)
        << "a surrogate pair is one character\n" << file;

    const std::string copy = bn::test::makeTempDir("registry-odd");
    fs::copy_file(registry.hivePath("HKEY_CURRENT_USER"), copy + "/HKEY_CURRENT_USER.reg");
    registry.use(copy);
    // Six subkeys and six values after re-reading the copy mean no two names collapsed into one.
    EXPECT_EQ(subkeysOf(HKEY_CURRENT_USER, u"Software\\Odd").size(), std::size(names));
    EXPECT_EQ(valueNamesOf(HKEY_CURRENT_USER, u"Software\\Odd").size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) {
        const std::u16string data(1, char16_t(u'0' + i));
        EXPECT_EQ(valueOf(HKEY_CURRENT_USER, u"Software\\Odd\\" + names[i]), data) << i;
        EXPECT_EQ(valueOf(HKEY_CURRENT_USER, u"Software\\Odd", names[i]), data) << i;
    }
}

// A hive made elsewhere (a .reg import: its header, CR LF) may name keys and values, and hold texts,
// with bytes that are no UTF-8: each such name stays apart from every other, and from the valid name
// that U+FFFD would make of it, and a rewrite of the hive keeps names and texts byte for byte.
TEST_F(RegistryStore, NamesAndTextsThatAreNotUtf8InAnImportedHiveStayAsTheyAre)
{
    const std::string names[] = {
        "b\xFE", "b\xFF",               // two invalid bytes
        "a\xFF", "a\xEF\xBF\xBD",       // an invalid byte beside a real U+FFFD
        "a\xC0\x80", "c\xE1\x80",       // an overlong form, a character cut short
        "d\xED\xB3\xBE",                // the three bytes of a lone surrogate that stands for a byte
        "e\xED\xA0\x80\xED\xB0\x80",    // a surrogate pair in three bytes each
        "f\xED\xA0\x80" "g",            // a lone surrogate in its three bytes, as this store writes one
    };
    // The hive is written by hand with CR LF line ends. Value i under Odd holds v<i>, subkey i
    // holds k<i> as its default, and OddTexts holds each odd byte string as the text of t<i>.
    std::string hive = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Odd]\r\n";
    for (size_t i = 0; i < std::size(names); ++i)
        hive += "\"" + names[i] + "\"=\"v" + std::to_string(i) + "\"\r\n";
    for (size_t i = 0; i < std::size(names); ++i)
        hive += "\r\n[HKEY_CURRENT_USER\\Software\\Odd\\" + names[i] + "]\r\n@=\"k" + std::to_string(i) + "\"\r\n";
    hive += "\r\n[HKEY_CURRENT_USER\\Software\\OddTexts]\r\n";
    for (size_t i = 0; i < std::size(names); ++i)
        hive += "\"t" + std::to_string(i) + "\"=\"" + names[i] + "\"\r\n";
    const std::string dir = bn::test::makeTempDir("registry-imported");
    // Binary mode lets the CR LF and the raw bytes reach the file unchanged.
    std::ofstream(dir + "/HKEY_CURRENT_USER.reg", std::ios::binary) << hive;
    registry.use(dir);
    ASSERT_EQ(valueNamesOf(HKEY_CURRENT_USER, u"Software\\Odd").size(), std::size(names));
    // Nine values and nine subkeys after loading mean that no two of the nine names were read as
    // one.
    ASSERT_EQ(subkeysOf(HKEY_CURRENT_USER, u"Software\\Odd").size(), std::size(names));

    // A write rewrites the hive.
    Key odd;
    ASSERT_EQ(odd.open(HKEY_CURRENT_USER, u"Software\\Odd", KEY_ALL_ACCESS), ERROR_SUCCESS);
    // A write rewrites the whole hive, so this one value is enough to send every imported name and
    // text through the writer.
    ASSERT_EQ(odd.setString(u"written", u"now"), ERROR_SUCCESS);
    const std::string file = readFile(registry.hivePath("HKEY_CURRENT_USER"));
    for (size_t i = 0; i < std::size(names); ++i) {
        // The rewrite uses LF line ends, and each name must come back with exactly its imported
        // bytes: as a value name, as a section name and as a text.
        EXPECT_NE(file.find("\n\"" + names[i] + "\"=\"v" + std::to_string(i) + "\"\n"), std::string::npos)
            << i << "\n"
            << file;
        EXPECT_NE(file.find("[HKEY_CURRENT_USER\\Software\\Odd\\" + names[i] + "]\n@=\"k" + std::to_string(i) + "\"\n"),
                  std::string::npos)
            << i << "\n" << file;
        EXPECT_NE(file.find("\n\"t" + std::to_string(i) + "\"=\"" + names[i] + "\"\n"), std::string::npos)
            << i << "\n" << file;
    }
    EXPECT_EQ(valueOf(HKEY_CURRENT_USER, u"Software\\OddTexts", u"t0").size(), 2u) << "one unit for the byte";
    // Read back, every name still names its own value and key.
    registry.use(dir);
    // The written value adds one to the nine names.
    EXPECT_EQ(valueNamesOf(HKEY_CURRENT_USER, u"Software\\Odd").size(), std::size(names) + 1);
    for (const std::u16string& name : valueNamesOf(HKEY_CURRENT_USER, u"Software\\Odd")) {
        if (name == u"written") continue;
        const std::u16string value = valueOf(HKEY_CURRENT_USER, u"Software\\Odd", name);
        ASSERT_EQ(value.size(), 2u);
        // Value i holds v followed by the digit i, and with nine names every index is one digit,
        // so the value is two units long and substr(1) is that digit. For example, value v4 must
        // pair with the subkey whose default is k4.
        EXPECT_EQ(valueOf(HKEY_CURRENT_USER, u"Software\\Odd\\" + name), u"k" + value.substr(1));
    }
}

// A hive whose folder does not exist reads as empty. Opens, queries and deletes report
// ERROR_FILE_NOT_FOUND, enumeration finds nothing, and neither the file nor any folder is created.
TEST_F(RegistryStore, ReadingCreatesNothing)
{
    registry.use(bn::test::makeTempDir("registry-absent") + "/not/there");
    HKEY key = 0;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Missing", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegOpenKeyEx(HKEY_CLASSES_ROOT, u"CLSID", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegQueryValueEx(HKEY_LOCAL_MACHINE, u"x", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    OLECHAR name[64];
    DWORD cch = 64;
    EXPECT_EQ(RegEnumKeyEx(HKEY_CLASSES_ROOT, 0, name, &cch), ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(RegDeleteValue(HKEY_CURRENT_USER, u"x"), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteTree(HKEY_CURRENT_USER, u"Software\\Missing"), ERROR_FILE_NOT_FOUND);
    // The folder is .../not/there, so the absence of its parent .../not shows that no call made
    // any folder on the way.
    EXPECT_FALSE(fs::exists(fs::path(registry.folder()).parent_path()));

    // Opening an existing key for writing, or "creating" it again, leaves the file alone.
    registry.use(bn::test::makeTempDir("registry-existing"));
    Key made;
    ASSERT_EQ(made.create(HKEY_CURRENT_USER, u"Software\\Here"), ERROR_SUCCESS);
    struct stat before {}, after {};
    // The inode is taken after the first create and compared after a create differing only in case
    // and an open for write access, so a replaced file would show a different inode.
    ASSERT_EQ(stat(registry.hivePath("HKEY_CURRENT_USER").c_str(), &before), 0);
    Key again, opened;
    ASSERT_EQ(again.create(HKEY_CURRENT_USER, u"software\\here"), ERROR_SUCCESS);
    ASSERT_EQ(opened.open(HKEY_CURRENT_USER, u"Software\\Here", KEY_ALL_ACCESS), ERROR_SUCCESS);
    ASSERT_EQ(stat(registry.hivePath("HKEY_CURRENT_USER").c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
}

// Handles are ids issued by the store and checked on each use. Unknown, zero and already closed
// ids give ERROR_INVALID_HANDLE, and a read-only handle refuses writes.
TEST_F(RegistryStore, HandlesAreCheckedIds)
{
    EXPECT_EQ(RegCloseKey(12345), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegSetValueEx(0, u"x", 0, REG_DWORD, nullptr, 0), ERROR_INVALID_HANDLE);

    HKEY key = 0;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\Handles", KEY_ALL_ACCESS, &key, nullptr), ERROR_SUCCESS);
    EXPECT_NE(key, 0u);
    // Issued ids stay below HKEY_CLASSES_ROOT.
    EXPECT_LT(key, HKEY_CLASSES_ROOT);
    HKEY readOnly = 0;
    ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software\\Handles", 0, KEY_READ, &readOnly), ERROR_SUCCESS);
    // Opening the same key again gives a separate handle with its own access rights.
    EXPECT_NE(readOnly, key);
    const DWORD one = 1;
    EXPECT_EQ(RegSetValueEx(readOnly, u"x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
              ERROR_ACCESS_DENIED);

    HKEY child = 0;
    ASSERT_EQ(RegCreateKeyEx(key, u"Child", KEY_ALL_ACCESS, &child, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, u"Software\\Handles"), ERROR_ACCESS_DENIED); // has a subkey
    EXPECT_EQ(RegDeleteKey(key, u"Child"), ERROR_SUCCESS);
    // Child was deleted through its parent while still open. Its handle can still be closed, but
    // writes through it report ERROR_KEY_DELETED.
    EXPECT_EQ(RegSetValueEx(child, u"x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), ERROR_KEY_DELETED);

    EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(child), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueEx(child, u"x", nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
    // A name containing a newline is refused with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(RegCreateKeyEx(key, u"bad\nname", KEY_ALL_ACCESS, &child, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegCloseKey(readOnly), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

// Two forked children each reopen the shared key and write 150 DWORD values named p<child>_<i> at
// the same time. The parent must then find all 300, so neither writer's rewrite of the hive
// dropped the other's values.
TEST_F(RegistryStore, TwoProcessesWritingOneHiveLoseNothing)
{
    constexpr int kWrites = 150;
    Key shared;
    ASSERT_EQ(shared.create(HKEY_CURRENT_USER, u"Software\\Shared"), ERROR_SUCCESS);
    pid_t children[2];
    for (int p = 0; p < 2; ++p) {
        children[p] = fork();
        ASSERT_GE(children[p], 0);
        if (children[p] == 0) {
            int failures = 0;
            for (int i = 0; i < kWrites; ++i) {
                Key key;
                const std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
                failures += key.open(HKEY_CURRENT_USER, u"Software\\Shared", KEY_ALL_ACCESS) != ERROR_SUCCESS;
                failures += key.setDword(std::u16string(name.begin(), name.end()), DWORD(i)) != ERROR_SUCCESS;
            }
            // The exit status carries the failure count, capped at 100 so it stays within the
            // range an exit status can hold.
            _exit(failures > 100 ? 100 : failures);
        }
    }
    for (pid_t child : children) {
        // waitOrKill yields no status when the child did not end, and the assert turns that into a
        // failure.
        const std::optional<int> status = waitOrKill(child);
        ASSERT_TRUE(status) << "the writer did not end";
        EXPECT_TRUE(exitedWith(status, 0)) << *status;
    }
    for (int p = 0; p < 2; ++p) {
        for (int i = 0; i < kWrites; ++i) {
            const std::string name = "p" + std::to_string(p) + "_" + std::to_string(i);
            DWORD value = 0;
            // The parent's handle was opened before the fork, and its queries must see every value
            // both children wrote.
            EXPECT_EQ(shared.queryDword(std::u16string(name.begin(), name.end()), value), ERROR_SUCCESS) << name;
            EXPECT_EQ(value, DWORD(i));
        }
    }
}

// A hive that fails to parse refuses reads and writes with ERROR_BADDB, is left untouched on disk,
// and is reported once on stderr with its path and the faulty line.
TEST_F(RegistryStore, DamagedHiveIsReportedAndLeftAsItIs)
{
    // Counting the header as the first line, the Bad entry is the fifth, the line the report must
    // name.
    const std::string damaged = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software]\n"
                                "\"Good\"=dword:00000001\n\"Bad\"=bogus\n";
    fs::create_directories(registry.folder());
    std::ofstream(registry.hivePath("HKEY_CURRENT_USER"), std::ios::binary) << damaged;

    testing::internal::CaptureStderr();
    HKEY key = 0;
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"Software", 0, KEY_READ, &key), ERROR_BADDB);
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, u"Software\\New", KEY_ALL_ACCESS, &key, nullptr), ERROR_BADDB);
    const DWORD one = 1;
    EXPECT_EQ(RegSetValueEx(HKEY_CURRENT_USER, u"x", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4),
              ERROR_BADDB);
    // The other hive still works.
    Key machine;
    // HKLM has its own file, so a damaged user hive does not stop it.
    EXPECT_EQ(machine.create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Fine"), ERROR_SUCCESS);
    const std::string messages = testing::internal::GetCapturedStderr();

    EXPECT_EQ(readFile(registry.hivePath("HKEY_CURRENT_USER")), damaged);
    const size_t first = messages.find(registry.hivePath("HKEY_CURRENT_USER"));
    ASSERT_NE(first, std::string::npos) << messages;
    EXPECT_NE(messages.find("line 5"), std::string::npos) << messages;
    // Three failing calls give one report: the path must not appear again after its first mention.
    EXPECT_EQ(messages.find(registry.hivePath("HKEY_CURRENT_USER"), first + 1), std::string::npos) << "reported once";
}

// With the folder and the hive made read-only, a process without write rights can still open and
// read keys, while writes and creates report ERROR_ACCESS_DENIED and the file stays as it was.
TEST_F(RegistryStore, UnwritableFolderDeniesWritesAndKeepsReads)
{
    // Outside the test's private root, so another user can reach it: as root, the check runs in a
    // child that gives up its rights, since root may write anywhere.
    std::string dir = (fs::temp_directory_path() / "bnregistry-ro-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so dir.data() must be writable; dir then names the new
    // folder.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    registry.use(dir + "/registry");
    Key key;
    ASSERT_EQ(key.create(HKEY_CURRENT_USER, u"Software\\Kept"), ERROR_SUCCESS);
    ASSERT_EQ(key.setDword(u"Value", 7), ERROR_SUCCESS);
    const std::string before = readFile(registry.hivePath("HKEY_CURRENT_USER"));
    // dir is opened to everyone so the child can still reach the folder after giving up its
    // rights; the folder and the file lose their write bits.
    chmod(dir.c_str(), 0755);
    chmod(registry.folder().c_str(), 0555);
    chmod(registry.hivePath("HKEY_CURRENT_USER").c_str(), 0444);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Root ignores file permissions, so a root child switches to group and user 65534 first.
        // Group comes before user because after setuid the process can no longer change its group.
        // Exit 90 marks a failed switch.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
        Key reader;
        DWORD value = 0;
        int failures = 0;
        failures += reader.open(HKEY_CURRENT_USER, u"Software\\Kept") != ERROR_SUCCESS;
        failures += reader.queryDword(u"Value", value) != ERROR_SUCCESS || value != 7;
        Key writer;
        failures += writer.open(HKEY_CURRENT_USER, u"Software\\Kept", KEY_ALL_ACCESS) != ERROR_SUCCESS;
        // Weights 10 and 20 keep the kinds of failure apart in the exit status: 1 to 3 from the
        // reads and the open, 10 if the write was not denied, 20 if the create was not denied.
        failures += (writer.setDword(u"Value", 8) != ERROR_ACCESS_DENIED) * 10;
        Key made;
        failures += (made.create(HKEY_CURRENT_USER, u"Software\\New") != ERROR_ACCESS_DENIED) * 20;
        _exit(failures);
    }
    const std::optional<int> status = waitOrKill(child);
    ASSERT_TRUE(status) << "the reader did not end";
    EXPECT_TRUE(exitedWith(status, 0)) << *status;
    EXPECT_EQ(readFile(registry.hivePath("HKEY_CURRENT_USER")), before);
    // The folder regains its write bit so remove_all can delete the file inside it; errors are
    // swallowed through ec.
    chmod(registry.folder().c_str(), 0755);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// A read-only machine layer, the hive that writeMachineHive puts in machineFolder(), lies under
// the user's own HKEY_LOCAL_MACHINE hive. Reads see both, while writes and deletes touch only the
// user's file, and the machine file keeps its text throughout.
TEST_F(RegistryStore, TheMachineLayerLiesReadOnlyBelowTheUsersHives)
{
    const std::u16string settingsPath = u"SOFTWARE\\BN\\Brennic\\Settings";
    const std::u16string adapters = u"SOFTWARE\\BN\\Brennic\\Adapters";
    registry.writeMachineHive("[HKEY_LOCAL_MACHINE\\SOFTWARE\\BN\\Brennic\\Adapters\\Machine.Adapter.1]\n\n"
                              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\BN\\Brennic\\Settings]\n"
                              "\"DontShowStartScreen\"=\"TRUE\"\n\"Shared\"=\"machine\"\n\n"
                              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\Machine.Adapter.1\\CLSID]\n@=\"{1}\"\n");
    const std::string machineHive = registry.machineFolder() + "/HKEY_LOCAL_MACHINE.reg";
    const std::string machineText = readFile(machineHive);

    EXPECT_EQ(subkeysOf(HKEY_LOCAL_MACHINE, adapters), std::vector<std::u16string>{u"Machine.Adapter.1"});
    EXPECT_EQ(valueOf(HKEY_LOCAL_MACHINE, settingsPath, u"DontShowStartScreen"), u"TRUE");
    EXPECT_EQ(valueOf(HKEY_CLASSES_ROOT, u"Machine.Adapter.1\\CLSID"), u"{1}");
    // The machine layer's keys show under HKLM and the classes root, not under HKCU.
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, u"SOFTWARE\\BN"));

    // Writes go to the user's hive and win over the machine's values.
    Key settings, added, classes;
    ASSERT_EQ(settings.open(HKEY_LOCAL_MACHINE, settingsPath, KEY_ALL_ACCESS), ERROR_SUCCESS);
    // Shared exists in the machine layer, yet setting it writes to the user's HKLM hive, and that
    // value is the one read back.
    ASSERT_EQ(settings.setString(u"Shared", u"user"), ERROR_SUCCESS);
    DWORD disposition = 0;
    ASSERT_EQ(added.create(HKEY_LOCAL_MACHINE, adapters + u"\\User.Adapter.1", KEY_ALL_ACCESS, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
    ASSERT_EQ(classes.create(HKEY_CLASSES_ROOT, u"Machine.Adapter.1\\CurVer", KEY_ALL_ACCESS, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(valueOf(HKEY_LOCAL_MACHINE, settingsPath, u"Shared"), u"user");
    EXPECT_EQ(subkeysOf(HKEY_LOCAL_MACHINE, adapters),
              (std::vector<std::u16string>{u"Machine.Adapter.1", u"User.Adapter.1"}));
    // CurVer, created through the classes root, joins the machine layer's CLSID under the same
    // key.
    EXPECT_EQ(subkeysOf(HKEY_CLASSES_ROOT, u"Machine.Adapter.1"), (std::vector<std::u16string>{u"CLSID", u"CurVer"}));
    EXPECT_EQ(readFile(machineHive), machineText);
    const std::string userHive = readFile(registry.hivePath("HKEY_LOCAL_MACHINE"));
    EXPECT_NE(userHive.find("\"Shared\"=\"user\""), std::string::npos) << userHive;
    EXPECT_NE(userHive.find("Classes\\Machine.Adapter.1\\CurVer]"), std::string::npos) << userHive;

    // A delete takes what the user's hive holds, and the machine's shows again; what only the
    // machine layer holds cannot be deleted.
    EXPECT_EQ(settings.deleteValue(u"Shared"), ERROR_SUCCESS);
    EXPECT_EQ(valueOf(HKEY_LOCAL_MACHINE, settingsPath, u"Shared"), u"machine");
    // The user's copy is gone, so the second delete meets only the machine's value and is refused.
    EXPECT_EQ(settings.deleteValue(u"Shared"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(settings.deleteValue(u"DontShowStartScreen"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, (adapters + u"\\Machine.Adapter.1").c_str()), ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, u"Machine.Adapter.1\\CLSID"), ERROR_ACCESS_DENIED);
    // User.Adapter.1 lives only in the user's hive, so its tree can be deleted.
    EXPECT_EQ(RegDeleteTree(HKEY_LOCAL_MACHINE, (adapters + u"\\User.Adapter.1").c_str()), ERROR_SUCCESS);
    EXPECT_EQ(subkeysOf(HKEY_LOCAL_MACHINE, adapters), std::vector<std::u16string>{u"Machine.Adapter.1"});
    EXPECT_EQ(readFile(machineHive), machineText);

    // An empty variable means no machine layer; a damaged one is reported and read as empty.
    setenv("BN_MACHINE_REGISTRY_DIR", "", 1);
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, adapters + u"\\Machine.Adapter.1"));
    // Pointing the variable at the machine folder again brings the layer back for the damaged-file
    // check below.
    setenv("BN_MACHINE_REGISTRY_DIR", registry.machineFolder().c_str(), 1);
    std::ofstream(machineHive, std::ios::trunc) << "not a hive\n";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, adapters + u"\\Machine.Adapter.1"));
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, settingsPath)) << "the user's hive is still read";
    EXPECT_NE(testing::internal::GetCapturedStderr().find(machineHive), std::string::npos);
}

// Depth counts levels from the top of the hive, and each name may have up to 255 characters. Both
// limits hold for create and open.
TEST_F(RegistryStore, KeysAreAtMost512LevelsDeepWithNamesOfAt255Characters)
{
    // path(n) builds n levels of k separated by backslashes; for example, path(3) is k\k\k.
    const auto path = [](size_t levels) {
        std::u16string p = u"k";
        for (size_t i = 1; i < levels; ++i)
            p += u"\\k";
        return p;
    };
    Key key;
    EXPECT_EQ(key.create(HKEY_CURRENT_USER, path(512)), ERROR_SUCCESS);
    EXPECT_EQ(key.create(HKEY_CURRENT_USER, path(513)), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key.open(HKEY_CURRENT_USER, path(513)), ERROR_INVALID_PARAMETER);
    // The classes root lies two levels down in its hive.
    EXPECT_EQ(key.create(HKEY_CLASSES_ROOT, path(510)), ERROR_SUCCESS);
    // With the classes root two levels down, 510 levels below it reach 512 in the hive, and 511
    // would reach 513.
    EXPECT_EQ(key.create(HKEY_CLASSES_ROOT, path(511)), ERROR_INVALID_PARAMETER);
    // Relative to an open key, the whole depth counts.
    Key deep;
    ASSERT_EQ(deep.open(HKEY_CURRENT_USER, path(500), KEY_ALL_ACCESS), ERROR_SUCCESS);
    // deep is 500 levels down, so 12 more reach 512 and 13 would pass the limit.
    EXPECT_EQ(key.create(deep.handle(), path(12)), ERROR_SUCCESS);
    EXPECT_EQ(key.create(deep.handle(), path(13)), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(key.create(HKEY_CURRENT_USER, std::u16string(255, u'n')), ERROR_SUCCESS);
    // A 255-character name is accepted; one more character is refused.
    EXPECT_EQ(key.create(HKEY_CURRENT_USER, std::u16string(256, u'n')), ERROR_INVALID_PARAMETER);
    // The refused 513-level create and open left the 512-level key in place.
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, path(512)));

    // Hive files beyond either limit are not read.
    std::string deepSection = "[HKEY_CURRENT_USER";
    for (int i = 0; i < 513; ++i)
        deepSection += "\\k";
    const std::string tooDeep = std::string("Windows Registry Editor Version 5.00\n\n") + deepSection + "]\n";
    const std::string tooLong =
        "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\" + std::string(256, 'n') + "]\n";
    for (const std::string& text : {tooDeep, tooLong}) {
        registry.renew();
        fs::create_directories(registry.folder());
        std::ofstream(registry.hivePath("HKEY_CURRENT_USER"), std::ios::binary) << text;
        testing::internal::CaptureStderr();
        HKEY handle = 0;
        // A file past either limit is treated as damaged: the open fails with ERROR_BADDB and a
        // message starting registry: goes to stderr.
        EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, u"k", 0, KEY_READ, &handle), ERROR_BADDB);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("registry: "), std::string::npos);
    }
}

// Only keys with values and keys without subkeys get a section of their own: a chain of keys 512
// levels deep with names of 255 characters is one section, not one per level with every ancestor's
// path again, so a value written under it is a write of some hundred kilobytes, not of 33 MB.
TEST_F(RegistryStore, ADeepKeyIsOneSectionOfTheHive)
{
    // Builds kMaxKeyDepth levels, each named by kMaxKeyName copies of one letter cycling from a to
    // z, so neighbouring levels differ.
    std::u16string path;
    std::vector<std::u16string> names;
    for (size_t level = 0; level < bn::reg::kMaxKeyDepth; ++level) {
        names.emplace_back(bn::reg::kMaxKeyName, char16_t(u'a' + level % 26));
        path += (level ? u"\\" : u"") + names.back();
    }
    Key deep;
    ASSERT_EQ(deep.create(HKEY_CURRENT_USER, path), ERROR_SUCCESS);
    ASSERT_EQ(deep.setString(u"Value", u"deep"), ERROR_SUCCESS);
    // The first 256 names take 256 times kMaxKeyName characters plus the 255 backslashes between
    // them, so middle is the key at level 256 and names[256] is its only subkey.
    const std::u16string middle = path.substr(0, 256 * bn::reg::kMaxKeyName + 255);
    Key half;
    ASSERT_EQ(half.open(HKEY_CURRENT_USER, middle, KEY_ALL_ACCESS), ERROR_SUCCESS);
    ASSERT_EQ(half.setString(u"Half", u"way"), ERROR_SUCCESS);

    const std::string file = readFile(registry.hivePath("HKEY_CURRENT_USER"));
    // The whole file stays under 250,000 bytes, far below what repeating every ancestor's path in
    // each level's section would take.
    EXPECT_LT(file.size(), 250'000u);
    size_t sections = 0;
    // Sections are counted as a newline followed by [, which also counts the first section after
    // the header's blank line. Two means the deep key and middle, with no section per level.
    for (size_t at = file.find("\n["); at != std::string::npos; at = file.find("\n[", at + 1)) ++sections;
    EXPECT_EQ(sections, 2u) << "the deep key and the one with a value half way";

    // Read afresh, every level is there with its one subkey.
    const std::string copy = bn::test::makeTempDir("registry-copy");
    fs::copy_file(registry.hivePath("HKEY_CURRENT_USER"), copy + "/HKEY_CURRENT_USER.reg");
    registry.use(copy);
    EXPECT_EQ(valueOf(HKEY_CURRENT_USER, path, u"Value"), u"deep");
    EXPECT_EQ(valueOf(HKEY_CURRENT_USER, middle, u"Half"), u"way");
    // The root's only subkey is the first level, though no section names it alone; the deep key's
    // section implies it.
    EXPECT_EQ(subkeysOf(HKEY_CURRENT_USER, u""), std::vector<std::u16string>{names[0]});
    EXPECT_EQ(subkeysOf(HKEY_CURRENT_USER, middle), std::vector<std::u16string>{names[256]});
    EXPECT_TRUE(subkeysOf(HKEY_CURRENT_USER, path).empty());
}

// Every write rewrites its hive, so a hive may not grow without bound: a write that would take it
// past its size is refused with its own error, names the file on stderr and changes nothing.
// Writes that shrink an oversized hive (one left by an older version) still go through.
TEST_F(RegistryStore, AWriteThatWouldGrowAHiveBeyondItsBoundIsRefused)
{
    Key key;
    ASSERT_EQ(key.create(HKEY_CURRENT_USER, u"Software\\Big"), ERROR_SUCCESS);
    ASSERT_EQ(key.setString(u"Small", u"kept"), ERROR_SUCCESS);
    const std::string hive = registry.hivePath("HKEY_CURRENT_USER");
    const std::string before = readFile(hive);

    // Binary data takes three characters a byte in the file.
    const std::vector<BYTE> blob(bn::reg::kMaxHiveBytes / 3 + 1000, 0x5A);
    testing::internal::CaptureStderr();
    // A blob of kMaxHiveBytes / 3 + 1000 bytes needs at least kMaxHiveBytes + 3000 characters as
    // hex, so the file it needs is past the bound whatever else the hive holds.
    EXPECT_EQ(key.setBinary(u"Blob", blob), ERROR_REGISTRY_QUOTA_LIMIT);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(hive), std::string::npos) << said;
    EXPECT_NE(said.find("refused"), std::string::npos) << said;
    // The refused write leaves the file byte for byte as before, and the store holds no Blob
    // afterwards.
    EXPECT_TRUE(readFile(hive) == before) << "the hive file changed";
    DWORD cb = 0;
    EXPECT_EQ(RegQueryValueEx(key.handle(), u"Blob", nullptr, nullptr, nullptr, &cb), ERROR_FILE_NOT_FOUND);
    // The refusal does not block later writes that fit.
    EXPECT_EQ(key.setString(u"After", u"fine"), ERROR_SUCCESS);
    EXPECT_EQ(valueOf(HKEY_CURRENT_USER, u"Software\\Big", u"Small"), u"kept");

    // A hive already beyond the bound: writes that grow it are refused, deletions go through.
    std::string oversized = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Big]\n\"Blob\"=hex:";
    // Writes the same oversized blob as a hand-made hex list with a backslash continuation after
    // every 25 bytes, so each line holds about 75 characters of hex.
    for (size_t i = 0; i < blob.size(); ++i) oversized += i % 25 == 24 ? "5a,\\\n  " : "5a,";
    oversized += "5a\n";
    { std::ofstream(hive, std::ios::binary | std::ios::trunc) << oversized; }
    testing::internal::CaptureStderr();
    // Adding text grows an already oversized hive, so it is refused; the captured stderr is only
    // drained here.
    EXPECT_EQ(key.setString(u"More", u"text"), ERROR_REGISTRY_QUOTA_LIMIT);
    testing::internal::GetCapturedStderr();
    // Deleting the blob shrinks the hive below the bound, so it is written, leaving a file under
    // 1000 bytes, and the write refused a moment ago now succeeds.
    EXPECT_EQ(RegDeleteValue(key.handle(), u"Blob"), ERROR_SUCCESS);
    EXPECT_LT(readFile(hive).size(), 1000u);
    EXPECT_EQ(key.setString(u"More", u"text"), ERROR_SUCCESS);
}
