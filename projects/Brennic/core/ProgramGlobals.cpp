#include "Brennic/core/ProgramGlobals.h"

#include "Brennic/core/ClipboardFormat.h"
#include "platform/win/NamedMutex.h"

const std::array<const char16_t*, 10> g_priorityKeys = {u"sNone",      u"sPriority1", u"sPriority2", u"sPriority3",
                                                        u"sPriority4", u"sPriority5", u"sPriority6", u"sPriority7",
                                                        u"sPriority8", u"sPriority9"};

const std::array<const char16_t*, 22> g_percentTexts = {u"None", u"0%",  u"5%",  u"10%", u"15%", u"20%", u"25%", u"30%",
                                                        u"35%",  u"40%", u"45%", u"50%", u"55%", u"60%", u"65%", u"70%",
                                                        u"75%",  u"80%", u"85%", u"90%", u"95%", u"100%"};

// Space : ; , . ! ' ? & * ^ % $ # @ ! ( ) " space \ / LF U+0015: 24 characters.
const std::u16string_view g_strWordSeparators = u" :;,.!'?&*^%$#@!()\" \\/\n\u0015";
const std::u16string_view g_strPathSeparators = u"\\/";

UINT MultiFilerClipboardFormat()
{
    static const UINT format = RegisterClipboardFormat(u"MultiFiler_CA0CF823-CA81-4faa-9410-BE326F13C19D");
    return format;
}

struct SharedMutexHolder::Impl {
    bn::win::NamedMutex mutex{"{F867A4E0-AB31-4a1b-9694-CBD74FBFAADD}"};
};

SharedMutexHolder::SharedMutexHolder() : m_impl(new Impl) {}

SharedMutexHolder::~SharedMutexHolder()
{
    delete m_impl;
}

bool SharedMutexHolder::IsValid() const
{
    return m_impl->mutex.isValid();
}
