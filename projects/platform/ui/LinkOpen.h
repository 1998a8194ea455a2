// Opening the web and mail links that labels and notes show. Only http, https and mailto addresses
// are handed to the desktop's handler, as one argument and never through a shell; any other target
// (files, programs, other schemes) is refused, so a link text from a language file or a document
// cannot start anything else.
#pragma once
#include <QString>

#include <functional>

namespace bn::ui {

// True for "http://host...", "https://host..." and "mailto:address" (scheme in any case) without
// control characters.
bool isOpenableLink(const QString& target);

// What starts the desktop's handler for an address: true when it was started. Tests put a fake in
// place; an empty function puts the desktop's handler back.
using LinkHandler = std::function<bool(const QString& address)>;
void setLinkHandler(LinkHandler handler);

enum class LinkResult { Opened, Refused, Failed };
// Opens `target` when isOpenableLink allows it.
LinkResult openLink(const QString& target);

} // namespace bn::ui
