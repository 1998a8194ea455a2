#include "Brennic/notes/CTextTool.h"

#include "Brennic/notes/CTextObj.h"
#include "Brennic/notes/DrawTranslate.h"

std::unique_ptr<CDrawObj> CTextTool::MakeObject(DrawPoint point)
{
    return std::make_unique<CTextObj>(point, DrawTranslate(u"sTypeText"));
}
