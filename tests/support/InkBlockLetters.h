// Ink for a word in block capitals, as a hand might write it with a pen: each letter a few
// straight strokes on a 10 x 14 grid, letters 14 grid units apart.
#pragma once
#include "platform/ink/Ink.h"

#include <cmath>
#include <map>
#include <string_view>
#include <vector>

namespace inkfix
{

inline bn::ink::Ink blockLetters(std::string_view word, double unitPixels = 4, QPointF originPixels = {20, 40})
{
    using Polyline = std::vector<QPointF>;
    std::map<char, std::vector<Polyline>> font = {
        {'H', {{{0, 0}, {0, 14}}, {{9, 0}, {9, 14}}, {{0, 7}, {9, 7}}}},
        {'E', {{{9, 0}, {0, 0}, {0, 14}, {9, 14}}, {{0, 7}, {7, 7}}}},
        {'L', {{{0, 0}, {0, 14}, {9, 14}}}},
        {'T', {{{0, 0}, {10, 0}}, {{5, 0}, {5, 14}}}},
        {'I', {{{5, 0}, {5, 14}}}},
        {'N', {{{0, 14}, {0, 0}, {9, 14}, {9, 0}}}},
        {'V', {{{0, 0}, {5, 14}, {10, 0}}}},
        {'A', {{{0, 14}, {5, 0}, {10, 14}}, {{2, 8}, {8, 8}}}},
        {'O', {}},
    };
    Polyline ring;
    for (int i = 0; i <= 32; ++i) {
        const double a = 2 * M_PI * i / 32;
        ring.push_back({4.5 + 4.5 * std::sin(a), 7 - 7 * std::cos(a)});
    }
    font['O'] = {ring};

    bn::ink::Ink ink;
    bn::ink::DrawingAttributes pen;
    pen.width = pen.height = 2 * bn::ink::InkUnitsPerPixel;
    double x = 0;
    for (const char c : word) {
        for (const Polyline& line : font[c]) {
            bn::ink::Stroke s;
            s.attributes = pen;
            for (const QPointF& p : line) {
                const QPointF px = originPixels + QPointF(x + p.x(), p.y()) * unitPixels;
                s.points.push_back(
                    {int32_t(px.x() * bn::ink::InkUnitsPerPixel), int32_t(px.y() * bn::ink::InkUnitsPerPixel)});
            }
            ink.strokes.push_back(s);
        }
        x += 14;
    }
    return ink;
}

} // namespace inkfix
