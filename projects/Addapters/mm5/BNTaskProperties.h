// One topic's properties as the MindManager 5 adapter carries them between a task of the program and
// a MindManager 5 topic: filled from either side, written into either side. What MindManager 5 has no
// field for travels as custom attributes of the adapter's group: the note's drawing and ink, the
// task's named attributes, and, when fonts do not travel as MindManager's own (SyncFont off), the
// font, colours, pen width and the link's display name. The ink of a handwritten caption and of the
// note goes into the topic's XML text itself.
#pragma once
#include "Addapters/mmcommon/AttributePairs.h"
#include "platform/com/ComBstr.h"
#include "typelib/Brennic.h"
#include "typelib/MindManager.h"

#include <string>

struct BNTaskProperties {
    LONG index = -1; // among the siblings from 0; -1 keeps the task's position
    std::u16string fontName;
    LONG fontHeight = 0;
    LONG backColor = 0xFFFFFF;
    LONG foreColor = 0;
    LONG penWidth = 2;
    bool xmlChanged = false;
    BYTE alpha = 255;
    VARIANT_BOOL bold = VARIANT_FALSE, italic = VARIANT_FALSE, underline = VARIANT_FALSE;
    VARIANT_BOOL hasHyperlink = VARIANT_FALSE;
    std::u16string hyperlink, hyperlinkName, hyperlinkArgs;
    VARIANT_BOOL isTablet = VARIANT_FALSE;
    std::u16string tabletData, noteInk;
    bn::com::CComBSTR groupName;
    std::u16string name, resources, categories, notes;
    LONG priority = 0;
    DATE start = 0, end = 0;
    double duration = 0;
    LONG durationUnit = 1;
    LONG percentComplete = 0;
    std::u16string vectorData;
    AttributePairs attributes;

    void LoadFromBrennic(BSTR group, ITask* task);
    // `knownIndex`: the topic's position among its siblings from 0 when the caller knows it; -2
    // makes the record look it up through the parent.
    void LoadFromMindManager(BSTR group, IMm5Topic* topic, LONG knownIndex = -2);
    HRESULT SaveToBrennic(ITask* task);
    HRESULT SaveToMindManager(IMm5Topic* topic);
};
