// A failure told to a user: the reason the component that failed gave, or else what its failure
// code means in words where a user can act on it (a full disk, a program that went away, too little
// memory), or else the code. Every place that turns a failure code into text for a user (the
// program's boxes, bndoc) goes through here.
#pragma once
#include <string>
#include <string_view>

// Words for the codes a user can act on; empty for the others.
std::u16string FailureCodeWords(long hr);

// "error 0x80004005"
std::u16string FailureCodeText(long hr);

// Why a save failed: `reason` when the writer gave one, else the code's words, else the code.
std::u16string SaveFailureReason(std::u16string_view reason, long hr);
