// Small implementations of Brennic interfaces that remember what they were called with; their
// IDispatch comes from IDispatchImpl.
#pragma once
#include "typelib/Brennic.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComVariant.h"
#include "platform/com/DispatchImpl.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/Object.h"

#include <cstring>
#include <vector>

namespace bn::test {

// A note and an add-in in one object: two dual interfaces, the object's IDispatch is the note's.
class TestNote final : public com::ObjectRoot<TestNote>,
                       public com::IDispatchImpl<ITaskNote>,
                       public com::IDispatchImpl<IBNAddOn> {
    BN_INTERFACE_MAP(TestNote, ITaskNote, IBNAddOn)

public:
    // Each field records the last value its setter was given and is read back by the matching
    // getter; all start at 0.
    LONG rtfColor = 0, fillColor = 0, penWidth = 0, penColor = 0, penFill = 0;
    com::CComBSTR notes;
    // The address 1 is neither null nor a real object, so a test can tell OnConnect(nullptr) apart
    // from no call at all.
    IDocumentData* connected = reinterpret_cast<IDocumentData*>(1);   // "never called"

    // ITaskNote
    HRESULT get_NotesRtfColor(LONG* p) override { return *p = rtfColor, S_OK; }
    // The comma operator stores the value first and then yields S_OK as the result.
    HRESULT put_NotesRtfColor(LONG v) override { return rtfColor = v, S_OK; }
    // Members that return E_NOTIMPL leave their out parameter unwritten.
    HRESULT get_TabletDataNotes(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_TabletDataNotes(BSTR) override { return E_NOTIMPL; }
    HRESULT get_Notes(BSTR* p) override { return notes.CopyTo(p); }
    HRESULT get_PlainNotes(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_Notes(BSTR v) override
    {
        // The caller keeps ownership of an in BSTR, so only its text is kept in notes.
        notes = com::bstrView(v);
        return S_OK;
    }
    HRESULT get_TabletNotesBitmapHandle(LONG*) override { return E_NOTIMPL; }
    // Packs both arguments into one number so a test can check both: width 3 and height 4 give
    // 3004.
    HRESULT get_StretchedTabletNotesBitmapHandle(LONG w, LONG h, LONG* p) override
    {
        *p = w * 1000 + h;
        return S_OK;
    }
    HRESULT get_TabletNotesBitmapDC(LONG*) override { return E_NOTIMPL; }
    HRESULT GetTabletInfoNotes(LONG* width, LONG* color, LONG* fill) override
    {
        *width = penWidth, *color = penColor, *fill = penFill;
        return S_OK;
    }
    // Takes all three pen values in one call, the way GetTabletInfoNotes hands them back.
    HRESULT SetTabletInfoNotes(LONG width, LONG color, LONG fill) override
    {
        penWidth = width, penColor = color, penFill = fill;
        return S_OK;
    }
    // Fails with an error object.
    HRESULT SetDefaultColorsNotes() override
    {
        com::setErrorInfo("TestNote", "no default colours", IID_ITaskNote);
        return E_FAIL;
    }
    // Fails without one.
    HRESULT GetVectorGraphicsData(BSTR*) override { return E_ACCESSDENIED; }
    HRESULT SetVectorGraphicsData(BSTR) override { return E_NOTIMPL; }
    HRESULT get_FillColor(LONG* p) override { return *p = fillColor, S_OK; }
    HRESULT put_FillColor(LONG v) override { return fillColor = v, S_OK; }

    // IBNAddOn
    HRESULT OnConnect(IDocumentData* data) override { return connected = data, S_OK; }
    HRESULT OnDisconnect() override { return S_OK; }

private:
    // A private destructor keeps instances off the stack and out of a plain delete from outside
    // the class.
    ~TestNote() = default;
};

// An attachment list that holds one attachment, which is itself.
class TestAttachment final : public com::ObjectRoot<TestAttachment>,
                             public com::IDispatchImpl<IAttachment>,
                             public com::IDispatchImpl<IAttachments> {
    BN_INTERFACE_MAP(TestAttachment, IAttachment, IAttachments)

public:
    com::CComBSTR fileName;
    DATE time = 0;
    std::vector<BYTE> bytes;

    // IAttachment
    HRESULT get_FileName(BSTR* p) override { return fileName.CopyTo(p); }
    HRESULT put_FileName(BSTR v) override
    {
        fileName = com::bstrView(v);
        return S_OK;
    }
    HRESULT get_TimeModified(DATE* p) override { return *p = time, S_OK; }
    HRESULT put_TimeModified(DATE v) override { return time = v, S_OK; }
    // Reports the byte count of what AttachMemBuffer last stored, narrowed to LONG.
    HRESULT FileSize(LONG* p) override { return *p = static_cast<LONG>(bytes.size()), S_OK; }
    HRESULT Open() override { return E_NOTIMPL; }
    HRESULT Reload() override { return E_NOTIMPL; }
    HRESULT AttachMemBuffer(BYTE* buffer, UINT size) override
    {
        // Copies size bytes, so the caller may free buffer afterwards; size 0 leaves bytes empty.
        bytes.assign(buffer, buffer + size);
        return S_OK;
    }
    // Hands out a new GMEM_FIXED block that the caller must release with GlobalFree.
    HRESULT GetMemBuffer(BYTE** buffer, UINT* size) override
    {
        *buffer = static_cast<BYTE*>(GlobalAlloc(GMEM_FIXED, bytes.size()));
        if (!*buffer) return E_FAIL;
        // memcpy is skipped for an empty vector, whose data() may be null.
        if (!bytes.empty()) std::memcpy(*buffer, bytes.data(), bytes.size());
        *size = static_cast<UINT>(bytes.size());
        return S_OK;
    }
    HRESULT SaveAs(BSTR) override { return E_NOTIMPL; }

    // IAttachments
    HRESULT Item(LONG index, IAttachment** pp) override
    {
        // Any index other than 0 fails with E_INVALIDARG.
        if (index != 0) return E_INVALIDARG;
        *pp = this;
        // The out pointer carries a reference of its own, which the caller releases.
        AddRef();
        return S_OK;
    }
    HRESULT Count(LONG* p) override { return *p = 1, S_OK; }
    // Add never grows the list: each call hands back the same object, so members set after a
    // second Add replace those of the first.
    HRESULT Add(IAttachment** pp) override { return Item(0, pp); }
    HRESULT Remove(LONG) override { return E_NOTIMPL; }

private:
    ~TestAttachment() = default;
};

// Keeps what it is given by value: a record and a VARIANT.
class TestHandler final : public com::ObjectRoot<TestHandler>,
                          public com::IDispatchImpl<IBNDrawColumnHandler>,
                          public com::IDispatchImpl<IBNApplication> {
    BN_INTERFACE_MAP(TestHandler, IBNDrawColumnHandler, IBNApplication)

public:
    RECT rect{};
    ULONG hdc = 0;
    // task and host are stored as raw pointers without AddRef; a test may only read them while it
    // still holds those objects.
    ITask* task = nullptr;
    IUnknown* host = nullptr;
    com::CComBSTR hostId;
    LONG hwnd = 0;
    com::CComVariant additional;

    // Records the topic, rectangle and device-context value of the last draw call.
    HRESULT OnDrawItem(ITask* t, tagRECT r, ULONG dc) override
    {
        task = t, rect = r, hdc = dc;
        return S_OK;
    }
    // These calls succeed without recording anything.
    HRESULT OnClickItem(ITask*) override { return S_OK; }
    HRESULT OnDblClickItem(ITask*) override { return S_OK; }

    HRESULT Connect(IUnknown* h, BSTR id, LONG wnd, VARIANT var) override
    {
        // hostId keeps its own copy of the id text, since an in BSTR stays the caller's.
        host = h, hostId = com::bstrView(id), hwnd = wnd, additional = var;
        return S_OK;
    }
    HRESULT Open() override { return S_OK; }
    HRESULT Disconnect() override { return S_OK; }
    HRESULT Quit() override { return S_OK; }
    HRESULT ShowWindow() override { return S_OK; }

private:
    ~TestHandler() = default;
};

} // namespace bn::test
