// The attachment events of a host application's adapter, recorded: each call as one line of text,
// and an added file as a record of the topic's host-map list, as the adapter would add it.
#pragma once
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "typelib/Brennic.h"

#include <string>
#include <vector>

namespace bn::test {

class FakeAttachmentEvents final : public bn::com::ObjectRoot<FakeAttachmentEvents>,
                                   public bn::com::IDispatchImpl<IMMAttachmentEvents> {
    BN_INTERFACE_MAP(FakeAttachmentEvents, IMMAttachmentEvents)

public:
    FakeAttachmentEvents() = default;

    HRESULT OnAddAttachment(LONG taskID, BSTR location) override
    {
        if (records) records->Add(location, 3, 0);
        return Log("add " + std::to_string(taskID) + " " + Text(location));
    }
    HRESULT OnRemoveAttachment(LONG taskID, LONG index) override
    {
        return Log("remove " + std::to_string(taskID) + " " + std::to_string(index));
    }
    HRESULT OnSaveAttachment(LONG taskID, LONG index, BSTR location) override
    {
        return Log("save " + std::to_string(taskID) + " " + std::to_string(index) + " " + Text(location));
    }
    HRESULT OnOpenAttachment(LONG taskID, LONG index) override
    {
        return Log("open " + std::to_string(taskID) + " " + std::to_string(index));
    }
    HRESULT OnRenameAttachment(LONG taskID, LONG index, BSTR newName) override
    {
        return Log("rename " + std::to_string(taskID) + " " + std::to_string(index) + " " + Text(newName));
    }
    HRESULT OnBeforSaveDocument() override { return Log("before save"); }

    std::vector<std::string> calls;
    HRESULT answer = S_OK;
    // Where OnAddAttachment adds its record; may stay null.
    bn::com::CComPtr<IMMAttachments> records;

private:
    ~FakeAttachmentEvents() = default;
    static std::string Text(BSTR text) { return bn::com::utf16ToUtf8(bn::com::bstrView(text)); }
    HRESULT Log(std::string call)
    {
        calls.push_back(std::move(call));
        return answer;
    }
};

} // namespace bn::test
