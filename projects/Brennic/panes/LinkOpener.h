// Opening the links of the program's labels and the hyperlinks of topics, and telling the user
// when a link is refused (see platform/ui/LinkOpen.h) or cannot be opened.
#pragma once
#include "platform/ui/LinkOpen.h"

class QWidget;

bool OpenLinkOrSay(QWidget* parent, const QString& target);

// A topic's hyperlink: a web or mail address opens at once, an existing document after the user
// agreed to open it; programs, scripts and anything else are refused with a message. `arguments`
// is split into words as a command line would be (double quotes keep blanks in a word), without a
// shell, and each word goes to the desktop's handler as its own argument. True when it was opened.
bool OpenHyperlinkOrSay(QWidget* parent, const QString& target, const QString& arguments);
