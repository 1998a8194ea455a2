// bndoc: documents as the main program sees them, through the registered adapters.
//
//   bndoc dump FILE          prints the document as JSON
//   bndoc build JSON OUT     builds the JSON's document and saves it through the adapter of OUT
//   bndoc convert IN OUT     opens IN and saves it as OUT
//
// Exit status: 0 on success, 1 when opening or saving fails (the reason on stderr), 2 for a wrong
// command line. What the program would show in a message box (an adapter that cannot be loaded,
// attachments of a document left without content, what the saved file leaves out of the file the
// document came from) goes to stderr.
#include "bndoc/DocumentAdapters.h"
#include "bndoc/DocumentJson.h"
#include "bndoc/HeadlessDocumentData.h"

#include "Brennic/core/IApplicationDialogs.h"
#include "Brennic/core/PluginLoader.h"
#include "Brennic/core/SourceLeftOut.h"
#include "common/FailureReason.h"
#include "common/OpenRefusal.h"
#include "platform/com/Activation.h"
#include "platform/com/ComBstr.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace
{

int usage()
{
    std::fprintf(stderr, "usage: bndoc dump FILE\n"
                         "       bndoc build JSON OUT\n"
                         "       bndoc convert IN OUT\n"
                         "Opens and saves documents through the document adapters registered under\n"
                         "HKLM\\SOFTWARE\\BN\\Brennic\\Adapters. Attachment files named in JSON are read\n"
                         "relative to the JSON file's folder.\n");
    return 2;
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "bndoc: %s\n", message.c_str());
    return 1;
}

// The description of the calling thread's error information, taken away from it; empty when none.
std::string takeErrorText()
{
    CComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, &info) != S_OK || !info) return {};
    CComBSTR description;
    info->GetDescription(&description);
    return description.toUtf8();
}

// The program's message boxes, as lines on stderr.
class StderrDialogs final : public IApplicationDialogs
{
  public:
    std::unique_ptr<IProgressWindow> CreateProgressWindow() override { return CreateNoProgressWindow(); }
    bool RunDocumentStyleDialog() override { return false; }
    void ShowErrorMessage(std::u16string_view text, std::u16string_view) override
    {
        std::fprintf(stderr, "bndoc: %s\n", bn::com::utf16ToUtf8(text).c_str());
    }
    void TranslateChildControls(LONG) override {}
};

class Session
{
  public:
    Session()
    {
        CoInitialize(nullptr);
        m_ok = SUCCEEDED(bn::com::createObject(&m_host));
        if (m_ok) m_adapters.Load(m_host);
    }
    ~Session()
    {
        m_adapters.Unload();
        m_host = nullptr;
        CoUninitialize();
    }

    bool Ok() const { return m_ok; }
    HeadlessDocumentData* Host() const { return m_host; }

    int Open(const char* path)
    {
        const std::u16string file = bn::com::utf8ToUtf16(path);
        // Refused for the same reasons, in the same words, as the program refuses it.
        const auto refuse = [&](const std::u16string& reason) {
            return fail(std::string("cannot open ") + path + ": " + bn::com::utf16ToUtf8(reason));
        };
        if (const std::u16string problem = FileAccessProblem(file); !problem.empty()) return refuse(problem);
        LONG type = 0;
        IBNAdapter* adapter = m_adapters.Find(file, &type);
        if (!adapter) return fail(std::string("no document adapter reads ") + path);
        m_host->DisableRedraw();
        const HRESULT hr = adapter->FileOpen(type, CComBSTR(file), nullptr);
        m_host->EnableRedraw();
        if (FAILED(hr)) return refuse(OpenFailureReason(bn::com::utf8ToUtf16(takeErrorText()), hr));
        if (hr == S_FALSE) ShowAdapterMessage(); // opened, with something to tell
        return 0;
    }

    // `source`: the name of the file the document was read from.
    int Save(const char* path, const char* source)
    {
        const std::u16string file = bn::com::utf8ToUtf16(path);
        IBNAdapter* adapter = m_adapters.Find(file, nullptr);
        if (!adapter) return fail(std::string("no document adapter writes ") + path);
        // What the document came from may hold more than its topics, and this file may hold less than the
        // document (a bare document, no attachment contents): said once the file is written.
        const std::optional<SourceLeftOut> lost =
            LeftOutBySave(adapter, file, static_cast<IDocumentData*>(m_host.p),
                          std::filesystem::path(source).filename().u16string(), m_adapters.All());
        adapter->Connect(m_host);
        const HRESULT hr = adapter->FileSaveAs(CComBSTR(file));
        if (FAILED(hr)) {
            const std::u16string reason = SaveFailureReason(bn::com::utf8ToUtf16(takeErrorText()), hr);
            return fail(std::string("cannot save ") + path + ": " + bn::com::utf16ToUtf8(reason));
        }
        if (hr == S_FALSE) ShowAdapterMessage(); // saved, with something to tell
        if (lost)
            std::fprintf(stderr, "bndoc: %s cannot keep all that %s holds; not in it: %s\n", path,
                         bn::com::utf16ToUtf8(lost->source).c_str(), bn::com::utf16ToUtf8(lost->what).c_str());
        return 0;
    }

  private:
    StderrDialogs m_dialogs;
    ScopedModelHook<IApplicationDialogs> m_dialogsHook{&m_dialogs};
    bool m_ok = false;
    CComPtr<HeadlessDocumentData> m_host;
    DocumentAdapters m_adapters;
};

int dump(const char* file)
{
    Session session;
    if (!session.Ok()) return fail("cannot create the document host");
    if (const int status = session.Open(file)) return status;
    // Written as it is made: a document of long texts is not held again as JSON.
    WriteDocumentJson(session.Host(), [](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); });
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

int build(const char* jsonFile, const char* out)
{
    std::ifstream input(jsonFile, std::ios::binary);
    if (!input) return fail(std::string("cannot read ") + jsonFile);
    std::ostringstream text;
    text << input.rdbuf();
    Session session;
    if (!session.Ok()) return fail("cannot create the document host");
    std::string error;
    const std::filesystem::path folder = std::filesystem::path(jsonFile).parent_path();
    if (!DocumentFromJson(text.str(), session.Host(), folder, error)) return fail(std::string(jsonFile) + ": " + error);
    return session.Save(out, jsonFile);
}

int convert(const char* in, const char* out)
{
    Session session;
    if (!session.Ok()) return fail("cannot create the document host");
    if (const int status = session.Open(in)) return status;
    return session.Save(out, in);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "dump") == 0) return dump(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "build") == 0) return build(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "convert") == 0) return convert(argv[2], argv[3]);
    return usage();
}
