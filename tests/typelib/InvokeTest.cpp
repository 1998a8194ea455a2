// IDispatch through IDispatchImpl: names, calls, argument conversion and the errors clients rely on.
#include "TestObjects.h"

#include "platform/com/ComPtr.h"

#include <gtest/gtest.h>

using bn::com::CComBSTR;
using bn::com::CComPtr;
using bn::com::CComVariant;
using bn::test::TestAttachment;
using bn::test::TestNote;

namespace {

// Holds what one Invoke call hands back. argErr starts at 0xFFFF so a test can tell whether Invoke
// wrote an argument index at all. excep starts zeroed, so its strings are null unless the member
// reported an error object. The destructor frees whatever strings Invoke put there.
struct Call {
    HRESULT hr = S_OK;
    CComVariant result;
    UINT argErr = 0xFFFF;
    EXCEPINFO excep{};

    ~Call()
    {
        SysFreeString(excep.bstrSource);
        SysFreeString(excep.bstrDescription);
        SysFreeString(excep.bstrHelpFile);
    }
};

// invoke passes a vector of CComVariant as DISPPARAMS::rgvarg, which is read as VARIANTs. Equal
// sizes keep element i of one at element i of the other.
static_assert(sizeof(CComVariant) == sizeof(VARIANT), "an array of CComVariant is an array of VARIANT");

// Arguments in the order a client writes them; they travel reversed, as Invoke expects.
void invoke(Call& call, IDispatch* d, DISPID id, WORD flags, std::vector<CComVariant> args = {})
{
    // Example: client order {3, 0x00FF00, "-5"} becomes rgvarg[0] = "-5" and rgvarg[2] = 3. argErr
    // indices in the tests below count in this reversed order.
    std::vector<CComVariant> reversed(args.rbegin(), args.rend());
    // A put passes its value as the one named argument DISPID_PROPERTYPUT. putId stays alive until
    // Invoke returns, because params points at it.
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        params.rgdispidNamedArgs = &putId;
        params.cNamedArgs = 1;
    }
    // IID_NULL and locale 0 on every call. The result, EXCEPINFO and argErr all land in call, so
    // each test reads them from there.
    call.hr = d->Invoke(id, IID_NULL, 0, flags, &params, &call.result, &call.excep, &call.argErr);
}

// Uses EXPECT rather than ASSERT because the function returns a value. An unknown name records a
// failure and returns 0.
DISPID idOf(IDispatch* d, const char16_t* name)
{
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = 0;
    EXPECT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << bn::com::utf16ToUtf8(name);
    return id;
}

// A plain VARIANT that points at the caller's storage without owning it. The pointee must outlive
// the invoke call that uses it, and vt says what type the member may write there.
VARIANT byRef(VARTYPE vt, void* p)
{
    VARIANT v{};
    v.vt = VT_BYREF | vt;
    v.byref = p;
    return v;
}

// A fresh TestNote for each test, so fields such as penWidth start from the object's initial
// state. disp is the note's default IDispatch.
class Invoke : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(bn::com::createObject(&note), S_OK);
        ASSERT_EQ(note->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)), S_OK);
    }
    CComPtr<TestNote> note;
    CComPtr<IDispatch> disp;   // the object's IDispatch: the note's
};

TEST_F(Invoke, NamesMapToIdsWithoutRegardToCase)
{
    EXPECT_EQ(idOf(disp, u"notes"), 0x60020004);
    EXPECT_EQ(idOf(disp, u"NOTESRTFCOLOR"), 0x60020000);
    EXPECT_EQ(idOf(disp, u"FillColor"), 0x6002000F);

    // The first name is the member and the rest are its parameters. One unknown parameter makes
    // the whole call fail, yet the ids that were found are still filled in.
    LPOLESTR names[] = {const_cast<LPOLESTR>(u"StretchedTabletNotesBitmapHandle"), const_cast<LPOLESTR>(u"NHEIGHT"),
                        const_cast<LPOLESTR>(u"nope")};
    DISPID ids[3] = {};
    EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, names, 3, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 0x60020008);
    EXPECT_EQ(ids[1], 1) << "a parameter's id is its position";
    EXPECT_EQ(ids[2], DISPID_UNKNOWN);

    LPOLESTR unknown[] = {const_cast<LPOLESTR>(u"Bogus")};
    DISPID id = 0;
    EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, unknown, 1, 0, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);
    // Any riid other than IID_NULL is refused before names are looked up.
    EXPECT_EQ(disp->GetIDsOfNames(IID_IDispatch, unknown, 1, 0, &id), DISP_E_UNKNOWNINTERFACE);
}

