// The pictures of a topic's notes that the map file lacks. MindManager's RTF shows each such picture
// as a placeholder whose picture group names the map's entry for it in the picture property
// "missingEntry" ({\*\picprop{\sp{\sn missingEntry}{\sv bin/...}}}); an import names them to the user
// as it names the attachments it left out.
#pragma once
#include <string>
#include <string_view>
#include <vector>

// The entries named so in `rtf`, in the order the notes show them.
std::vector<std::u16string> MissingNotePictures(std::u16string_view rtf);
