// Connecting an event sink to one of MindManager's event sources through its connection point.
#pragma once
#include "platform/com/Types.h"
#include "platform/com/Unknown.h"

HRESULT AdviseMmEvents(IUnknown* source, REFIID events, IUnknown* sink, DWORD* cookie);
// Quietly ends a connection; a source that is gone is let be.
void UnadviseMmEvents(IUnknown* source, REFIID events, DWORD cookie);
