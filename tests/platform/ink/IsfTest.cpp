#include "platform/ink/Isf.h"
#include "IsfFixtures.h"

#include <QByteArray>

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

using namespace bn::ink;

namespace
{

std::vector<uint8_t> fromBase64(const char* text)
{
    const QByteArray bytes = QByteArray::fromBase64(QByteArray(text));
    return {bytes.begin(), bytes.end()};
}

Guid guidOfBytes(std::initializer_list<uint8_t> bytes)
{
    Guid g{};
    std::copy(bytes.begin(), bytes.end(), g.begin());
    return g;
}

const Guid kG1 =
    guidOfBytes({0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66, 0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF});
const Guid kG2 = guidOfBytes({0x00, 0x00, 0x00, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01});
// Normal pressure, a property the format knows by number.
const Guid kPressure =
    guidOfBytes({0x2D, 0x50, 0x07, 0x73, 0xF4, 0xF9, 0x18, 0x4E, 0xB3, 0xF2, 0x2C, 0xE1, 0xB1, 0xA3, 0x61, 0x0C});

} // namespace

TEST(IsfDecode, PublishedSampleFromTheWindowsPlatform)
{
    IsfError error = IsfError::Malformed;
    const auto ink = decodeIsf(fromBase64(inkfix::kPublishedSample), &error);
    ASSERT_TRUE(ink) << int(error);
    EXPECT_EQ(error, IsfError::None);
    // The handwritten words "Erase me" in twelve strokes.
    ASSERT_EQ(ink->strokes.size(), 12u);
    for (const Stroke& stroke : ink->strokes) {
        ASSERT_FALSE(stroke.points.empty());
        for (const Point& p : stroke.points) {
            EXPECT_TRUE(p.x > 0 && p.x < 20000 && p.y > 0 && p.y < 10000) << p.x << "," << p.y;
        }
    }
    const Stroke& first = ink->strokes[0];
    EXPECT_EQ(first.points.size(), 124u);
    EXPECT_EQ(first.points[0], (Point{3016, 3201})) << "transformed from the stored values into ink units";
    EXPECT_EQ(first.attributes.color, 0u);
    EXPECT_NEAR(first.attributes.width, 105.833, 0.0005) << "106 less the mantissa's 0.167";
    EXPECT_EQ(first.attributes.flags, uint32_t(AntiAliased));
    EXPECT_EQ(ink->boundingBox(), QRect(QPoint(1640, 3148), QPoint(11614, 5158))) << "about 380 by 76 pixels";
}

TEST(IsfDecode, EveryPacketCompression)
{
    for (const auto& fixture : inkfix::kPacketFixtures) {
        SCOPED_TRACE(fixture.name);
        const auto ink = decodeIsf(fixture.bytes);
        ASSERT_TRUE(ink);
        ASSERT_EQ(ink->strokes.size(), 1u);
        EXPECT_EQ(ink->strokes[0].points, (std::vector<Point>{{10, 20}, {11, 22}, {13, 25}}));
    }
}

TEST(IsfDecode, TablesIndexesIdentifiersAndPropertyCompressions)
{
    const auto ink = decodeIsf(inkfix::kTablesFixture);
    ASSERT_TRUE(ink);
    ASSERT_EQ(ink->strokes.size(), 2u);

    const Stroke& first = ink->strokes[0];
    EXPECT_EQ(first.points, (std::vector<Point>{{10, 10}, {12, 14}})) << "scaled by the transform";
    EXPECT_EQ(first.attributes.color, 0x0000FFu);
    EXPECT_DOUBLE_EQ(first.attributes.width, 100.5);
    EXPECT_DOUBLE_EQ(first.attributes.height, 100.5) << "a round pen is as high as it is wide";
    EXPECT_EQ(first.attributes.flags, 0u);
    EXPECT_EQ(first.attributes.tip, PenTip::Ball);
    ASSERT_EQ(first.channels.size(), 1u);
    EXPECT_EQ(first.channels[0].id, kPressure);
    EXPECT_EQ(first.channels[0].values, (std::vector<int32_t>{100, 200}));
    ASSERT_EQ(first.properties.size(), 1u);
    EXPECT_EQ(first.properties[0], (Property{kG1, {0xFD, 0xFF, 0xFF, 0xFF}})) << "a 32-bit word of three bits";

    const Stroke& second = ink->strokes[1];
    EXPECT_EQ(second.points, (std::vector<Point>{{2, 2}}));
    EXPECT_EQ(second.attributes.color, 0xFF0000u);
    EXPECT_EQ(second.attributes.tip, PenTip::Rectangle);
    EXPECT_EQ(second.attributes.transparency, 128);
    EXPECT_DOUBLE_EQ(second.attributes.width, 40);
    EXPECT_DOUBLE_EQ(second.attributes.height, 20);
    EXPECT_EQ(second.attributes.flags, uint32_t(AntiAliased));
    ASSERT_EQ(second.attributes.extra.size(), 1u);
    EXPECT_EQ(second.attributes.extra[0], (Property{kG1, {0x01, 0x00, 0x02, 0x00}})) << "16-bit words of two bits";

    ASSERT_EQ(ink->properties.size(), 1u);
    EXPECT_EQ(ink->properties[0].id, kG2);
    EXPECT_EQ(std::string(ink->properties[0].data.begin(), ink->properties[0].data.end()), "abcabcabc")
        << "dictionary compression";
}

