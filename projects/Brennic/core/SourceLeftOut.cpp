#include "Brennic/core/SourceLeftOut.h"

#include "common/IKeptSourceContent.h"
#include "platform/com/ComBstr.h"

std::optional<SourceLeftOut> LeftOutBySave(IBNAdapter* writer,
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
        if (!out) {
            out.emplace(SourceLeftOut{std::u16string(source.view()), std::u16string(what.view())});
        } else {
            out->source += u", " + std::u16string(source.view());
            out->what += u"; " + std::u16string(what.view());
        }
    }
    return out;
}
