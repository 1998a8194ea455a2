// The attachment records of a map kept in step with a host application.
#include "Brennic/core/CMMAttachments.h"
#include "platform/com/ComPtr.h"

#include <gtest/gtest.h>

using bn::com::CComBSTR;
using bn::com::CComPtr;

TEST(MMAttachments, RecordsAreAddedAndReadBack)
{
    CComPtr<CMMAttachments> records;
    ASSERT_EQ(S_OK, bn::com::createObject(&records));
    records->Add(CComBSTR(u"one.doc"), 10, 1.5);
    // A null name is accepted when a record is added.
    records->Add(nullptr, 20, 2.5);
    LONG count = 0;
    records->Count(&count);
    EXPECT_EQ(2, count);

    CComBSTR location(u"x");
    location.Empty();
    // A record added without a file location returns S_OK and leaves the text null.
    EXPECT_EQ(S_OK, records->GetFileLocation(1, &location));
    EXPECT_TRUE(!location);
    CComBSTR name;
    LONG size = 0;
    DATE time = 0;
    records->GetProperties(0, &name, &size, &time);
    EXPECT_EQ(u"one.doc", name.view());
    EXPECT_EQ(10, size);
    EXPECT_EQ(1.5, time);

    // The properties and the file location of a record are set by separate calls, and both read
    // back unchanged.
    records->SetProperties(1, CComBSTR(u"two.doc"), 30, 3.5);
    records->SetFileLocation(1, CComBSTR(u"/tmp/two.doc"));
    name.Empty();
    records->GetProperties(1, &name, &size, &time);
    EXPECT_EQ(u"two.doc", name.view());
    EXPECT_EQ(30, size);
    records->GetFileLocation(1, &location);
    EXPECT_EQ(u"/tmp/two.doc", location.view());
}

TEST(MMAttachments, RemoveIsNotSupportedButRemoveAllIs)
{
    CComPtr<CMMAttachments> records;
    ASSERT_EQ(S_OK, bn::com::createObject(&records));
    records->Add(CComBSTR(u"a"), 1, 0);
    // Remove refuses with E_NOTIMPL and leaves the count at 1, while RemoveAll empties the list.
    EXPECT_EQ(E_NOTIMPL, records->Remove(0));
    LONG count = 0;
    records->Count(&count);
    EXPECT_EQ(1, count);
    EXPECT_EQ(S_OK, records->RemoveAll());
    records->Count(&count);
    EXPECT_EQ(0, count);
}

TEST(MMAttachments, IndexesOutsideTheListAreRefused)
{
    CComPtr<CMMAttachments> records;
    ASSERT_EQ(S_OK, bn::com::createObject(&records));
    records->Add(CComBSTR(u"a"), 1, 0);
    CComBSTR text;
    LONG size = 0;
    DATE time = 0;
    // With one record only index 0 is valid, so 1, -1 and 5 are refused by the getters and setters
    // alike.
    EXPECT_EQ(E_INVALIDARG, records->GetProperties(1, &text, &size, &time));
    EXPECT_EQ(E_INVALIDARG, records->SetProperties(-1, nullptr, 0, 0));
    EXPECT_EQ(E_INVALIDARG, records->GetFileLocation(5, &text));
    EXPECT_EQ(E_INVALIDARG, records->SetFileLocation(1, nullptr));
}
