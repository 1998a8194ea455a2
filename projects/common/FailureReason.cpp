#include "common/FailureReason.h"

#include "platform/com/Types.h"

#include <cstdio>

namespace
{

constexpr HRESULT kDiskFullCodes[] = {HRESULT_FROM_WIN32(112) /* ERROR_DISK_FULL */,
                                      HRESULT_FROM_WIN32(39) /* ERROR_HANDLE_DISK_FULL */,
                                      static_cast<HRESULT>(0x80030070u) /* STG_E_MEDIUMFULL */};
// A program the work was handed to ended, or let go of the objects, before answering.
constexpr HRESULT kGoneCodes[] = {RPC_E_SERVER_UNAVAILABLE, RPC_E_DISCONNECTED, RPC_E_CONNECTION_TERMINATED,
                                  CO_E_OBJNOTCONNECTED};

bool OneOf(HRESULT hr, const auto& codes)
{
    for (const HRESULT code : codes)
        if (hr == code) return true;
    return false;
}

} // namespace

std::u16string FailureCodeWords(long code)
{
    const HRESULT hr = HRESULT(code);
    if (OneOf(hr, kDiskFullCodes)) return u"The disk is full.";
    if (OneOf(hr, kGoneCodes)) return u"The program doing the work for it went away before it was done.";
    if (hr == E_OUTOFMEMORY) return u"There is not enough memory for it.";
    if (hr == E_ACCESSDENIED) return u"Access to the file or its folder is denied.";
    return {};
}

std::u16string FailureCodeText(long hr)
{
    char code[24];
    std::snprintf(code, sizeof code, "error 0x%08lX", static_cast<unsigned long>(hr) & 0xFFFFFFFFul);
    return std::u16string(code, code + std::char_traits<char>::length(code));
}

std::u16string SaveFailureReason(std::u16string_view reason, long hr)
{
    if (!reason.empty() || !FAILED(HRESULT(hr))) return std::u16string(reason);
    if (std::u16string words = FailureCodeWords(hr); !words.empty()) return words;
    return u"It could not be written (" + FailureCodeText(hr) + u").";
}
