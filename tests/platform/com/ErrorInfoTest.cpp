/*
 * Checks the per-thread error object. CreateErrorInfo builds one, SetErrorInfo stores it, and
 * GetErrorInfo hands it out once and then clears the slot. The fixture empties the slot before and
 * after each test, so no error leaks from one test into the next.
 */
#include "platform/com/ErrorInfo.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

using bn::com::CComBSTR;
using bn::com::CComPtr;

std::u16string descriptionOf(IErrorInfo* info)
{
    CComBSTR text;
    info->GetDescription(&text);
    return std::u16string(text.view());
}

class ErrorInfoTest : public ::testing::Test
{
  protected:
    void SetUp() override { SetErrorInfo(0, nullptr); }
    void TearDown() override { SetErrorInfo(0, nullptr); }
};

TEST_F(ErrorInfoTest, CreatedObjectCarriesFieldsAndIsHandedOverOnce)
{
    // The non-null sentinel shows that GetErrorInfo writes null when no error is set.
    IErrorInfo* none = reinterpret_cast<IErrorInfo*>(1);
    EXPECT_EQ(GetErrorInfo(0, &none), S_FALSE);
    EXPECT_EQ(none, nullptr);

    CComPtr<ICreateErrorInfo> create;
    ASSERT_EQ(CreateErrorInfo(&create), S_OK);
    create->SetGUID(IID_IDispatch);
    create->SetSource(const_cast<LPOLESTR>(u"Brennic.Test"));
    create->SetDescription(const_cast<LPOLESTR>(u"It broke"));
    create->SetHelpContext(7);
    bn::com::CComQIPtr<IErrorInfo> info(create.p);
    ASSERT_TRUE(info);
    ASSERT_EQ(SetErrorInfo(0, info), S_OK);

    CComPtr<IErrorInfo> got;
    ASSERT_EQ(GetErrorInfo(0, &got), S_OK);
    // The very object that was set comes back, not a copy of it.
    EXPECT_EQ(got.p, info.p);
    GUID guid{};
    got->GetGUID(&guid);
    EXPECT_EQ(guid, IID_IDispatch);
    CComBSTR source, helpFile;
    got->GetSource(&source);
    got->GetHelpFile(&helpFile);
    EXPECT_EQ(source.view(), u"Brennic.Test");
    EXPECT_TRUE(!helpFile) << "never set: null";
    EXPECT_EQ(descriptionOf(got), u"It broke");
    DWORD context = 0;
    got->GetHelpContext(&context);
    EXPECT_EQ(context, 7u);

    CComPtr<IErrorInfo> again;
    EXPECT_EQ(GetErrorInfo(0, &again), S_FALSE) << "taking the error clears it";
}

TEST_F(ErrorInfoTest, OneCallHelperAndClearing)
{
    // The UTF-8 text is turned into UTF-16. The literal is split so the hex escape stops at \xBC
    // instead of taking the following 'b' as another hex digit.
    bn::com::setErrorInfo("Brennic.Adapter",
                          "Datei \xC3\xBC"
                          "berschrieben",
                          IID_IUnknown);
    CComPtr<IErrorInfo> got;
    ASSERT_EQ(GetErrorInfo(0, &got), S_OK);
    EXPECT_EQ(descriptionOf(got), u"Datei \u00FCberschrieben");

    // Clearing with null removes the error, however many were set before it.
    bn::com::setErrorInfo(u"first", u"first");
    bn::com::setErrorInfo(u"second", u"second");
    SetErrorInfo(0, nullptr);
    CComPtr<IErrorInfo> cleared;
    EXPECT_EQ(GetErrorInfo(0, &cleared), S_FALSE);

    // Each call replaces the previous error.
    bn::com::setErrorInfo(u"first", u"first");
    bn::com::setErrorInfo(u"second", u"second");
    CComPtr<IErrorInfo> latest;
    ASSERT_EQ(GetErrorInfo(0, &latest), S_OK);
    EXPECT_EQ(descriptionOf(latest), u"second");
}

TEST_F(ErrorInfoTest, EachThreadHasItsOwnError)
{
    bn::com::setErrorInfo(u"main", u"main thread");
    HRESULT seenByOther = E_FAIL;
    std::u16string otherOwn;
    std::thread other([&] {
        CComPtr<IErrorInfo> info;
        // The new thread starts with no error, even though the main thread has one.
        seenByOther = GetErrorInfo(0, &info);
        bn::com::setErrorInfo(u"other", u"other thread");
        CComPtr<IErrorInfo> own;
        if (GetErrorInfo(0, &own) == S_OK) otherOwn = descriptionOf(own);
        // An error still set when this thread ends must not reach the main thread, whose own error
        // stays intact.
        bn::com::setErrorInfo(u"other", u"left behind at thread exit");
    });
    other.join();
    EXPECT_EQ(seenByOther, S_FALSE);
    EXPECT_EQ(otherOwn, u"other thread");
    CComPtr<IErrorInfo> mine;
    ASSERT_EQ(GetErrorInfo(0, &mine), S_OK);
    EXPECT_EQ(descriptionOf(mine), u"main thread");
}

} // namespace
