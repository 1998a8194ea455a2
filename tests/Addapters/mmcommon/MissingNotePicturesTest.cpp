#include "Addapters/mmcommon/MissingNotePictures.h"

#include "platform/com/Bstr.h"

#include <gtest/gtest.h>

// The entries of missing pictures a note's RTF names, with RTF's escapes read; a picture that names
// none, or a value cut off, gives nothing.
TEST(MissingNotePictures, NamesTheEntriesTheRtfMarks)
{
    const auto marked = [](std::u16string_view value) {
        return u"{\\pict{\\*\\picprop{\\sp{\\sn missingEntry}{\\sv " + std::u16string(value) +
               u"}}}\\pngblip\\picwgoal960\\pichgoal720 89504e47}";
    };
    const struct {
        std::u16string rtf;
        std::vector<std::u16string> entries;
    } cases[] = {
        {u"{\\rtf1 plain text}", {}},
        {u"{\\rtf1 " + marked(u"bin/NOTE0.bin") + u"}", {u"bin/NOTE0.bin"}},
        {u"{\\rtf1 " + marked(u"bin/\\{1A-2B\\}.png") + u" and " + marked(u"bin/caf\\'c3\\'a9\\\\x.png") + u"}",
         {u"bin/{1A-2B}.png", u"bin/caf\u00e9\\x.png"}},
        {u"{\\rtf1 {\\sn missingEntry}{\\sv bin/cut", {}},
        {u"{\\rtf1 {\\sn missingEntry}{\\sv \\b bold}}", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.entries, MissingNotePictures(c.rtf)) << bn::com::utf16ToUtf8(c.rtf);
}
