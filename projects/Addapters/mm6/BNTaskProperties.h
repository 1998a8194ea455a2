// One topic's properties as the MindManager 6 adapter carries them between a task of the program and
// a MindManager topic: filled from either side, written into either side. What MindManager has no
// field for travels as custom attributes of the adapter's group ("VectorData", "InkNotes",
// "PenWidth", "HyperlinkName" and the task's named attributes as pairs); the caption ink comes from
// the topic's XML text (the ink update command writes it).
#pragma once
#include "Addapters/mmcommon/AttributePairs.h"
#include "platform/com/ComBstr.h"
#include "platform/com/ComPtr.h"
#include "typelib/Brennic.h"
#include "typelib/MindManager.h"

#include <string>
#include <vector>

class TempAttachmentCopies;

struct BNTaskProperties {
    LONG index = -1; // among the siblings from 0; -1 keeps the task's position
    std::u16string fontName;
    LONG fontHeight = 0;
    LONG backColor = 0xFFFFFF;
    LONG foreColor = 0;
    LONG penWidth = 2;
    bool attachmentsAsFiles = false;
    BYTE alpha = 255;
    VARIANT_BOOL bold = VARIANT_FALSE, italic = VARIANT_FALSE, underline = VARIANT_FALSE, strikeOut = VARIANT_FALSE;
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
    bn::com::CComPtr<IMmAttachments> topicAttachments;
    AttributePairs attributes;

    // Where copies of attachments go when they travel as files, and the names of those that could
    // not be copied (both optional).
    TempAttachmentCopies* copies = nullptr;
    std::vector<std::u16string>* leftOut = nullptr;

    void LoadFromBrennic(BSTR group, ITask* task);
    // `knownIndex`: the topic's position among its siblings from 0 when the caller knows it; -2
    // makes the record look it up through the parent.
    void LoadFromMindManager(BSTR group, IMm6Topic* topic, LONG knownIndex = -2);
    HRESULT SaveToBrennic(ITask* task);
    HRESULT SaveToMindManager(IMm6Topic* topic);
};

// Writes the task's named attributes and its link's display name into the topic's group.
void WriteTaskAttributes(IMm6Topic* topic, BSTR group, const AttributePairs& attributes,
                         std::u16string_view hyperlinkName);
