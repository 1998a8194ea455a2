// The rules of the attachment dialogs that need no window: how a size and a time are shown, how a
// name splits for renaming and which new names are refused, the order in which selected rows are
// removed, and which buttons a selection enables.
#pragma once
#include "platform/com/Types.h"

#include <QString>

#include <vector>

// "0 bytes", "1024 bytes", "1 KB", "1,5 KB", "2 MB", "1,5 GB": whole units of 1024 up to GB while
// the size is above 1024, then one decimal (cut, not rounded) when it is not 0.
QString AttachmentSizeText(LONG size);
// "dd.mm.yyyy hh:mm"; a time of 0 is 30.12.1899 00:00. Empty for a time no calendar holds.
QString AttachmentTimeText(DATE time);

// A name as the rename dialog offers it: the extension from the last dot of the file-name part
// (the text after the last "\" or "/"), dot included, or empty; the rest is what the user edits.
struct AttachmentNameParts {
    QString rest;
    QString extension;
};
AttachmentNameParts SplitAttachmentName(const QString& name);
// A typed name may become an attachment's name: `typed` followed by `extension` must be a plain file
// name. Refused: "/", "\" and ":" anywhere, control characters, and "." or ".." as the typed text or
// as the whole name, or an empty whole name.
bool IsValidAttachmentName(const QString& typed, const QString& extension);

// The selected rows, each once, highest first: removing in this order leaves the indexes of the
// rows still to go unchanged.
std::vector<LONG> AttachmentRemovalOrder(std::vector<LONG> selectedRows);

// Open, Save As and Rename act on exactly one row; Remove on one or more.
struct AttachmentButtons {
    bool open = false;
    bool saveAs = false;
    bool rename = false;
    bool remove = false;
};
AttachmentButtons AttachmentButtonStates(size_t selectedCount);