namespace
{

Stroke randomStroke(std::mt19937& rng, const std::vector<Guid>& ids)
{
    std::uniform_int_distribution<int> small(-3000, 3000), count(1, 60), pick(0, 9);
    Stroke s;
    const int n = count(rng);
    Point at{small(rng) * 10, small(rng) * 10};
    for (int i = 0; i < n; ++i) {
        // Mostly smooth pen movement, now and then a wild jump to the ends of the range.
        if (pick(rng) == 0)
            at = {pick(rng) < 5 ? INT32_MIN : INT32_MAX, small(rng)};
        else
            at = {int32_t(std::clamp<int64_t>(int64_t(at.x) + small(rng) / 30, INT32_MIN, INT32_MAX)),
                  int32_t(std::clamp<int64_t>(int64_t(at.y) + small(rng) / 30, INT32_MIN, INT32_MAX))};
        s.points.push_back(at);
    }
    DrawingAttributes& da = s.attributes;
    da.color = uint32_t(rng()) & 0xFFFFFF;
    da.width = std::uniform_int_distribution<int>(1, 400000)(rng) / 1000.0;
    da.height = std::uniform_int_distribution<int>(1, 400000)(rng) / 1000.0;
    da.flags = pick(rng) < 5 ? AntiAliased : AntiAliased | FitToCurve;
    da.transparency = uint8_t(rng());
    da.tip = pick(rng) < 3 ? PenTip::Rectangle : PenTip::Ball;
    if (pick(rng) < 3) da.extra.push_back({ids[size_t(pick(rng)) % ids.size()], {uint8_t(rng()), 7, 9}});
    if (pick(rng) < 4) {
        Channel c{kPressure, {}};
        for (int i = 0; i < n; ++i)
            c.values.push_back(std::uniform_int_distribution<int>(0, 1023)(rng));
        s.channels.push_back(std::move(c));
    }
    if (pick(rng) < 3) s.properties.push_back({ids[size_t(pick(rng)) % ids.size()], {1, 2, 3, uint8_t(rng())}});
    return s;
}

} // namespace

TEST(IsfEncode, RandomInkSurvivesEncodeDecodeEncode)
{
    std::mt19937 rng(20240611);
    const std::vector<Guid> ids = {kG1, kG2, guidOfBytes({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9})};
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        Ink ink;
        const int strokes = std::uniform_int_distribution<int>(1, 8)(rng);
        for (int i = 0; i < strokes; ++i)
            ink.strokes.push_back(randomStroke(rng, ids));
        if (round % 3 == 0) ink.properties.push_back({kG2, {'n', 'o', 't', 'e'}});

        const std::vector<uint8_t> bytes = encodeIsf(ink);
        const auto decoded = decodeIsf(bytes);
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->strokes.size(), ink.strokes.size());
        for (size_t i = 0; i < ink.strokes.size(); ++i) {
            const Stroke &a = ink.strokes[i], &b = decoded->strokes[i];
            ASSERT_EQ(a.points.size(), b.points.size());
            for (size_t k = 0; k < a.points.size(); ++k) {
                EXPECT_LE(std::abs(int64_t(a.points[k].x) - b.points[k].x), 1);
                EXPECT_LE(std::abs(int64_t(a.points[k].y) - b.points[k].y), 1);
            }
            EXPECT_EQ(a.attributes.color, b.attributes.color);
            EXPECT_NEAR(a.attributes.width, b.attributes.width, 0.0005);
            EXPECT_NEAR(a.attributes.height, b.attributes.height, 0.0005);
            EXPECT_EQ(a.attributes.flags, b.attributes.flags);
            EXPECT_EQ(a.attributes.transparency, b.attributes.transparency);
            EXPECT_EQ(a.attributes.tip, b.attributes.tip);
            EXPECT_EQ(a.attributes.extra, b.attributes.extra);
            EXPECT_EQ(a.channels, b.channels);
            EXPECT_EQ(a.properties, b.properties);
        }
        EXPECT_EQ(decoded->properties, ink.properties);
        EXPECT_EQ(encodeIsf(*decoded), bytes) << "a second encoding writes the same bytes";
    }
}

