// A topic's task information. Each put is one change of the topic (its events around it).
#pragma once
#include "platform/com/DispatchImpl.h"
#include "platform/com/Object.h"
#include "standins/mindmanager/TopicPart.h"
#include "typelib/MindManager.h"

namespace bn::standins::mm {

// Holds only the map and the topic's GUID, so each call works on the topic's task as it is at that
// moment.
class CMmTask final : public com::ObjectRoot<CMmTask>, public com::IDispatchImpl<IMmTask>, private TopicPart {
    BN_INTERFACE_MAP(CMmTask, IMmTask)

public:
    CMmTask(std::shared_ptr<MapState> map, std::u16string guid) : TopicPart(std::move(map), std::move(guid)) {}

    HRESULT get_StartDate(DATE* value) override;
    HRESULT put_StartDate(DATE value) override;
    HRESULT get_DueDate(DATE* value) override;
    HRESULT put_DueDate(DATE value) override;
    HRESULT get_DurationHours(LONG* value) override;
    HRESULT put_DurationHours(LONG value) override;
    HRESULT get_DurationUnit(LONG* value) override;
    HRESULT put_DurationUnit(LONG value) override;
    HRESULT get_Priority(LONG* value) override;
    HRESULT put_Priority(LONG value) override;
    HRESULT get_Complete(LONG* value) override;
    HRESULT put_Complete(LONG value) override;
    HRESULT get_Categories(BSTR* value) override;
    HRESULT put_Categories(BSTR value) override;
    HRESULT get_Resources(BSTR* value) override;
    HRESULT put_Resources(BSTR value) override;

private:
    // The destructor is private, so code outside the class can neither delete an instance nor
    // create one on the stack.
    ~CMmTask() = default;
    // Templates over the value type and a field accessor: get checks the out pointer, then copies
    // text or assigns the number; put assigns inside one change of the topic.
    template <class T, class Field> HRESULT get(T* out, Field field);
    template <class T, class Field> HRESULT put(T value, Field field);
};

} // namespace bn::standins::mm