TEST_F(Invoke, PropertiesGetAndPutWithConversion)
{
    Call put;
    invoke(put, disp, idOf(disp, u"NotesRtfColor"), DISPATCH_PROPERTYPUT, {CComVariant(u"42")});
    ASSERT_EQ(put.hr, S_OK);
    EXPECT_EQ(note->rtfColor, 42) << "\"42\" becomes the long 42";

    Call get;
    // Calls by the literal id that the lookup above returned. Clients often pass GET together with
    // METHOD, and a property get must accept that pair.
    invoke(get, disp, 0x60020000, DISPATCH_PROPERTYGET | DISPATCH_METHOD);
    ASSERT_EQ(get.hr, S_OK);
    EXPECT_EQ(get.result.vt, VT_I4);
    EXPECT_EQ(get.result.lVal, 42);

    // Notes: the put declared after PlainNotes shares the get's id.
    Call putNotes, getNotes;
    // 0x60020004 is the id that "notes" mapped to in the first test, so this put and the get below
    // reach the same property.
    invoke(putNotes, disp, 0x60020004, DISPATCH_PROPERTYPUT, {CComVariant(u"plain text")});
    ASSERT_EQ(putNotes.hr, S_OK);
    invoke(getNotes, disp, 0x60020004, DISPATCH_PROPERTYGET);
    ASSERT_EQ(getNotes.result.vt, VT_BSTR);
    EXPECT_EQ(bn::com::bstrView(getNotes.result.bstrVal), u"plain text");

    // A reference argument is read through; a double converts to the long.
    double width = 7.0;
    Call byReference;
    // The value behind the VT_R8 reference is read, then 7.0 converts to the long 7.
    invoke(byReference, disp, idOf(disp, u"FillColor"), DISPATCH_PROPERTYPUT, {byRef(VT_R8, &width)});
    ASSERT_EQ(byReference.hr, S_OK);
    EXPECT_EQ(note->fillColor, 7);
}

TEST_F(Invoke, MethodsTakeArgumentsInOrderAndFillOutParameters)
{
    Call set;
    // After the reversal the member receives 3, 0x00FF00 and then "-5". The text converts to the
    // long -5.
    invoke(set, disp, idOf(disp, u"SetTabletInfoNotes"), DISPATCH_METHOD,
           {CComVariant(LONG(3)), CComVariant(LONG(0x00FF00)), CComVariant(u"-5")});
    ASSERT_EQ(set.hr, S_OK);
    EXPECT_EQ(note->penWidth, 3);
    EXPECT_EQ(note->penColor, 0x00FF00);
    EXPECT_EQ(note->penFill, -5);

    // Typed references, as compiled clients pass them.
    LONG width = 0, color = 0, fill = 0;
    Call get;
    invoke(get, disp, idOf(disp, u"GetTabletInfoNotes"), DISPATCH_METHOD,
           {byRef(VT_I4, &width), byRef(VT_I4, &color), byRef(VT_I4, &fill)});
    ASSERT_EQ(get.hr, S_OK);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(color, 0x00FF00);
    EXPECT_EQ(fill, -5);

    // Variant references, as script clients pass them: each receives the value with its own type.
    CComVariant a(u"old"), b, c;
    Call script;
    // a starts as the string "old". The member replaces it, type and all, with VT_I4 3.
    invoke(script, disp, idOf(disp, u"GetTabletInfoNotes"), DISPATCH_METHOD,
           {byRef(VT_VARIANT, &a), byRef(VT_VARIANT, &b), byRef(VT_VARIANT, &c)});
    ASSERT_EQ(script.hr, S_OK);
    EXPECT_EQ(a.vt, VT_I4);
    EXPECT_EQ(a.lVal, 3);
    EXPECT_EQ(c.lVal, -5);

    // A get with arguments: the retval comes back in the result.
    Call stretched;
    invoke(stretched, disp, idOf(disp, u"StretchedTabletNotesBitmapHandle"), DISPATCH_PROPERTYGET,
           {CComVariant(LONG(12)), CComVariant(LONG(34))});
    ASSERT_EQ(stretched.hr, S_OK);
    EXPECT_EQ(stretched.result.lVal, 12034);
}

