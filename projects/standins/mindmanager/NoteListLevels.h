// The lists of a note's XHTML as levels of one list: a list inside an item of another (<ol> in an
// <li>) is the level below it, as MindManager shows it, so that the editor moves an item between the
// levels (Increase and Decrease indent) as in a list of the program's own, numbering on with the
// items of the level it joins. A list numbers as the XHTML says: from its start, with the text around
// its numbers; a nested list whose numbers follow its item's ("1.1." under "1.", which the program
// writes with the item's number as text before the list's) shows the number of the item it is under.
#pragma once

class QTextDocument;

namespace bn::standins::mm
{

// The block user state by which the prepared XHTML hands Qt an item's list start: the start plus this.
inline constexpr int kListStartState = 1;
// The block user state of the items of a piece of a long list that the prepared XHTML hands Qt as
// lists of their own (Qt reads a long list in time that grows with its square): the piece goes on
// from the one before it at its level. Past the states of every start (0 to 32767).
inline constexpr int kListGoesOnState = kListStartState + 32768;

// Gives the lists of `document` (as Qt read the notes) the definitions of the lists they are levels of.
void joinListLevels(QTextDocument& document);

} // namespace bn::standins::mm
