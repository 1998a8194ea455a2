// The tag numbers of serialized ink and the identifiers of the properties it knows by number.
// Tags 50 to 87 stand for the known property identifiers in table order; tags from 100 up stand
// for the entries of the stream's own identifier table. Private to the ink layer.
#pragma once
#include "platform/ink/Ink.h"

#include <array>
#include <cstdint>
#include <optional>

namespace bn::ink::isf
{

enum Tag : uint32_t {
    InkSpaceRectangle = 0,
    GuidTable = 1,
    DrawingAttributesTable = 2,
    DrawingAttributesBlock = 3,
    StrokeDescriptorTable = 4,
    StrokeDescriptorBlock = 5,
    Buttons = 6,
    NoX = 7,
    NoY = 8,
    DrawingAttributesTableIndex = 9,
    StrokeTag = 10,
    StrokePropertyList = 11,
    PointProperty = 12,
    StrokeDescriptorTableIndex = 13,
    CompressionHeader = 14,
    TransformTable = 15,
    Transform = 16,
    TransformIsotropicScale = 17,
    TransformAnisotropicScale = 18,
    TransformRotate = 19,
    TransformTranslate = 20,
    TransformScaleAndTranslate = 21,
    TransformQuad = 22,
    TransformTableIndex = 23,
    MetricTable = 24,
    MetricBlock = 25,
    MetricTableIndex = 26,
    Mantissa = 27,
    PersistenceFormat = 28,
    HimetricSize = 29,
    StrokeIds = 30,
    ExtendedTransformTable = 31,
};

inline constexpr uint32_t FirstKnownProperty = 50;
inline constexpr uint32_t FirstCustomProperty = 100;

// Positions in the known identifier table (tag = FirstKnownProperty + position).
enum KnownProperty : uint32_t {
    KnownX = 0,
    KnownY = 1,
    KnownNormalPressure = 6,
    KnownPenStyle = 17,
    KnownColor = 18,
    KnownPenWidth = 19,
    KnownPenHeight = 20,
    KnownPenTip = 21,
    KnownDrawingFlags = 22,
    KnownTransparency = 30,
    KnownCurveFittingError = 31,
    KnownRasterOperation = 37,
    KnownCount = 38,
};

// The identifier of a known property.
const Guid& knownGuid(uint32_t position);
// The position of an identifier in the known table, if it is there.
std::optional<uint32_t> knownPosition(const Guid& id);
// The fixed size in bytes of a known property's value; 0 when its size is written with it.
uint32_t knownSize(uint32_t position);

} // namespace bn::ink::isf
