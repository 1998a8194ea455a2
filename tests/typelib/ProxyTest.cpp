// Generated proxies: every member hands its arguments to the sink with the member's index, IUnknown
// goes to the controller, IDispatch works from the tables. A loop-back sink that runs the member's
// call thunk on a real object stands in for the out-of-process stub: what a proxy packs, the thunk
// unpacks into the same call.
#include "TestObjects.h"

#include "platform/com/ComPtr.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using bn::com::ArgValue;
using bn::com::CComBSTR;
using bn::com::CComPtr;
using bn::com::CComVariant;
using bn::com::InterfaceInfo;

namespace {

struct Controller : IUnknown {
    int addRefs = 0, releases = 0;
    IID asked = IID_NULL;
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        asked = riid;
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++addRefs; }
    ULONG Release() override { return ++releases; }
};

struct RecordingSink : bn::com::ProxyCallSink {
    struct Call {
        std::string itf;
        uint16_t method;
        std::vector<ArgValue> args;
    };
    std::vector<Call> calls;
    HRESULT proxyCall(const InterfaceInfo& itf, uint16_t method, ArgValue* args) override
    {
        calls.push_back({itf.name, method, std::vector<ArgValue>(args, args + itf.methods[method].paramCount)});
        return S_FALSE;
    }
};

// Runs the call on `target` through the description, as a stub does on the far side.
struct LoopbackSink : bn::com::ProxyCallSink {
    void* target;
    explicit LoopbackSink(void* t) : target(t) {}
    HRESULT proxyCall(const InterfaceInfo& itf, uint16_t method, ArgValue* args) override
    {
        return itf.methods[method].call(target, args);
    }
};

// A proxy of interface Itf, destroyed with the holder.
template <class Itf> struct Proxy {
    const InterfaceInfo* info = bn::com::findInterfaceInfo(BN_UUIDOF(Itf));
    IUnknown* raw;
    Proxy(bn::com::ProxyCallSink* sink, IUnknown* controller) : raw(info->makeProxy(sink, controller)) {}
    ~Proxy() { info->destroyProxy(raw); }
    Itf* operator->() const { return static_cast<Itf*>(raw); }
    Itf* get() const { return static_cast<Itf*>(raw); }
};

TEST(Proxy, MembersForwardTheirIndexAndArguments)
{
    RecordingSink sink;
    Controller controller;
    Proxy<ITask> task(&sink, &controller);
    ASSERT_NE(task.raw, nullptr);

    CComBSTR name(u"Topic");
    LONG id = 0;
    BSTR font = nullptr;
    LONG height = 0, back = 0, fore = 0;
    VARIANT_BOOL bold = 0, italic = 0, underline = 0;
    IAttachments* attachments = nullptr;
    EXPECT_EQ(task->put_Name(name), S_FALSE) << "the sink's answer is the member's";
    task->get_ID(&id);
    task->put_Priority(pr7);
    task->SetFontConverted(name, 12, 0x112233, -1, VARIANT_TRUE, VARIANT_FALSE, VARIANT_TRUE, 200);
    task->GetFont(&font, &height, &back, &fore, &bold, &italic, &underline);
    task->get_Attachments(&attachments);

    ASSERT_EQ(sink.calls.size(), 6u);
    EXPECT_EQ(sink.calls[0].itf, "ITask");
    EXPECT_EQ(sink.calls[0].method, 9);   // slot 16
    EXPECT_EQ(sink.calls[0].args[0].bstr, static_cast<BSTR>(name));
    EXPECT_EQ(sink.calls[1].method, 0);
    EXPECT_EQ(sink.calls[1].args[0].ptr, &id);
    EXPECT_EQ(sink.calls[2].method, 11);
    EXPECT_EQ(sink.calls[2].args[0].i4, 7);
    const auto& set = sink.calls[3].args;
    EXPECT_EQ(sink.calls[3].method, 46);  // slot 53
    EXPECT_EQ(set[1].i4, 12);
    EXPECT_EQ(set[2].i4, 0x112233);
    EXPECT_EQ(set[3].i4, -1);
    EXPECT_EQ(set[4].vb, VARIANT_TRUE);
    EXPECT_EQ(set[5].vb, VARIANT_FALSE);
    EXPECT_EQ(set[7].ui1, 200);
    const auto& get = sink.calls[4].args;
    EXPECT_EQ(get[0].ptr, &font);
    EXPECT_EQ(get[6].ptr, &underline);
    EXPECT_EQ(sink.calls[5].method, 53);  // slot 60
    EXPECT_EQ(sink.calls[5].args[0].ptr, &attachments);

    // IUnknown belongs to the controller.
    void* other = nullptr;
    EXPECT_EQ(task->QueryInterface(IID_ITaskList, &other), E_NOINTERFACE);
    EXPECT_EQ(controller.asked, IID_ITaskList);
    task->AddRef();
    task->Release();
    EXPECT_EQ(controller.addRefs, 1);
    EXPECT_EQ(controller.releases, 1);
}

