// How deep topics may nest: a top-level topic is at depth 1. The model refuses to add or move a
// topic below this depth, and a document that nests its topics deeper is refused as a whole.
//
// Every walk over a map (reading, writing, copying for undo, releasing a subtree) goes one call deeper
// per level, so a map nested tens of thousands of levels deep, which only a hostile file or caller
// makes, would run out of stack. A thousand levels is far beyond any map a person edits and needs
// well under a megabyte of stack in the deepest of those walks.
#pragma once

inline constexpr int MaxTaskDepth = 1000;
