// Add-ins' commands: captions, pictures and places, clicks and state requests reaching the sinks, the
// buttons of the tool bar, and everything of an add-in going when it goes.
#include "standins/mindmanager/CMmCommand.h"
#include "standins/mindmanager/CMmCommandBars.h"
#include "standins/mindmanager/CMmCommands.h"
#include "standins/mindmanager/MmCommandTable.h"

#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace bn::standins::mm;
using bn::com::CComBSTR;
using bn::com::CComPtr;

namespace {

// A command sink of both versions: counts clicks and answers state requests with its flags.
class CCommandSink final : public bn::com::ObjectRoot<CCommandSink>, public DMm6CommandEvents,
                           public DMm5CommandEvents {
    // The map names both event interfaces, so one sink class serves the fixture in version 5 and
    // in version 6.
    BN_INTERFACE_MAP(CCommandSink, DMm6CommandEvents, DMm5CommandEvents)

public:
    // Commands reach the sink through Invoke, and these type-information methods just answer
    // E_NOTIMPL.
    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    // Records each DISPID in arrival order. DISPID 2 with two arguments is a state request.
    // DISPPARAMS holds arguments last-first, so rgvarg[1] (the first) receives enabled and
    // rgvarg[0] receives checked, both written through by-reference booleans.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        calls.push_back(id);
        if (id == 2 && params->cArgs == 2) {
            *params->rgvarg[1].pboolVal = enabled;
            *params->rgvarg[0].pboolVal = checked;
        }
        return S_OK;
    }
    // For example, {1, 2} after one Execute and one get_Enabled.
    std::vector<DISPID> calls;
    // The answers to state requests: enabled and not checked unless a test changes them.
    VARIANT_BOOL enabled = VARIANT_TRUE, checked = VARIANT_FALSE;

private:
    // Being private, the destructor keeps the sink off the stack and out of plain delete, so it
    // ends only through its reference count.
    ~CCommandSink() = default;
};

// The command collection and the command bars are made over one shared table, so a command added
// through one is seen by the other.
struct Fixture {
    explicit Fixture(int version) : table(std::make_shared<MmCommandTable>(version))
    {
        EXPECT_EQ(bn::com::createObject(&commands, table), S_OK);
        EXPECT_EQ(bn::com::createObject(&bars, table), S_OK);
    }
    // Adds a command for the add-in progId. Given a sink slot, it also makes a sink and advises it
    // on the connection point of the table's version; the cookie is not kept.
    CComPtr<IMmCommand> add(const char16_t* progId, const char16_t* name, CComPtr<CCommandSink>* sink = nullptr)
    {
        CComPtr<IMmCommand> command;
        EXPECT_EQ(commands->Add(CComBSTR(progId), CComBSTR(name), &command), S_OK);
        if (sink) {
            EXPECT_EQ(bn::com::createObject(&sink->p), S_OK);
            CComPtr<IConnectionPointContainer> container;
            command->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
            CComPtr<IConnectionPoint> point;
            EXPECT_EQ(container->FindConnectionPoint(
                          table->version() == 5 ? IID_DMm5CommandEvents : IID_DMm6CommandEvents, &point),
                      S_OK);
            DWORD cookie = 0;
            // The cast picks one of the sink's two dispatch bases, since a plain conversion would
            // be ambiguous; the same pointer is passed in both versions.
            EXPECT_EQ(point->Advise(static_cast<DMm6CommandEvents*>(sink->p), &cookie), S_OK);
        }
        return command;
    }
    std::shared_ptr<MmCommandTable> table;
    CComPtr<CMmCommands> commands;
    CComPtr<CMmCommandBars> bars;
};

