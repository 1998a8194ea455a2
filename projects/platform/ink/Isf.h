// Serialized ink: reading the binary ink format that the Windows ink platform writes (tagged
// blocks with every packet compression it uses) and writing it back in a plain valid form. The
// text form is the base64 of those bytes, as the document formats keep it.
#pragma once
#include "platform/ink/Ink.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace bn::ink
{

enum class IsfError {
    None,
    BadHeader, // not serialized ink: wrong version, or a size larger than the data
    Malformed, // a block is cut short, inconsistent or of an unknown kind
    NoMemory,  // the ink does not fit in memory
    BadBase64, // the text is not base64
};

// Decodes serialized ink. Nothing the data says is trusted: every size is checked against the
// bytes that remain, and data that cannot be decoded gives nullopt and the reason.
std::optional<Ink> decodeIsf(std::span<const uint8_t> data, IsfError* error = nullptr);

// Encodes the ink: drawing attributes, stroke layouts and identifiers as tables, points with the
// adaptive code over second differences; properties kept from reading are written back.
std::vector<uint8_t> encodeIsf(const Ink& ink);

// The base64 text of serialized ink, without any prefix. Blanks, line breaks and a final NUL are
// ignored. Empty text is empty ink.
std::optional<Ink> decodeIsfBase64(const QString& text, IsfError* error = nullptr);
// The base64 text of the ink; empty for ink without strokes and properties.
QString encodeIsfBase64(const Ink& ink);

} // namespace bn::ink
