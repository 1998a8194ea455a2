// What the alarm tests share: a registry, an application-data and a runtime folder of each test's
// own, a fixed clock, and small zipped maps written as the native adapter lays them out.
#pragma once
#include "Addins/Alarm/common/AlarmClock.h"
#include "Addins/Alarm/common/NotifierLink.h"
#include "platform/com/Bstr.h"
#include "support/TempEnv.h"
#include "support/TempRegistry.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace bn::test
{

// 2026-12-14, a Monday, as an automation date.
constexpr DATE kToday = 46370;

// `xml` as Document.xml stores it: UTF-16LE after a byte-order mark.
inline std::string Utf16Document(const std::u16string& xml)
{
    std::string bytes("\xFF\xFE", 2);
    for (char16_t c : xml) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    return bytes;
}

inline void WriteZip(const std::string& path, const std::string& entryName, const std::string& data)
{
    zipFile z = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(z, nullptr) << path;
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip(z, entryName.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9), ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(z, data.data(), unsigned(data.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
    ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);
}

// A zipped map whose `tasks` element holds `tasksXml`.
inline void WriteMap(const std::string& path, const std::u16string& tasksXml, const std::u16string& description = u"Plan")
{
    WriteZip(path, "Document.xml",
             Utf16Document(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<project name=\"P\"><tasks name=\"" +
                           description + u"\">" + tasksXml + u"</tasks></project>"));
}

// A zipped map of one marked topic whose small Document.xml claims to unpack to 500 MiB.
inline void WriteZipBomb(const std::string& path)
{
    WriteMap(path, u"<task id=\"1\"><attributes name=\"Alarm\" value=\"TRUE\"/></task>");
    std::string bytes = readFile(path);
    for (size_t at = 0; at + 30 < bytes.size(); ++at)
        if (bytes[at] == 'P' && bytes[at + 1] == 'K' && bytes[at + 2] == 1 && bytes[at + 3] == 2)
            for (int b = 0; b < 4; ++b)
                bytes[at + 24 + b] = char((500u << 20) >> (8 * b));
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::u16string Marked(const std::u16string& value = u"TRUE")
{
    return u"<attributes name=\"Alarm\" value=\"" + value + u"\"/>";
}

// A listening socket in the notifier's place.
class NotifierListener
{
  public:
    NotifierListener()
    {
        fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = NotifierLink::SocketPath().string();
        std::memcpy(address.sun_path, path.data(), path.size());
        EXPECT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address)) << path;
        EXPECT_EQ(0, ::listen(fd, 4));
    }
    ~NotifierListener() { ::close(fd); }
    NotifierListener(const NotifierListener&) = delete;
    NotifierListener& operator=(const NotifierListener&) = delete;
    // The text of the next connection, to its end; "" when none is waiting.
    std::string Next()
    {
        const int client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return {};
        std::string text;
        char buffer[256];
        for (ssize_t n; (n = ::read(client, buffer, sizeof buffer)) > 0;)
            text.append(buffer, size_t(n));
        ::close(client);
        return text;
    }
    int fd;
};

class AlarmTest : public RegistryTest
{
  protected:
    void SetUp() override
    {
        dir = makeTempDir("alarm");
        setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", makeTempDir("run").c_str(), 1);
        SetToday(kToday);
    }
    void TearDown() override { AlarmClock::Set({}); }
    void SetToday(DATE day)
    {
        AlarmClock::Set([day] { return day + 0.5; });
    }
    std::u16string PathOf(const std::string& name) const { return bn::com::utf8ToUtf16(dir + "/" + name); }
    std::string dir;
};

} // namespace bn::test