TEST(Commands, CaptionsPlacesClicksAndStateReachTheSinks)
{
    // Every step below runs once for version 6 and once for version 5; SCOPED_TRACE tags any
    // failure with the version.
    for (int version : {6, 5}) {
        SCOPED_TRACE(version);
        Fixture f(version);
        CComPtr<CCommandSink> sink;
        CComPtr<IMmCommand> show = f.add(u"BNMm6AddIn.Mm6AddIn", u"ShowBNCommand", std::addressof(sink));
        EXPECT_EQ(show->put_Caption(CComBSTR(u"Brennic Pro")), S_OK);
        EXPECT_EQ(show->put_ImageFile(CComBSTR(u"/opt/sys/BN.bmp")), S_OK);
        CComBSTR caption, image;
        show->get_Caption(&caption);
        show->get_ImageFile(&image);
        EXPECT_EQ(caption.view(), u"Brennic Pro");
        EXPECT_EQ(image.view(), u"/opt/sys/BN.bmp");
        // All three placement groups are accepted, while 5 is refused.
        for (LONG group : {kPlacementAddIns, kPlacementHelp, kPlacementSendTo}) EXPECT_EQ(show->SetPlacement(group, -1), S_OK);
        EXPECT_EQ(show->SetPlacement(5, -1), E_INVALIDARG) << "no such menu";

        // Execute reaches the sink as DISPID 1. get_Enabled then asks the sink (DISPID 2), whose
        // flag was set false just before, so the answer comes from the sink rather than from a
        // stored value.
        EXPECT_EQ(show->Execute(), S_OK);
        VARIANT_BOOL enabled = VARIANT_TRUE;
        sink->enabled = VARIANT_FALSE;
        EXPECT_EQ(show->get_Enabled(&enabled), S_OK);
        EXPECT_EQ(enabled, VARIANT_FALSE);
        EXPECT_EQ(sink->calls, (std::vector<DISPID>{1, 2}));

        LONG count = 0;
        EXPECT_EQ(f.commands->get_Count(&count), S_OK);
        EXPECT_EQ(count, 1);
        CComPtr<IMmCommand> item;
        EXPECT_EQ(f.commands->get_Item(0, &item), E_INVALIDARG) << "commands count from 1";
        EXPECT_EQ(f.commands->get_Item(1, &item), S_OK);
        // get_Item hands back the very object that Add returned.
        EXPECT_EQ(item.p, show.p);
    }
}

TEST(Commands, ToolBarButtonsAndAnAddInsDeparture)
{
    Fixture f(6);
    CComPtr<CCommandSink> sink;
    // A owns two commands and B one, and only Show has a sink.
    CComPtr<IMmCommand> show = f.add(u"A.AddIn", u"Show", std::addressof(sink));
    CComPtr<IMmCommand> about = f.add(u"A.AddIn", u"About");
    CComPtr<IMmCommand> other = f.add(u"B.AddIn", u"Other");

    LONG bars = 0;
    EXPECT_EQ(f.bars->get_Count(&bars), S_OK);
    EXPECT_EQ(bars, 3);
    CComPtr<IMmCommandBar> toolbar;
    // kToolBar counts from 1, so the table's bars are indexed at kToolBar - 1.
    ASSERT_EQ(f.bars->get_Item(kToolBar, &toolbar), S_OK);
    CComPtr<IMmCommandBarControls> controls;
    ASSERT_EQ(toolbar->get_Controls(&controls), S_OK);
    CComPtr<IMmCommandBarControl> a, b, c;
    // Position 0 appends and position 1 inserts before the first, so the bar ends as About, Show,
    // Other.
    EXPECT_EQ(controls->Add(show, 0, &a), S_OK);
    EXPECT_EQ(controls->Add(other, 0, &b), S_OK);
    EXPECT_EQ(controls->Add(about, 1, &c), S_OK) << "before the first";
    ASSERT_EQ(f.table->bars[kToolBar - 1].size(), 3u);
    EXPECT_EQ(f.table->bars[kToolBar - 1][0]->name(), u"About");
    EXPECT_EQ(f.table->bars[kToolBar - 1][2]->name(), u"Other");

    // A command of no one's is refused.
    Fixture stranger(6);
    // The foreign command belongs to another table, so this bar's controls refuse it.
    CComPtr<IMmCommand> foreign = stranger.add(u"C.AddIn", u"Foreign");
    CComPtr<IMmCommandBarControl> refused;
    EXPECT_EQ(controls->Add(foreign, 0, &refused), E_INVALIDARG);

    // The first add-in goes: its commands and buttons with it, and its sinks hear no more.
    f.table->removeCommandsOf(u"A.AddIn");
    ASSERT_EQ(f.table->commands.size(), 1u);
    ASSERT_EQ(f.table->bars[kToolBar - 1].size(), 1u);
    EXPECT_EQ(f.table->bars[kToolBar - 1][0]->name(), u"Other");
    // Show is still held here and can be called, but nothing reaches its sink.
    show->Execute();
    EXPECT_TRUE(sink->calls.empty());

    // Delete takes the button off the bar once; a second Delete of the same control is
    // E_UNEXPECTED.
    EXPECT_EQ(b->Delete(), S_OK);
    EXPECT_TRUE(f.table->bars[kToolBar - 1].empty());
    EXPECT_EQ(b->Delete(), E_UNEXPECTED);
}

} // namespace
