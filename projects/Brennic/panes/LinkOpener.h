// Opening the links of the program's labels and telling the user when a link is refused (only web
// and mail addresses are opened, see platform/ui/LinkOpen.h) or cannot be opened.
#pragma once
#include "platform/ui/LinkOpen.h"

class QWidget;

bool OpenLinkOrSay(QWidget* parent, const QString& target);
