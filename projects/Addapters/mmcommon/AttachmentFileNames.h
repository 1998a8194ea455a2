// The file names of the attachments a topic's XML text holds, with every topic below it (as
// MindManager gives a central topic's): what a map written from the program's tree cannot carry
// where the tasks hold no attachments of it, named to the user before it is gone.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// In the order of the text; nothing when it is no XML.
std::vector<std::u16string> AttachmentFileNames(std::u16string_view xml);
