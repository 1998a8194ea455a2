// What the MindManager 6 adapter is, for the synchronisation adapter both versions are built from:
// MindManager 6's interfaces and ids, the adapter's texts, the events it asks for, and what its
// topics carry (attachments and strike-out; the pen width and the link's display name always as
// custom attributes; caption ink written by its ink update command).
#pragma once
#include "Addapters/mm6/MM6AdapterStrings.h"
#include "typelib/MindManager.h"

#include <string_view>

class Mm6Hooks;
template <class Traits> struct BNTaskPropertiesT;

struct Mm6Traits {
    static constexpr int number = 6;
    using Application = IMm6Application;
    using Document = IMm6Document;
    using Topic = IMm6Topic;
    using Events = DMm6Events;
    using Hooks = Mm6Hooks;

    static constexpr const CLSID& applicationClass = CLSID_Mm6Application;
    static constexpr std::u16string_view hostId = u"MindManager.Application.6";
    // The source of its error information, the name it has always reported.
    static constexpr std::u16string_view errorSource = u"BNMMAdapter";
    static std::u16string_view String(UINT id) { return MM6AdapterString(id); }

    static constexpr LONG topicEventMask = mmEventFlagTopicAdded | mmEventFlagTopicDeleted | mmEventFlagTopicModified |
                                           mmEventFlagTopicOther1 | mmEventFlagTopicOther2 | mmEventFlagTopicDrag |
                                           mmEventFlagTopicDrop;
    // A map's topics by GUID: the option its maps are asked with.
    static constexpr LONG finderOption = -1;

    static constexpr bool attachments = true;
    static constexpr bool strikeOut = true;
    static constexpr bool fontsAsAttributes = false;
    static constexpr bool penAndLinkNameAlways = true;
    static constexpr bool noteInkInXml = false;
    // A topic the adapter makes carries "GuidCopy" = "" (made here; an import sets the topic's own
    // GUID), rather than every topic it makes or takes in carrying its own GUID.
    static constexpr bool guidCopyIsOwnGuid = false;
    // An export of a map with one root topic puts it below a central topic of its own.
    static constexpr bool exportKeepsCentral = true;

    // The caption ink goes into the topic's XML through the ink update command, not the record.
    template <class Record> static void EditInkText(IMm6Topic*, Record&) {}
};
