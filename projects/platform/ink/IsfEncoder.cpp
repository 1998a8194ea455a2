// Writing serialized ink in a plain form every reader of the format accepts: an identifier table
// for identifiers it does not know by number (and for known ones whose values would not read back
// the same under their number), the drawing attributes and stroke layouts as a block
// or a table, the ink's properties, then each stroke after the index tags that pick its table
// entries. Points are in ink units already, so no transform is written.
#include "platform/ink/Isf.h"
#include "platform/ink/IsfBytes.h"
#include "platform/ink/IsfPackets.h"
#include "platform/ink/IsfTags.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace bn::ink
{

namespace
{

using namespace isf;

class Encoder
{
  public:
    explicit Encoder(const Ink& ink) : ink_(ink)
    {
        // A stroke without points has nothing to draw and no form in the stream.
        for (const Stroke& s : ink.strokes)
            if (!s.points.empty()) strokes_.push_back(&s);
    }

    std::vector<uint8_t> run()
    {
        collectIdentifiers();
        for (const Stroke* s : strokes_) {
            strokeAttributes_.push_back(indexOf(attributes_, s->attributes));
            strokeLayouts_.push_back(indexOf(layouts_, layoutOf(*s)));
        }

        std::vector<uint8_t> body;
        if (!custom_.empty()) {
            putMbUint(body, GuidTable);
            putMbUint(body, custom_.size() * 16);
            for (const Guid& g : custom_)
                body.insert(body.end(), g.begin(), g.end());
        }
        table(body, DrawingAttributesBlock, DrawingAttributesTable, encodedAttributes());
        if (!(layouts_.size() == 1 && layouts_[0].empty()))
            table(body, StrokeDescriptorBlock, StrokeDescriptorTable, encodedLayouts());
        for (const Property& p : ink_.properties) {
            const uint32_t tag = tagOf(p, false);
            putMbUint(body, tag);
            propertyValue(body, p, tag);
        }
        uint32_t currentAttributes = 0, currentLayout = 0;
        for (size_t i = 0; i < strokes_.size(); ++i) {
            if (strokeAttributes_[i] != currentAttributes) {
                currentAttributes = strokeAttributes_[i];
                putMbUint(body, DrawingAttributesTableIndex);
                putMbUint(body, currentAttributes);
            }
            if (strokeLayouts_[i] != currentLayout) {
                currentLayout = strokeLayouts_[i];
                putMbUint(body, StrokeDescriptorTableIndex);
                putMbUint(body, currentLayout);
            }
            const std::vector<uint8_t> data = strokeData(*strokes_[i]);
            putMbUint(body, StrokeTag);
            putMbUint(body, data.size());
            body.insert(body.end(), data.begin(), data.end());
        }

        std::vector<uint8_t> out;
        putMbUint(out, 0);
        putMbUint(out, body.size());
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }

  private:
    template <class T> static uint32_t indexOf(std::vector<T>& table, const T& value)
    {
        const auto it = std::find(table.begin(), table.end(), value);
        if (it != table.end()) return uint32_t(it - table.begin());
        table.push_back(value);
        return uint32_t(table.size() - 1);
    }

    void addIdentifier(const Guid& id)
    {
        if (std::find(custom_.begin(), custom_.end(), id) == custom_.end()) custom_.push_back(id);
    }

    void collectIdentifiers()
    {
        const auto add = [&](const Property& p, bool attribute) {
            if (!byKnownTag(p, attribute)) addIdentifier(p.id);
        };
        for (const Property& p : ink_.properties)
            add(p, false);
        for (const Stroke* s : strokes_) {
            for (const Property& p : s->attributes.extra)
                add(p, true);
            for (const Channel& c : s->channels)
                if (!knownPosition(c.id)) addIdentifier(c.id);
            for (const Property& p : s->properties)
                add(p, false);
        }
    }

    // Whether the property reads back the same under the tag of its known identifier: its value has
    // that property's fixed size (or is sized), and in drawing attributes it is not one the reader
    // takes for an attribute of its own. Any other goes under an entry of the identifier table,
    // which the reader takes as a sized value whatever identifier the entry holds.
    static bool byKnownTag(const Property& p, bool attribute)
    {
        const auto known = knownPosition(p.id);
        if (!known) return false;
        const uint32_t fixed = knownSize(*known);
        if (fixed > 0 && p.data.size() != fixed) return false;
        if (!attribute) return true;
        switch (*known) {
        case KnownPenTip:
        case KnownPenStyle:
        case KnownDrawingFlags:
        case KnownRasterOperation:
        case KnownCurveFittingError:
        case KnownPenWidth:
        case KnownPenHeight:
        case KnownTransparency:
        case KnownColor:
            return false;
        default:
            return true;
        }
    }

    uint32_t customTag(const Guid& id) const
    {
        return FirstCustomProperty + uint32_t(std::find(custom_.begin(), custom_.end(), id) - custom_.begin());
    }
    uint32_t tagOf(const Guid& id) const
    {
        if (const auto known = knownPosition(id)) return FirstKnownProperty + *known;
        return customTag(id);
    }
    uint32_t tagOf(const Property& p, bool attribute) const
    {
        return byKnownTag(p, attribute) ? FirstKnownProperty + *knownPosition(p.id) : customTag(p.id);
    }

    std::vector<uint32_t> layoutOf(const Stroke& s) const
    {
        std::vector<uint32_t> layout;
        for (const Channel& c : s.channels)
            layout.push_back(tagOf(c.id));
        if (!s.properties.empty()) {
            layout.push_back(StrokePropertyList);
            for (const Property& p : s.properties)
                layout.push_back(tagOf(p, false));
        }
        return layout;
    }

    // One entry as a block, several as a table of sized entries.
    static void table(std::vector<uint8_t>& out, Tag blockTag, Tag tableTag,
                      const std::vector<std::vector<uint8_t>>& entries)
    {
        if (entries.empty()) return;
        if (entries.size() == 1) {
            putMbUint(out, blockTag);
            putMbUint(out, entries[0].size());
            out.insert(out.end(), entries[0].begin(), entries[0].end());
            return;
        }
        size_t total = 0;
        for (const auto& e : entries)
            total += mbSize(e.size()) + e.size();
        putMbUint(out, tableTag);
        putMbUint(out, total);
        for (const auto& e : entries) {
            putMbUint(out, e.size());
            out.insert(out.end(), e.begin(), e.end());
        }
    }

    std::vector<std::vector<uint8_t>> encodedLayouts() const
    {
        std::vector<std::vector<uint8_t>> entries;
        for (const auto& layout : layouts_) {
            std::vector<uint8_t> e;
            for (const uint32_t tag : layout)
                putMbUint(e, tag);
            entries.push_back(std::move(e));
        }
        return entries;
    }

    // A whole number of units and a correction in thousandths (at most 32.767 either way): every
    // size the reader gives comes back exactly; any other is rounded to thousandths and held to
    // what that form can hold.
    static void penSize(std::vector<uint8_t>& out, uint32_t knownTag, double size)
    {
        constexpr double most = double(UINT32_MAX) * 1000 + INT16_MAX;
        const auto total =
            int64_t(std::llround(std::clamp(std::isfinite(size) ? size * 1000 : 0.0, double(INT16_MIN), most)));
        const int64_t integral = total < 0 ? 0 : std::min<int64_t>((total + 500) / 1000, UINT32_MAX);
        const auto thousandths = int16_t(total - integral * 1000);
        putMbUint(out, FirstKnownProperty + knownTag);
        putMbUint(out, uint64_t(integral));
        if (thousandths != 0) {
            const uint8_t bytes[2] = {uint8_t(uint16_t(thousandths)), uint8_t(uint16_t(thousandths) >> 8)};
            putMbUint(out, Mantissa);
            putMbUint(out, 2);
            encodeProperty(bytes, out);
        }
    }

    std::vector<std::vector<uint8_t>> encodedAttributes() const
    {
        std::vector<std::vector<uint8_t>> entries;
        for (const DrawingAttributes& da : attributes_) {
            std::vector<uint8_t> e;
            putMbUint(e, FirstKnownProperty + KnownDrawingFlags);
            putMbUint(e, da.flags);
            if (da.color != 0) {
                putMbUint(e, FirstKnownProperty + KnownColor);
                putMbUint(e, da.color & 0xFFFFFF);
            }
            if (da.transparency != 0) {
                putMbUint(e, FirstKnownProperty + KnownTransparency);
                putMbUint(e, da.transparency);
            }
            if (da.rasterOperation != 13) {
                putMbUint(e, FirstKnownProperty + KnownRasterOperation);
                putUint32le(e, da.rasterOperation);
            }
            penSize(e, KnownPenWidth, da.width);
            penSize(e, KnownPenHeight, da.height);
            if (da.tip == PenTip::Rectangle) {
                putMbUint(e, FirstKnownProperty + KnownPenTip);
                putMbUint(e, 1);
            }
            if (da.penStyle) {
                putMbUint(e, FirstKnownProperty + KnownPenStyle);
                putMbUint(e, *da.penStyle);
            }
            if (da.curveFittingError) {
                putMbUint(e, FirstKnownProperty + KnownCurveFittingError);
                putMbUint(e, *da.curveFittingError);
            }
            for (const Property& p : da.extra) {
                const uint32_t tag = tagOf(p, true);
                putMbUint(e, tag);
                propertyValue(e, p, tag);
            }
            entries.push_back(std::move(e));
        }
        return entries;
    }

    // The value under `tag`: as it is under the tag of a known property of a fixed size (which has
    // that size), sized and uncompressed under any other.
    static void propertyValue(std::vector<uint8_t>& out, const Property& p, uint32_t tag)
    {
        if (tag < FirstCustomProperty && knownSize(tag - FirstKnownProperty) > 0) {
            out.insert(out.end(), p.data.begin(), p.data.end());
            return;
        }
        putMbUint(out, p.data.size());
        encodeProperty(p.data, out);
    }

    std::vector<uint8_t> strokeData(const Stroke& s) const
    {
        std::vector<uint8_t> out;
        putMbUint(out, s.points.size());
        std::vector<int32_t> values(s.points.size());
        std::transform(s.points.begin(), s.points.end(), values.begin(), [](const Point& p) { return p.x; });
        encodePackets(values, out);
        std::transform(s.points.begin(), s.points.end(), values.begin(), [](const Point& p) { return p.y; });
        encodePackets(values, out);
        for (const Channel& c : s.channels) {
            // A channel that does not match the points is padded or cut to them.
            std::vector<int32_t> channel(c.values);
            channel.resize(s.points.size(), 0);
            encodePackets(channel, out);
        }
        for (const Property& p : s.properties)
            propertyValue(out, p, tagOf(p, false));
        return out;
    }

    const Ink& ink_;
    std::vector<const Stroke*> strokes_;
    std::vector<Guid> custom_;
    std::vector<DrawingAttributes> attributes_;
    std::vector<std::vector<uint32_t>> layouts_;
    std::vector<uint32_t> strokeAttributes_;
    std::vector<uint32_t> strokeLayouts_;
};

} // namespace

std::vector<uint8_t> encodeIsf(const Ink& ink)
{
    return Encoder(ink).run();
}

QString encodeIsfBase64(const Ink& ink)
{
    if (ink.strokes.empty() && ink.properties.empty()) return {};
    const std::vector<uint8_t> bytes = encodeIsf(ink);
    const QByteArray base64 =
        QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())).toBase64();
    return QString::fromLatin1(base64);
}

} // namespace bn::ink