TEST(Proxy, DispatchOnAProxyReachesTheSink)
{
    RecordingSink sink;
    Controller controller;
    Proxy<ITaskNote> note(&sink, &controller);

    LPOLESTR name[] = {const_cast<LPOLESTR>(u"Notes")};
    DISPID id = 0;
    ASSERT_EQ(note->GetIDsOfNames(IID_NULL, name, 1, 0, &id), S_OK);
    CComVariant text(u"via Invoke");
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS params{&text, &putId, 1, 1};
    EXPECT_EQ(note->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr), S_FALSE);
    ASSERT_EQ(sink.calls.size(), 1u);
    EXPECT_EQ(sink.calls[0].method, 6);   // put Notes, slot 13
    EXPECT_EQ(bn::com::bstrView(sink.calls[0].args[0].bstr), u"via Invoke");
}

TEST(Proxy, WhatAProxyPacksTheThunkUnpacks)
{
    CComPtr<bn::test::TestHandler> handler;
    ASSERT_EQ(bn::com::createObject(&handler), S_OK);
    Controller controller;

    // A record and a VARIANT by value, an interface pointer and a BSTR.
    LoopbackSink drawSink(static_cast<IBNDrawColumnHandler*>(handler));
    Proxy<IBNDrawColumnHandler> draw(&drawSink, &controller);
    // Any real ITask will do as the topic to pass: a generated proxy implements the whole interface.
    RecordingSink taskCalls;
    Proxy<ITask> taskObject(&taskCalls, &controller);
    ITask* task = taskObject.get();
    EXPECT_EQ(draw->OnDrawItem(task, RECT{1, -2, 300, 40000}, 0xABCDu), S_OK);
    EXPECT_EQ(handler->task, task);
    EXPECT_EQ(handler->rect.left, 1);
    EXPECT_EQ(handler->rect.top, -2);
    EXPECT_EQ(handler->rect.right, 300);
    EXPECT_EQ(handler->rect.bottom, 40000);
    EXPECT_EQ(handler->hdc, 0xABCDu);

    LoopbackSink appSink(static_cast<IBNApplication*>(handler));
    Proxy<IBNApplication> app(&appSink, &controller);
    CComBSTR hostId(u"MindManager.Application");
    EXPECT_EQ(app->Connect(&controller, hostId, 77, CComVariant(u"extra")), S_OK);
    EXPECT_EQ(handler->host, &controller);
    EXPECT_EQ(handler->hostId.view(), u"MindManager.Application");
    EXPECT_EQ(handler->hwnd, 77);
    ASSERT_EQ(handler->additional.vt, VT_BSTR);
    EXPECT_EQ(bn::com::bstrView(handler->additional.bstrVal), u"extra");

    // Byte blocks in and out, and an out value through [out] pointers.
    CComPtr<bn::test::TestAttachment> attachment;
    ASSERT_EQ(bn::com::createObject(&attachment), S_OK);
    LoopbackSink blockSink(static_cast<IAttachment*>(attachment));
    Proxy<IAttachment> file(&blockSink, &controller);
    BYTE bytes[] = {0, 1, 2, 0xFF};
    EXPECT_EQ(file->AttachMemBuffer(bytes, 3), S_OK);
    EXPECT_EQ(attachment->bytes, (std::vector<BYTE>{0, 1, 2}));
    BYTE* block = nullptr;
    UINT size = 0;
    EXPECT_EQ(file->GetMemBuffer(&block, &size), S_OK);
    ASSERT_EQ(size, 3u);
    EXPECT_EQ(block[2], 2);
    GlobalFree(block);
    LONG fileSize = 0;
    EXPECT_EQ(file->FileSize(&fileSize), S_OK);
    EXPECT_EQ(fileSize, 3);
}

} // namespace
