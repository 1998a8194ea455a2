// The ink model: strokes of points in ink units (hundredths of a millimetre), each with its drawing
// attributes, and the properties the ink carries that this layer does not interpret (kept so that
// ink written elsewhere is saved back with them).
#pragma once
#include <QRect>
#include <QTransform>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace bn::ink
{

// Ink units per screen pixel, in both directions (pen widths, positions, bounding boxes).
inline constexpr double InkUnitsPerPixel = 26.5;

// A property identifier, 16 bytes in the stored order of a Windows GUID.
using Guid = std::array<uint8_t, 16>;

struct Point {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// A property kept as it was read: the identifier and its value bytes.
struct Property {
    Guid id{};
    std::vector<uint8_t> data;
    friend bool operator==(const Property&, const Property&) = default;
};

enum class PenTip : uint8_t { Ball = 0, Rectangle = 1 };

// Drawing flags as stored.
enum DrawingFlag : uint32_t {
    FitToCurve = 0x01,
    IgnorePressure = 0x04,
    AntiAliased = 0x10,
};

struct DrawingAttributes {
    uint32_t color = 0; // 0x00BBGGRR
    double width = 53;  // ink units
    double height = 53; // ink units; used by the rectangle tip
    uint32_t flags = AntiAliased;
    uint8_t transparency = 0; // 0 opaque .. 255 invisible
    PenTip tip = PenTip::Ball;
    uint32_t rasterOperation = 13; // copy pen
    std::optional<uint32_t> penStyle;
    std::optional<uint32_t> curveFittingError;
    std::vector<Property> extra; // properties this layer does not interpret
    friend bool operator==(const DrawingAttributes&, const DrawingAttributes&) = default;
};

// A packet value other than x and y (pressure, tilt...), one value per point.
struct Channel {
    Guid id{};
    std::vector<int32_t> values;
    friend bool operator==(const Channel&, const Channel&) = default;
};

struct Stroke {
    std::vector<Point> points;
    DrawingAttributes attributes;
    std::vector<Channel> channels;
    std::vector<Property> properties;
    friend bool operator==(const Stroke&, const Stroke&) = default;

    // The points' extent in ink units widened by half the pen on every side; empty without points.
    QRect boundingBox() const;
    // Moves and scales the points (and nothing else) by the transform, rounding to ink units.
    void transform(const QTransform& t);
    // True when `p` (ink units) lies within `tolerance` ink units of the stroke's drawn line.
    bool hit(QPointF p, double tolerance) const;
};

struct Ink {
    std::vector<Stroke> strokes;
    std::vector<Property> properties;
    friend bool operator==(const Ink&, const Ink&) = default;

    bool empty() const { return strokes.empty(); }
    // The union of the strokes' bounding boxes, in ink units.
    QRect boundingBox() const;
};

// Ink units to pixels and back, rounding to the nearest whole unit.
QRect inkToPixels(const QRect& ink);
QPointF pixelsToInk(QPointF pixels);

} // namespace bn::ink
