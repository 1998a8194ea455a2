// fuzz-libs: bnmindmanagermodel
// Relationship.Xml put on arbitrary text, on a relationship between two topics of a map: the ends,
// labels and form it takes ("{1}" and "{2}" in the text stand for the OIds of the map's two topics).
// What a put accepted must read back the same way when put again.
#include "common/MmOid.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "standins/mindmanager/MmHeadlessHost.h"
#include "standins/mindmanager/MmModel.h"
#include "typelib/MindManager.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

using namespace bn::standins::mm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MmHeadlessHost host;
    static const std::shared_ptr<MmModel> model = MmModel::create(6, &host);
    static const std::shared_ptr<MapState> map = model->addMap(true);
    static std::u16string one, two;
    static bn::com::CComPtr<IMmRelationship> relationship = [] {
        model->insertTopic(*map, map->doc.central().guid, -1, u"one", &one);
        model->insertTopic(*map, map->doc.central().guid, -1, u"two", &two);
        uint64_t id = 0;
        model->addRelationship(*map, one, two, u"label", &id);
        bn::com::CComPtr<IDispatch> object;
        model->topicObject(*map, one, &object);
        bn::com::CComPtr<IMm6Topic> topic;
        object->QueryInterface(IID_IMm6Topic, reinterpret_cast<void**>(&topic));
        bn::com::CComPtr<IMmRelationships> all;
        topic->get_Relationships(-1, &all);
        bn::com::CComPtr<IMmRelationship> r;
        all->get_Item(1, &r);
        return r;
    }();

    std::string text(reinterpret_cast<const char*>(data), size);
    for (const auto& [mark, guid] : {std::pair{std::string("{1}"), &one}, std::pair{std::string("{2}"), &two}})
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1))
            text.replace(at, mark.size(), OidFromGuid(*guid));
    const bn::com::CComBSTR input(bn::com::utf8ToUtf16(text));
    if (relationship->put_Xml(input) != S_OK) return 0;
    bn::com::CComBSTR first, second;
    if (relationship->get_Xml(&first) != S_OK) std::abort();
    if (relationship->put_Xml(first) != S_OK) std::abort();
    if (relationship->get_Xml(&second) != S_OK || first.view() != second.view()) std::abort();
    return 0;
}
