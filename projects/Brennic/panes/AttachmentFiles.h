// Loading a file into a topic's attachments and saving an attachment to a file, each telling the
// user when it fails. The add dialog's caller, the manage dialog and the tree control's attach all
// go through here, so a failed load never leaves an empty attachment behind.
#pragma once
#include "typelib/Brennic.h"

#include <QString>

#include <string_view>

class QWidget;

// Appends a new attachment to `list`, names it `path` and loads the file. When the load fails, for
// whatever reason, the attachment is removed again and a message box says why. Answers S_OK with
// the attachment in `added` (when not null, with a reference) when it stays, else the failure.
HRESULT AttachFileOrSay(QWidget* parent, IAttachments* list, const QString& path, IAttachment** added = nullptr);
// The message key that says why a load ended with `hr`: too large, missing, or unreadable.
std::u16string_view AttachFailureKey(HRESULT hr);
// Writes `attachment` to `path`; a message box says so when that fails. True when written.
bool SaveAttachmentOrSay(QWidget* parent, IAttachment* attachment, const QString& path);
