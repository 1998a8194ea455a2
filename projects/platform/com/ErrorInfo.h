// Raising the thread's error object in one call, for objects that fail a call and want the caller
// to see why (SetErrorInfo, GetErrorInfo and CreateErrorInfo are in Unknown.h).
#pragma once
#include "platform/com/Unknown.h"

#include <string_view>

namespace bn::com
{

// Replaces the thread's error object with one carrying `source`, `description` and the interface
// that failed. Never fails visibly: without memory the old error object is dropped.
BN_COM_API void setErrorInfo(std::u16string_view source, std::u16string_view description, REFIID iid = IID_NULL);
BN_COM_API void setErrorInfo(std::string_view source, std::string_view description, REFIID iid = IID_NULL);

} // namespace bn::com
