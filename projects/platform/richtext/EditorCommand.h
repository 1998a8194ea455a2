// The editor commands of the rich-text control, by the codes its callers pass.
#pragma once

namespace bn::richtext {

enum class EditorCommand : int {
    NewLine = 613,
    Cut = 628,
    Copy = 629,
    Paste = 630,
    InsertPicture = 632,
    Find = 633,
    Help = 637,
    Undo = 638,
    PrintOptions = 645,
    Bold = 648,
    Underline = 649,
    Italic = 650,
    AlignCenter = 657,
    AlignRight = 658,
    IncreaseIndent = 659,
    Justify = 663,
    Ruler = 680,
    ShowMarkers = 692,
    InsertTable = 694,
    InsertRow = 695,
    DeleteCells = 698,
    InsertColumn = 704,
    AfterLoad = 710,  // caret to the start, undo history cleared
    PrintPreview = 717,
    InsertPageNumber = 719,
    SelectWord = 727,
    Bullets = 729,
    Redo = 747,
    InsertPageCount = 752,
    CellFill = 765,
    InsertDateTime = 770,
    AlignLeft = 772,
    DecreaseIndent = 785,
    CellBorders = 786,
    SaveFile = 12101,
    OpenFile = 12103,
    Editable = 12104,
    ReadOnly = 12105,
    Numbering = 12136,
};

} // namespace bn::richtext
