// fuzz-libs: bnmindmanagermodel
// Topic.Xml put on arbitrary text: the caption and ink it takes, and elements kept for the next get.
// What a put accepted must read back the same way when put again.
#include "platform/com/Bstr.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "standins/mindmanager/MmHeadlessHost.h"
#include "standins/mindmanager/MmModel.h"
#include "typelib/MindManager.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace bn::standins::mm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MmHeadlessHost host;
    static const std::shared_ptr<MmModel> model = MmModel::create(6, &host);
    static const std::shared_ptr<MapState> map = model->addMap(true);
    static bn::com::CComPtr<IMm6Topic> topic = [] {
        bn::com::CComPtr<IDispatch> object;
        std::u16string guid;
        model->insertTopic(*map, map->doc.central().guid, -1, u"topic", &guid);
        model->topicObject(*map, guid, &object);
        bn::com::CComPtr<IMm6Topic> t;
        object->QueryInterface(IID_IMm6Topic, reinterpret_cast<void**>(&t));
        return t;
    }();

    const bn::com::CComBSTR input(bn::com::utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size)));
    if (topic->put_Xml(input) != S_OK) return 0;
    bn::com::CComBSTR first, second;
    if (topic->get_Xml(&first) != S_OK) std::abort();
    if (topic->put_Xml(first) != S_OK) std::abort();
    if (topic->get_Xml(&second) != S_OK || first.view() != second.view()) std::abort();
    return 0;
}