TEST(IsfBase64, EmptyTextAndEncodedEmptyInkAreBothEmptyInk)
{
    for (const char* text : {"", "  \r\n", "AAA="}) {
        SCOPED_TRACE(text);
        const auto ink = decodeIsfBase64(QString::fromLatin1(text));
        ASSERT_TRUE(ink);
        EXPECT_TRUE(ink->empty());
    }
    EXPECT_EQ(encodeIsfBase64(Ink{}), QString()) << "no strokes, no text";
}

TEST(IsfBase64, TextRoundTripAndRefusals)
{
    Ink ink;
    ink.strokes.push_back(Stroke{{{0, 0}, {530, 530}}, {}, {}, {}});
    const QString text = encodeIsfBase64(ink);
    EXPECT_FALSE(text.startsWith(QStringLiteral("base64:")));
    QString wrapped = text;
    wrapped.insert(4, QStringLiteral("\r\n"));
    const auto back = decodeIsfBase64(wrapped + QChar(0));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->strokes[0].points, ink.strokes[0].points);

    IsfError error = IsfError::None;
    EXPECT_FALSE(decodeIsfBase64(QStringLiteral("AO*A"), &error));
    EXPECT_EQ(error, IsfError::BadBase64);
    EXPECT_FALSE(decodeIsfBase64(QStringLiteral("AOé="), &error));
    EXPECT_EQ(error, IsfError::BadBase64);
    EXPECT_FALSE(decodeIsfBase64(QStringLiteral("base64:") + text, &error)) << "the prefix is not part of the text";
}

TEST(IsfDecode, TruncatedStreamsAreRefused)
{
    std::vector<std::vector<uint8_t>> streams = {inkfix::kTablesFixture, fromBase64(inkfix::kPublishedSample)};
    for (const auto& f : inkfix::kPacketFixtures)
        streams.push_back(f.bytes);
    for (const auto& stream : streams) {
        for (size_t length = 0; length < stream.size(); ++length) {
            IsfError error = IsfError::None;
            EXPECT_FALSE(decodeIsf(std::span(stream.data(), length), &error)) << length;
            EXPECT_NE(error, IsfError::None);
        }
    }
}

