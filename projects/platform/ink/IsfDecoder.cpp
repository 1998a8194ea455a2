// Reading serialized ink. The stream is a version (0), the size of the rest, then tagged blocks:
// tables that later strokes refer to by index (drawing attributes, stroke layouts, transforms,
// metrics), the index tags that switch between table entries, the strokes themselves and
// properties of the whole ink.
#include "platform/ink/Isf.h"
#include "platform/ink/IsfBytes.h"
#include "platform/ink/IsfPackets.h"
#include "platform/ink/IsfTags.h"

#include <QByteArray>

#include <array>
#include <cmath>
#include <limits>
#include <new>

namespace bn::ink
{

namespace
{

using namespace isf;

// What a stroke's data holds besides x and y, in order.
struct StrokeLayout {
    std::vector<uint32_t> channels;     // packet property tags after x and y
    uint32_t buttons = 0;               // button bits per point
    std::vector<uint32_t> propertyTags; // stroke properties written without their tags
};

// x' = m11 x + m21 y + dx, y' = m12 x + m22 y + dy
struct Affine {
    std::array<double, 6> m{1, 0, 0, 1, 0, 0};
    bool identity() const { return m == std::array<double, 6>{1, 0, 0, 1, 0, 0}; }
};

int32_t clampToInt(double v)
{
    if (!std::isfinite(v)) return 0;
    const double r = std::round(v);
    if (r >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (r <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return int32_t(r);
}

class Decoder
{
  public:
    Ink run(ByteReader& in)
    {
        if (in.mbUint32() != 0) throw HeaderError();
        const uint64_t size = in.mbUint64();
        if (size > in.remaining()) throw HeaderError();
        ByteReader body = in.sub(size_t(size));
        while (!body.atEnd())
            block(body);
        return std::move(ink_);
    }

    struct HeaderError {
    };

  private:
    void block(ByteReader& in)
    {
        const uint32_t tag = in.mbUint32();
        switch (tag) {
        case GuidTable:
        case DrawingAttributesTable:
        case DrawingAttributesBlock:
        case StrokeDescriptorTable:
        case StrokeDescriptorBlock:
        case MetricTable:
        case MetricBlock:
        case TransformTable:
        case ExtendedTransformTable:
        case StrokeTag:
        case CompressionHeader:
        case PersistenceFormat:
        case HimetricSize:
        case StrokeIds: {
            const uint32_t size = in.mbUint32();
            ByteReader data = in.sub(size);
            sized(tag, data);
            if (!data.atEnd()) throw FormatError("block longer than its contents");
            return;
        }
        case Transform:
        case TransformIsotropicScale:
        case TransformAnisotropicScale:
        case TransformRotate:
        case TransformTranslate:
        case TransformScaleAndTranslate:
            transforms_.assign(1, transform(in, tag, false));
            return;
        case DrawingAttributesTableIndex:
            attributesIndex_ = in.mbUint32();
            return;
        case StrokeDescriptorTableIndex:
            layoutIndex_ = in.mbUint32();
            return;
        case TransformTableIndex:
            transformIndex_ = in.mbUint32();
            return;
        case MetricTableIndex:
            in.mbUint32();
            return;
        case InkSpaceRectangle:
            for (int i = 0; i < 4; ++i)
                in.mbSigned();
            return;
        default:
            if (isPropertyTag(tag)) {
                ink_.properties.push_back(property(in, tag));
            } else {
                // A block of a kind this reader does not know: its size follows the tag.
                in.bytes(in.mbUint32());
            }
            return;
        }
    }

    void sized(uint32_t tag, ByteReader& in)
    {
        switch (tag) {
        case GuidTable:
            if (in.remaining() % 16 != 0) throw FormatError("identifier table of a partial entry");
            while (!in.atEnd()) {
                Guid g;
                const auto b = in.bytes(16);
                std::copy(b.begin(), b.end(), g.begin());
                guids_.push_back(g);
            }
            return;
        case DrawingAttributesTable:
            while (!in.atEnd()) {
                ByteReader entry = in.sub(in.mbUint32());
                attributes_.push_back(drawingAttributes(entry));
            }
            return;
        case DrawingAttributesBlock:
            attributes_.push_back(drawingAttributes(in));
            return;
        case StrokeDescriptorTable:
            layouts_.clear();
            while (!in.atEnd()) {
                ByteReader entry = in.sub(in.mbUint32());
                layouts_.push_back(layout(entry));
            }
            return;
        case StrokeDescriptorBlock:
            layouts_.assign(1, layout(in));
            return;
        case MetricTable:
            while (!in.atEnd()) {
                ByteReader entry = in.sub(in.mbUint32());
                metrics(entry);
            }
            return;
        case MetricBlock:
            metrics(in);
            return;
        case TransformTable:
            transforms_.clear();
            while (!in.atEnd())
                transforms_.push_back(transform(in, in.mbUint32(), false));
            return;
        case ExtendedTransformTable:
            // The same transforms again in double precision, entry by entry.
            for (size_t i = 0; !in.atEnd(); ++i) {
                if (i >= transforms_.size()) throw FormatError("more precise transforms than transforms");
                transforms_[i] = transform(in, in.mbUint32(), true);
            }
            return;
        case StrokeTag:
            stroke(in);
            return;
        default:
            // Compression header, persistence format, picture size, stroke ids: nothing to keep.
            in.bytes(in.remaining());
            return;
        }
    }

    static bool isPropertyTag(uint32_t tag)
    {
        return tag >= FirstCustomProperty || (tag >= FirstKnownProperty && tag < FirstKnownProperty + KnownCount);
    }

    Guid guidOf(uint32_t tag) const
    {
        if (tag >= FirstKnownProperty && tag < FirstKnownProperty + KnownCount)
            return knownGuid(tag - FirstKnownProperty);
        if (tag >= FirstCustomProperty && tag - FirstCustomProperty < guids_.size())
            return guids_[tag - FirstCustomProperty];
        throw FormatError("property tag not in the identifier table");
    }

    // A property value: known properties of a fixed size are stored as they are, the others as
    // a compressed block whose size (less its algorithm byte) comes first.
    Property property(ByteReader& in, uint32_t tag) const
    {
        Property p{guidOf(tag), {}};
        const uint32_t fixed = tag < FirstCustomProperty ? knownSize(tag - FirstKnownProperty) : 0;
        if (fixed > 0) {
            const auto b = in.bytes(fixed);
            p.data.assign(b.begin(), b.end());
        } else {
            const uint64_t size = uint64_t(in.mbUint32()) + 1;
            p.data = decodeProperty(in.bytes(size_t(size)));
        }
        return p;
    }

    DrawingAttributes drawingAttributes(ByteReader& in) const
    {
        DrawingAttributes da;
        da.flags = 0;
        bool widthSet = false, heightSet = false;
        double width = 25, height = 25; // what a stream without them means
        while (!in.atEnd()) {
            const uint32_t tag = in.mbUint32();
            const uint32_t known = tag >= FirstKnownProperty ? tag - FirstKnownProperty : KnownCount;
            switch (known) {
            case KnownPenTip: {
                const uint32_t tip = in.mbUint32();
                if (tip > 1) throw FormatError("unknown pen tip");
                da.tip = tip == 1 ? PenTip::Rectangle : PenTip::Ball;
                break;
            }
            case KnownPenStyle:
                da.penStyle = in.mbUint32();
                break;
            case KnownDrawingFlags:
                da.flags = in.mbUint32();
                break;
            case KnownRasterOperation: {
                const auto b = in.bytes(4);
                da.rasterOperation = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
                break;
            }
            case KnownCurveFittingError:
                da.curveFittingError = in.mbUint32();
                break;
            case KnownPenWidth:
            case KnownPenHeight: {
                const double size = penSize(in);
                (known == KnownPenWidth ? width : height) = size;
                (known == KnownPenWidth ? widthSet : heightSet) = true;
                break;
            }
            case KnownTransparency:
                da.transparency = uint8_t(std::min<uint32_t>(in.mbUint32(), 255));
                break;
            case KnownColor:
                da.color = in.mbUint32() & 0xFFFFFF;
                break;
            default:
                da.extra.push_back(property(in, tag));
                break;
            }
        }
        // A round pen drawn with only a width is as high as it is wide.
        if (da.tip == PenTip::Ball && widthSet && !heightSet) height = width;
        da.width = width;
        da.height = height;
        return da;
    }

    // An integral pen size, optionally followed by thousandths in a mantissa block. The size is the
    // whole count of thousandths divided once, so that a writer gives the same size back.
    static double penSize(ByteReader& in)
    {
        int64_t thousandths = int64_t(in.mbUint32()) * 1000;
        if (in.atEnd()) return double(thousandths) / 1000.0;
        ByteReader peek = in;
        if (peek.mbUint32() == Mantissa) {
            in = peek;
            const uint64_t length = uint64_t(in.mbUint32()) + 1;
            const std::vector<uint8_t> fraction = decodeProperty(in.bytes(size_t(length)));
            if (fraction.size() >= 2) thousandths += int16_t(uint16_t(fraction[0] | fraction[1] << 8));
        }
        return double(thousandths) / 1000.0;
    }

    StrokeLayout layout(ByteReader& in) const
    {
        StrokeLayout l;
        while (!in.atEnd()) {
            const uint32_t tag = in.mbUint32();
            if (tag == Buttons) {
                l.buttons = in.mbUint32();
                for (uint32_t i = 0; i < l.buttons; ++i)
                    guidOf(in.mbUint32());
            } else if (tag == StrokePropertyList) {
                while (!in.atEnd()) {
                    const uint32_t property = in.mbUint32();
                    guidOf(property);
                    l.propertyTags.push_back(property);
                }
            } else if (tag == NoX || tag == NoY) {
                throw FormatError("strokes without x or y");
            } else {
                guidOf(tag);
                l.channels.push_back(tag);
            }
        }
        return l;
    }

    static void metrics(ByteReader& in)
    {
        // Ranges and resolutions of packet properties: checked for shape, not used.
        while (!in.atEnd()) {
            in.mbUint32();
            in.bytes(in.mbUint32());
        }
    }

    static Affine transform(ByteReader& in, uint32_t tag, bool doubles)
    {
        const auto number = [&] { return doubles ? in.float64() : double(in.float32()); };
        Affine t;
        auto& m = t.m;
        switch (tag) {
        case TransformIsotropicScale:
            m[0] = m[3] = number();
            break;
        case TransformAnisotropicScale:
            m[0] = number();
            m[3] = number();
            break;
        case TransformRotate: {
            const double radians = double(in.mbUint32()) / 100.0 * M_PI / 180.0;
            m[0] = m[3] = std::cos(radians);
            m[1] = std::sin(radians);
            m[2] = -m[1];
            break;
        }
        case TransformTranslate:
            m[4] = number();
            m[5] = number();
            break;
        case TransformScaleAndTranslate:
            m[0] = number();
            m[3] = number();
            m[4] = number();
            m[5] = number();
            break;
        case Transform:
        case TransformQuad:
            for (double& v : m)
                v = number();
            break;
        default:
            throw FormatError("unknown transform");
        }
        return t;
    }

    template <class T> const T* entry(const std::vector<T>& table, uint32_t index) const
    {
        if (table.empty()) return nullptr;
        if (index >= table.size()) throw FormatError("index past its table");
        return &table[index];
    }

    void stroke(ByteReader& in)
    {
        static const StrokeLayout plain;
        const StrokeLayout* l = entry(layouts_, layoutIndex_);
        if (!l) l = &plain;
        const DrawingAttributes* da = entry(attributes_, attributesIndex_);
        const Affine* t = entry(transforms_, transformIndex_);

        Stroke s;
        if (da) s.attributes = *da;
        const uint32_t count = in.atEnd() ? 0 : in.mbUint32();
        if (count > 0) {
            const std::vector<int32_t> xs = decodePackets(in, count);
            const std::vector<int32_t> ys = decodePackets(in, count);
            for (const uint32_t tag : l->channels)
                s.channels.push_back({guidOf(tag), decodePackets(in, count)});
            if (l->buttons > 0) in.bytes(size_t((uint64_t(l->buttons) * count + 7) / 8)); // button states: not kept
            s.points.resize(count);
            for (size_t i = 0; i < count; ++i) {
                if (t && !t->identity()) {
                    const auto& m = t->m;
                    const double x = xs[i], y = ys[i];
                    s.points[i] = {clampToInt(m[0] * x + m[2] * y + m[4]), clampToInt(m[1] * x + m[3] * y + m[5])};
                } else {
                    s.points[i] = {xs[i], ys[i]};
                }
            }
        }
        for (const uint32_t tag : l->propertyTags) {
            if (in.atEnd()) break;
            s.properties.push_back(property(in, tag));
        }
        while (!in.atEnd()) {
            const uint32_t tag = in.mbUint32();
            if (tag == PointProperty) {
                // Per-point properties: (tag, point index, size, data) to the end; not kept.
                in.mbUint32();
                while (!in.atEnd()) {
                    in.mbUint32();
                    in.mbUint32();
                    in.bytes(size_t(uint64_t(in.mbUint32()) + 1));
                }
            } else {
                s.properties.push_back(property(in, tag));
            }
        }
        if (!s.points.empty()) ink_.strokes.push_back(std::move(s));
    }

    Ink ink_;
    std::vector<Guid> guids_;
    std::vector<DrawingAttributes> attributes_;
    std::vector<StrokeLayout> layouts_;
    std::vector<Affine> transforms_;
    uint32_t attributesIndex_ = 0;
    uint32_t layoutIndex_ = 0;
    uint32_t transformIndex_ = 0;
};

} // namespace

std::optional<Ink> decodeIsf(std::span<const uint8_t> data, IsfError* error)
{
    IsfError result = IsfError::None;
    std::optional<Ink> ink;
    try {
        isf::ByteReader in(data);
        Decoder decoder;
        ink = decoder.run(in);
    } catch (const Decoder::HeaderError&) {
        result = IsfError::BadHeader;
    } catch (const isf::FormatError&) {
        result = IsfError::Malformed;
    } catch (const std::bad_alloc&) {
        result = IsfError::NoMemory;
    } catch (const std::length_error&) {
        result = IsfError::NoMemory;
    }
    if (error) *error = result;
    if (result != IsfError::None) return std::nullopt;
    return ink;
}

std::optional<Ink> decodeIsfBase64(const QString& text, IsfError* error)
{
    QByteArray ascii;
    ascii.reserve(text.size());
    for (const QChar c : text) {
        if (c.isSpace() || c.unicode() == 0) continue;
        if (c.unicode() > 0x7F) {
            if (error) *error = IsfError::BadBase64;
            return std::nullopt;
        }
        ascii.append(char(c.unicode()));
    }
    if (ascii.isEmpty()) {
        if (error) *error = IsfError::None;
        return Ink{};
    }
    const auto decoded = QByteArray::fromBase64Encoding(ascii, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        if (error) *error = IsfError::BadBase64;
        return std::nullopt;
    }
    const QByteArray& bytes = *decoded;
    return decodeIsf(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())), error);
}

} // namespace bn::ink
