// One topic as the topic clipboard block carries it: every property a topic has in the model, its
// parent as an id of the same block (0: top level of the block) and, unless the tree shows the host
// application's attachments, its attachments with their content.
#pragma once
#include "platform/com/Types.h"

#include <cstdint>
#include <string>
#include <vector>

struct TopicClipboardAttachment {
    std::u16string fileName;
    DATE timeModified = 0;
    std::vector<std::uint8_t> content;
};

struct TopicClipboardRecord {
    LONG id = 0;
    std::u16string name;
    LONG priority = 0;
    DATE startDate = 0;
    DATE endDate = 0;
    double duration = 0;
    LONG durationUnit = 0;
    LONG percentComplete = 0;
    std::u16string notes;
    std::u16string fontName;
    std::u16string tabletData;
    std::u16string tabletDataNotes;
    VARIANT_BOOL isTabletTask = 0;
    LONG fontHeight = 0;
    LONG backColor = 0;
    LONG foreColor = 0;
    LONG penWidth = 0;
    VARIANT_BOOL bold = 0;
    VARIANT_BOOL italic = 0;
    VARIANT_BOOL underline = 0;
    VARIANT_BOOL strikeOut = 0;
    std::uint8_t alpha = 0;
    LONG parentID = 0;
    std::u16string hyperlink;
    std::u16string hyperlinkName;
    std::u16string hyperlinkArgs;
    std::vector<TopicClipboardAttachment> attachments; // written and read only with attachments
};