namespace
{

// A stream around a body: version 0, the body's size, the body.
std::vector<uint8_t> stream(std::vector<uint8_t> body)
{
    std::vector<uint8_t> out = {0x00};
    size_t n = body.size();
    while (n > 0x7F) {
        out.push_back(uint8_t(0x80 | (n & 0x7F)));
        n >>= 7;
    }
    out.push_back(uint8_t(n));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

} // namespace

TEST(IsfDecode, HostileStreamsAreRefused)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        IsfError error;
    };
    const std::vector<Case> cases = {
        {"version 1", {0x01, 0x00}, IsfError::BadHeader},
        {"size past the data", {0x00, 0x7F, 0x0A}, IsfError::BadHeader},
        {"endless size", {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, IsfError::Malformed},
        {"block size past the stream", stream({0x0A, 0x7F, 0x01}), IsfError::Malformed},
        {"four billion points", stream({0x0A, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0x80, 0x00, 0x00}),
         IsfError::Malformed},
        {"unknown packet compression", stream({0x0A, 0x03, 0x01, 0x40, 0x00}), IsfError::Malformed},
        {"adaptive table 9", stream({0x0A, 0x04, 0x01, 0x89, 0x00, 0x00}), IsfError::Malformed},
        {"adaptive prefix of ones", stream({0x0A, 0x06, 0x01, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}), IsfError::Malformed},
        {"y block missing", stream({0x0A, 0x03, 0x01, 0x02, 0x40}), IsfError::Malformed},
        {"drawing attributes index past the table",
         stream({0x03, 0x02, 0x48, 0x00, 0x09, 0x05, 0x0A, 0x05, 0x01, 0x02, 0x40, 0x02, 0x40}), IsfError::Malformed},
        {"stroke layout index past the table",
         stream({0x05, 0x01, 0x38, 0x0D, 0x01, 0x0A, 0x07, 0x01, 0x02, 0x40, 0x02, 0x40, 0x01, 0x00}),
         IsfError::Malformed},
        {"custom tag not in the identifier table", stream({0x64, 0x00, 0x00}), IsfError::Malformed},
        {"identifier table of 15 bytes", stream({0x01, 0x0F, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         IsfError::Malformed},
        {"pen tip 7", stream({0x03, 0x02, 0x47, 0x07}), IsfError::Malformed},
        {"drawing attributes longer than their block", stream({0x03, 0x01, 0x44, 0xFF}), IsfError::Malformed},
        {"property size past the data", stream({0x03, 0x04, 0x4A, 0xFF, 0xFF, 0x03}), IsfError::Malformed},
        {"property bit count 40",
         stream({0x01, 0x10, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0x64, 0x01, 0x78, 0x00}),
         IsfError::Malformed},
        {"precise transforms without transforms", stream({0x1F, 0x09, 0x11, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}),
         IsfError::Malformed},
        {"unknown transform in a table", stream({0x0F, 0x05, 0x17, 0x00, 0x00, 0x80, 0x3F}), IsfError::Malformed},
        {"stroke without x", stream({0x05, 0x01, 0x07}), IsfError::Malformed},
        {"button list past the layout", stream({0x05, 0x02, 0x06, 0x05}), IsfError::Malformed},
        {"stroke longer than its points", stream({0x0A, 0x06, 0x01, 0x02, 0x40, 0x02, 0x40, 0x33}),
         IsfError::Malformed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IsfError error = IsfError::None;
        EXPECT_FALSE(decodeIsf(c.bytes, &error));
        EXPECT_EQ(error, c.error);
    }
}

// Streams the reader takes that the writer once wrote back in a form the reader refused or read as
// other ink. Whatever the reader takes, the writer writes as the same ink, in bytes that write
// themselves again.
TEST(IsfEncode, WhatTheReaderTakesIsWrittenBackAsTheSameInk)
{
    using Bytes = std::vector<uint8_t>;
    const auto join = [](std::initializer_list<Bytes> parts) {
        Bytes out;
        for (const Bytes& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // Identifier tables of one known identifier: yaw, whose values have two bytes, and pen width.
    const Bytes yaw = {0x01, 0x10, 0x80, 0x99, 0x84, 0x6A, 0x3A, 0x7C, 0xB7,
                       0x45, 0xAA, 0x82, 0x90, 0xA2, 0x62, 0x95, 0x0E, 0x89};
    const Bytes penWidth = {0x01, 0x10, 0xAF, 0xF9, 0x2D, 0x00, 0x8C, 0xDD, 0x49,
                            0x49, 0xBA, 0x46, 0xD6, 0x5E, 0x10, 0x7D, 0x1A, 0x8A};
    const Bytes point = {0x0A, 0x05, 0x01, 0x02, 0x40, 0x02, 0x40}; // a stroke of one point
    const struct Case {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"three bytes of a two-byte property, through the identifier table",
         stream(join({yaw, {0x64, 0x03, 0x00, 'a', 'b', 'c'}, point}))},
        {"a stroke property of a known identifier and another size",
         stream(join(
             {yaw, {0x05, 0x02, 0x0B, 0x64}, {0x0A, 0x0A, 0x01, 0x02, 0x40, 0x02, 0x40, 0x03, 0x00, 'a', 'b', 'c'}}))},
        {"the pen width's identifier among the drawing attributes' other properties",
         stream(join({penWidth, {0x03, 0x09, 0x48, 0x00, 0x64, 0x04, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}, point}))},
        {"a pen narrower than nothing: 0 less 5 thousandths",
         stream(join({{0x03, 0x09, 0x48, 0x00, 0x45, 0x00, 0x1B, 0x02, 0x00, 0xFB, 0xFF}, point}))},
        {"a pen three billion units wide",
         stream(join({{0x03, 0x08, 0x48, 0x00, 0x45, 0x80, 0xBC, 0xC1, 0x96, 0x0B}, point}))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto ink = decodeIsf(c.bytes);
        ASSERT_TRUE(ink);
        const std::vector<uint8_t> written = encodeIsf(*ink);
        IsfError error = IsfError::None;
        const auto again = decodeIsf(written, &error);
        EXPECT_TRUE(again) << "refused: " << int(error);
        if (!again) continue;
        EXPECT_TRUE(*again == *ink);
        EXPECT_EQ(again->strokes.at(0).attributes.width, ink->strokes.at(0).attributes.width);
        EXPECT_EQ(again->properties, ink->properties);
        EXPECT_EQ(again->strokes[0].properties, ink->strokes[0].properties);
        EXPECT_EQ(encodeIsf(*again), written);
    }
}

TEST(IsfDecode, UnknownBlocksAndIgnoredDataAreSkipped)
{
    // A block of an unknown kind (tag 40) with its size, stroke ids, an ink space rectangle and a
    // compression header around one plain stroke.
    const auto ink = decodeIsf(stream({0x28, 0x02, 0xAA, 0xBB, 0x1E, 0x03, 0x01, 0x00, 0x00, 0x00, 0x02, 0x04,
                                       0x06, 0x08, 0x0E, 0x01, 0x00, 0x0A, 0x05, 0x01, 0x02, 0x40, 0x02, 0x40}));
    ASSERT_TRUE(ink);
    ASSERT_EQ(ink->strokes.size(), 1u);
    EXPECT_EQ(ink->strokes[0].points, (std::vector<Point>{{1, 1}}));
}