TEST_F(Invoke, RejectsWhatTheMemberCannotTake)
{
    const DISPID set = idOf(disp, u"SetTabletInfoNotes");
    const DISPID get = idOf(disp, u"GetTabletInfoNotes");
    const DISPID plain = idOf(disp, u"PlainNotes");
    LONG out = 0;
    // A VT_ERROR holding DISP_E_PARAMNOTFOUND is how a client marks an omitted argument. For a
    // parameter that is not optional, Invoke must refuse it.
    VARIANT missing{};
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    struct Case {
        const char* what;
        DISPID id;
        WORD flags;
        std::vector<CComVariant> args;
        HRESULT hr;
        UINT argErr;   // 0xFFFF: not set
    } cases[] = {
        {"unknown id", 0x60021234, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND, 0xFFFF},
        {"put on a method", set, DISPATCH_PROPERTYPUT, {CComVariant(LONG(1))}, DISP_E_MEMBERNOTFOUND, 0xFFFF},
        {"put on a read-only property", plain, DISPATCH_PROPERTYPUT, {CComVariant(u"x")}, DISP_E_MEMBERNOTFOUND,
         0xFFFF},
        {"too few", set, DISPATCH_METHOD, {CComVariant(LONG(1)), CComVariant(LONG(2))}, DISP_E_BADPARAMCOUNT, 0xFFFF},
        {"too many", set, DISPATCH_METHOD,
         {CComVariant(LONG(1)), CComVariant(LONG(2)), CComVariant(LONG(3)), CComVariant(LONG(4))},
         DISP_E_BADPARAMCOUNT, 0xFFFF},
        // rgvarg holds the arguments reversed: the second of three is index 1, the first index 2.
        {"text that is no number", set, DISPATCH_METHOD,
         {CComVariant(LONG(1)), CComVariant(u"abc"), CComVariant(LONG(3))}, DISP_E_TYPEMISMATCH, 1},
        {"out parameter by value", get, DISPATCH_METHOD,
         {CComVariant(LONG(1)), byRef(VT_I4, &out), byRef(VT_I4, &out)}, DISP_E_TYPEMISMATCH, 2},
        {"out parameter of another type", get, DISPATCH_METHOD,
         {byRef(VT_I4, &out), byRef(VT_I2, &out), byRef(VT_I4, &out)}, DISP_E_TYPEMISMATCH, 1},
        {"required argument left out", set, DISPATCH_METHOD, {CComVariant(LONG(1)), missing, CComVariant(LONG(3))},
         DISP_E_PARAMNOTOPTIONAL, 1},
    };
    // Each case gets its own Call. An argErr left at 0xFFFF shows that Invoke named no argument.
    for (Case& c : cases) {
        Call call;
        invoke(call, disp, c.id, c.flags, c.args);
        EXPECT_EQ(call.hr, c.hr) << c.what;
        EXPECT_EQ(call.argErr, c.argErr) << c.what;
    }
    // penWidth is still the fixture's initial 0, so every rejection happened before the member
    // ran.
    EXPECT_EQ(note->penWidth, 0) << "no failed call reached the member";

    // Named arguments other than a put's value are not supported.
    VARIANT arg = CComVariant(LONG(1));
    DISPID named = 0;
    // One named argument with DISPID 0 on a method. Only DISPID_PROPERTYPUT on a put is accepted
    // as a name.
    DISPPARAMS params{&arg, &named, 1, 1};
    EXPECT_EQ(disp->Invoke(set, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), DISP_E_NONAMEDARGS);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // Invoke, like GetIDsOfNames, accepts only IID_NULL as riid, even when the riid is the
    // object's own interface.
    EXPECT_EQ(disp->Invoke(plain, IID_ITaskNote, 0, DISPATCH_PROPERTYGET, &none, nullptr, nullptr, nullptr),
              DISP_E_UNKNOWNINTERFACE);
}

