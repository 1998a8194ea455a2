#include "Brennic/core/SourceLeftOut.h"

#include "common/IFileLeavesOut.h"
#include "common/IKeptSourceContent.h"
#include "platform/com/ComBstr.h"

namespace
{

void Add(std::optional<SourceLeftOut>& out, std::u16string_view source, std::u16string_view what)
{
    if (!out) {
        out.emplace(SourceLeftOut{std::u16string(source), std::u16string(what)});
        return;
    }
    if (out->source != source) out->source += u", " + std::u16string(source);
    out->what += u"; " + std::u16string(what);
}

} // namespace

std::optional<SourceLeftOut> LeftOutBySave(IBNAdapter* writer, std::u16string_view path, IDocumentData* document,
                                           std::u16string_view documentName,
                                           const std::vector<bn::com::CComPtr<IBNAdapter>>& adapters)
{
    std::optional<SourceLeftOut> out;
    for (const bn::com::CComPtr<IBNAdapter>& adapter : adapters) {
        if (!adapter || adapter.IsEqualObject(writer)) continue;
        bn::com::CComPtr<IKeptSourceContent> kept;
        if (FAILED(adapter->QueryInterface(BN_UUIDOF(IKeptSourceContent), reinterpret_cast<void**>(&kept))) || !kept)
            continue;
        bn::com::CComBSTR source, what;
        if (kept->LeftOutOfTopics(&source, &what) != S_OK || what.Length() == 0) continue;
        Add(out, source.view(), what.view());
    }
    bn::com::CComPtr<IFileLeavesOut> file;
    if (writer && SUCCEEDED(writer->QueryInterface(BN_UUIDOF(IFileLeavesOut), reinterpret_cast<void**>(&file))) &&
        file) {
        bn::com::CComBSTR what;
        if (file->LeftOutOfFile(bn::com::CComBSTR(path), document, &what) == S_OK && what.Length() != 0)
            Add(out, documentName, what.view());
    }
    return out;
}
