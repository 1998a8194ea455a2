// The sink of MindManager 6's event interface.
#pragma once
#include "Addapters/mmcommon/CMmEventSink.h"

using CMm6EventSink = CMmEventSink<DMm6Events>;
