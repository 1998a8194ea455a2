// Drags out a text box holding the translation of "sTypeText".
#pragma once
#include "Brennic/notes/CRectTool.h"

class CTextTool : public CRectTool {
public:
    CTextTool() : CRectTool(DrawToolKind::Text) {}

protected:
    std::unique_ptr<CDrawObj> MakeObject(DrawPoint point) override;
};
