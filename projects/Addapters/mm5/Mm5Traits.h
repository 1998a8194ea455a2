// What the MindManager 5 adapter is, for the synchronisation adapter both versions are built from:
// MindManager 5's interfaces and ids, the adapter's texts, the events it asks for, and what its
// topics carry (no attachments, no strike-out; with fonts not travelling as MindManager's own the
// font, colours, pen width and link name as custom attributes; caption and note ink written into
// the topic's XML text by the record itself).
#pragma once
#include "Addapters/mm5/MM5AdapterStrings.h"
#include "typelib/MindManager.h"

#include <string_view>

class Mm5Hooks;
template <class Traits> struct BNTaskPropertiesT;

struct Mm5Traits {
    static constexpr int number = 5;
    using Application = IMm5Application;
    using Document = IMm5Document;
    using Topic = IMm5Topic;
    using Events = DMm5Events;
    using Hooks = Mm5Hooks;

    static constexpr const CLSID& applicationClass = CLSID_Mm5Application;
    static constexpr std::u16string_view hostId = u"MindManager.Application.5";
    static constexpr std::u16string_view errorSource = u"BNMMAdapter";
    static std::u16string_view String(UINT id) { return MM5AdapterString(id); }

    static constexpr LONG topicEventMask = mmEventFlagTopicAdded | mmEventFlagTopicDeleted | mmEventFlagTopicModified;
    static constexpr LONG finderOption = 0;

    static constexpr bool attachments = false;
    static constexpr bool strikeOut = false;
    static constexpr bool fontsAsAttributes = true;
    static constexpr bool penAndLinkNameAlways = false;
    static constexpr bool noteInkInXml = true;
    // Every topic it makes or takes in carries its own GUID as "GuidCopy".
    static constexpr bool guidCopyIsOwnGuid = true;
    static constexpr bool exportKeepsCentral = false;

    // The caption ink and the note's ink sketch in the topic's XML text, as the record holds them.
    static void EditInkText(IMm5Topic* topic, BNTaskPropertiesT<Mm5Traits>& record);
};