TEST_F(Invoke, AFailingMemberReportsItsErrorObjectAsAnException)
{
    Call withError;
    // The member sets an error object and fails. Invoke turns this into DISP_E_EXCEPTION and
    // copies the source, the description and the scode into EXCEPINFO.
    invoke(withError, disp, idOf(disp, u"SetDefaultColorsNotes"), DISPATCH_METHOD);
    EXPECT_EQ(withError.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(withError.excep.scode, E_FAIL);
    EXPECT_EQ(bn::com::bstrView(withError.excep.bstrSource), u"TestNote");
    EXPECT_EQ(bn::com::bstrView(withError.excep.bstrDescription), u"no default colours");

    // Without an error object the member's HRESULT comes through as it is.
    CComBSTR data;
    Call plain;
    // This member fails without an error object, so no EXCEPINFO is filled and its own HRESULT
    // comes back.
    invoke(plain, disp, idOf(disp, u"GetVectorGraphicsData"), DISPATCH_METHOD, {byRef(VT_BSTR, &data)});
    EXPECT_EQ(plain.hr, E_ACCESSDENIED);

    // Without EXCEPINFO too; the error object stays for the caller.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // With a null EXCEPINFO, Invoke returns the member's E_FAIL unchanged.
    EXPECT_EQ(disp->Invoke(idOf(disp, u"SetDefaultColorsNotes"), IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr,
                           nullptr),
              E_FAIL);
    IErrorInfo* error = nullptr;
    // GetErrorInfo hands the error object over with a reference, which is released here.
    EXPECT_EQ(GetErrorInfo(0, &error), S_OK);
    if (error) error->Release();
}

TEST_F(Invoke, EachDualInterfaceAnswersForItself)
{
    CComPtr<IBNAddOn> addOn;
    ASSERT_EQ(note->QueryInterface(IID_IBNAddOn, reinterpret_cast<void**>(&addOn)), S_OK);
    IDispatch* addOnDisp = addOn;
    // The add-on interface has its own IDispatch pointer, separate from the note's.
    ASSERT_NE(addOnDisp, static_cast<IDispatch*>(disp));
    const DISPID onConnect = idOf(addOnDisp, u"OnConnect");
    // Each interface numbers its own members: 0x60020000 here is OnConnect, while on the note it
    // is NotesRtfColor.
    EXPECT_EQ(onConnect, 0x60020000);

    LPOLESTR name[] = {const_cast<LPOLESTR>(u"OnConnect")};
    DISPID id = 0;
    EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, name, 1, 0, &id), DISP_E_UNKNOWNNAME) << "not a member of ITaskNote";

    // The interface argument must be an IDocumentData; a null one is passed on as null.
    Call wrong;
    // The note's IDispatch is an object but not an IDocumentData. With one argument, the failing
    // index is 0.
    invoke(wrong, addOnDisp, onConnect, DISPATCH_METHOD, {CComVariant(static_cast<IDispatch*>(disp))});
    EXPECT_EQ(wrong.hr, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(wrong.argErr, 0u);
    Call number;
    invoke(number, addOnDisp, onConnect, DISPATCH_METHOD, {CComVariant(LONG(5))});
    EXPECT_EQ(number.hr, DISP_E_TYPEMISMATCH);
    Call null;
    // A null interface is passed straight through: the call succeeds and the member stores null.
    invoke(null, addOnDisp, onConnect, DISPATCH_METHOD, {CComVariant(static_cast<IDispatch*>(nullptr))});
    EXPECT_EQ(null.hr, S_OK);
    EXPECT_EQ(note->connected, nullptr);
}

TEST(InvokeAttachment, InterfaceResultsAndBlocks)
{
    CComPtr<TestAttachment> attachment;
    ASSERT_EQ(bn::com::createObject(&attachment), S_OK);
    CComPtr<IAttachments> list;
    ASSERT_EQ(attachment->QueryInterface(IID_IAttachments, reinterpret_cast<void**>(&list)), S_OK);
    IDispatch* listDisp = list;

    // A method whose retval is an interface answers VT_DISPATCH holding a reference.
    Call add;
    // Add has no arguments. Its interface retval comes back as VT_DISPATCH, and the Call's
    // CComVariant owns that reference and releases it.
    invoke(add, listDisp, idOf(listDisp, u"Add"), DISPATCH_METHOD);
    ASSERT_EQ(add.hr, S_OK);
    ASSERT_EQ(add.result.vt, VT_DISPATCH);
    CComPtr<IAttachment> added;
    ASSERT_EQ(add.result.pdispVal->QueryInterface(IID_IAttachment, reinterpret_cast<void**>(&added)), S_OK);
    EXPECT_EQ(static_cast<IAttachment*>(added), static_cast<IAttachment*>(attachment));

    // IAttachment is a dual interface, so its pointer is also its IDispatch, with its own member
    // names.
    IDispatch* itemDisp = static_cast<IAttachment*>(attachment);
    Call put;
    invoke(put, itemDisp, idOf(itemDisp, u"FileName"), DISPATCH_PROPERTYPUT, {CComVariant(u"a.txt")});
    EXPECT_EQ(put.hr, S_OK);
    EXPECT_EQ(attachment->fileName.view(), u"a.txt");

    // Byte blocks do not cross Invoke.
    BYTE bytes[2] = {1, 2};
    Call block;
    // The arguments are a byte pointer and the count 2. After the reversal the pointer sits at
    // index 1, which is where argErr points. bytes stays empty because the member never runs.
    invoke(block, itemDisp, idOf(itemDisp, u"AttachMemBuffer"), DISPATCH_METHOD,
           {byRef(VT_UI1, bytes), CComVariant(LONG(2))});
    EXPECT_EQ(block.hr, DISP_E_TYPEMISMATCH);
    EXPECT_EQ(block.argErr, 1u);
    EXPECT_TRUE(attachment->bytes.empty());
}

} // namespace
