// What a bare native document (".bn", ".xml") written from the program's document leaves out: the
// contents of its topics' attachments, which only the zip form holds. In step with a host
// application the attachments are the host's files the topics' records name; otherwise the topics'.
#pragma once
#include "typelib/Brennic.h"

#include <string>

// "3 attachments (plan.pdf, notes.txt and photo.png)", the topics named instead where the files are
// many and the topics few ("12 attachments on Plan and Build"), or counted ("68 attachments on 9
// topics"); empty when no topic has an attachment.
std::u16string AttachmentsLeftOut(IDocumentData* document);
