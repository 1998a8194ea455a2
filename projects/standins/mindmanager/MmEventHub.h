// Every event source a client made, so that a change reaches them all. Sources join when they are
// made and leave when they go; firing holds each of them for the length of the event.
#pragma once
#include "platform/com/Types.h"
#include "typelib/MindManager.h"

#include <string>
#include <vector>

struct IDispatch;

namespace bn::standins::mm {

class CMmEventSource;

class MmEventHub {
public:
    // 6 or 5: version 6 passes the text of a topic event by reference, version 5 by value.
    explicit MmEventHub(int version) : version_(version) {}
    MmEventHub(const MmEventHub&) = delete;
    MmEventHub& operator=(const MmEventHub&) = delete;

    int version() const { return version_; }
    // No client listens: the model may skip making event objects.
    bool idle() const { return sources_.empty(); }
    void join(CMmEventSource* source);
    void leave(CMmEventSource* source);
    // (flag, phase) with `object` and a one-element array holding `text`, to every enabled source
    // whose mask holds the flag, on this thread and before the call returns.
    void fire(LONG flag, SHORT phase, IDispatch* object, const std::u16string& text);

private:
    int version_;
    std::vector<CMmEventSource*> sources_; // not counted: a source leaves before it goes
};

} // namespace bn::standins::mm
