// What an office stand-in answers when it was asked to show its document, saved the document as a
// file and found no program on the desktop that shows files of that kind: a failure of the call, so
// that the reason travels as the caller's error object, whose description says where the file is
// and, in a paragraph of its own, that nothing can show it. The document itself is complete: an
// export that gets this answer is finished. Real office applications show their documents in their
// own windows and never answer it.
#pragma once
#include "platform/com/Types.h"

inline constexpr HRESULT kDocumentSavedNotShown = HRESULT(0x80040A01);
