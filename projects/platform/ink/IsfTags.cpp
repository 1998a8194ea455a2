#include "platform/ink/IsfTags.h"

#include <string_view>

namespace bn::ink::isf
{

namespace
{

constexpr uint8_t hexDigit(char c)
{
    return uint8_t(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
}

// "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" in the stored order: the first three fields low byte
// first, the last eight bytes as written.
constexpr Guid guid(std::string_view text)
{
    Guid g{};
    const auto byteAt = [&](size_t i) { return uint8_t(hexDigit(text[i]) << 4 | hexDigit(text[i + 1])); };
    for (size_t i = 0; i < 4; ++i)
        g[i] = byteAt(6 - 2 * i);
    for (size_t i = 0; i < 2; ++i)
        g[4 + i] = byteAt(11 - 2 * i);
    for (size_t i = 0; i < 2; ++i)
        g[6 + i] = byteAt(16 - 2 * i);
    g[8] = byteAt(19);
    g[9] = byteAt(21);
    for (size_t i = 0; i < 6; ++i)
        g[10 + i] = byteAt(24 + 2 * i);
    return g;
}

struct Known {
    Guid id;
    uint32_t size;
};

constexpr std::array<Known, KnownCount> kKnown = {{
    {guid("598A6A8F-52C0-4BA0-93AF-AF357411A561"), 4},  // x
    {guid("B53F9F75-04E0-4498-A7EE-C30DBB5A9011"), 4},  // y
    {guid("735ADB30-0EBB-4788-A0E4-0F316490055D"), 4},  // z
    {guid("6E0E07BF-AFE7-4CF7-87D1-AF6446208418"), 4},  // packet status
    {guid("436510C5-FED3-45D1-8B76-71D3EA7A829D"), 8},  // timer tick
    {guid("78A81B56-0935-4493-BAAE-00541A8A16C4"), 4},  // serial number
    {guid("7307502D-F9F4-4E18-B3F2-2CE1B1A3610C"), 2},  // normal pressure
    {guid("6DA4488B-5244-41EC-905B-32D89AB80809"), 2},  // tangent pressure
    {guid("8B7FEFC4-96AA-4BFE-AC26-8A5F0BE07BF5"), 2},  // button pressure
    {guid("A8D07B3A-8BF0-40B0-95A9-B80A6BB787BF"), 4},  // x tilt
    {guid("0E932389-1D77-43AF-AC00-5B950D6D4B2D"), 4},  // y tilt
    {guid("029123B4-8828-410B-B250-A0536595E5DC"), 4},  // azimuth
    {guid("82DEC5C7-F6BA-4906-894F-66D68DFC456C"), 4},  // altitude
    {guid("0D324960-13B2-41E4-ACE6-7AE9D43D2D3B"), 4},  // twist
    {guid("7F7E57B7-BE37-4BE1-A356-7A84160E1893"), 2},  // pitch
    {guid("5D5D5E56-6BA9-4C5B-9FB0-851C91714E56"), 2},  // roll
    {guid("6A849980-7C3A-45B7-AA82-90A262950E89"), 2},  // yaw
    {guid("33C1DF83-ECDB-44F0-B923-DBD1A5B2136E"), 2},  // pen style
    {guid("5329CDA5-FA5B-4ED2-BB32-834601724428"), 4},  // colour
    {guid("002DF9AF-DD8C-4949-BA46-D65E107D1A8A"), 4},  // pen width
    {guid("9D32B7CA-1213-4F54-B7E4-C9050EE17A38"), 4},  // pen height
    {guid("E71CAAB9-8059-4C0D-A2DB-7C7954478D82"), 1},  // pen tip
    {guid("5C0B730A-F394-4961-A933-37C434F4B7EB"), 4},  // drawing flags
    {guid("2812210F-871E-4D91-8607-49327DDF0A9F"), 4},  // cursor id
    {guid("8359A0FA-2F44-4DE6-9281-CE5A899CF58F"), 0},  // word alternates
    {guid("4C4642DD-479E-4C66-B440-1FCD83958F00"), 0},  // character alternates
    {guid("CE2D9A8A-E58E-40BA-93FA-189BB39000AE"), 20}, // ink metrics
    {guid("C3C7480F-5839-46EF-A566-D8481C7AFEC1"), 12}, // guide structure
    {guid("EA2278AF-C59D-4EF4-985B-D4BE12DF2234"), 16}, // time stamp
    {guid("B8630DC9-CC5C-4C33-8DAD-B47F622B8C79"), 2},  // language
    {guid("15E2F8E6-6381-4E8B-A965-011F7D7FCA38"), 1},  // transparency
    {guid("7066FBE4-473E-4675-9C25-0026829B401F"), 4},  // curve fitting error
    {guid("BBC85B9A-ADE6-4093-B3BB-641FA1D37A1A"), 0},  // recognition lattice
    {guid("039143D3-78CB-449C-A8E7-67D18864C332"), 4},  // cursor down
    {guid("67743782-0EE5-419A-A12B-273A9EC08F3D"), 4},  // secondary tip switch
    {guid("F0720328-663B-418F-85A6-9531AE3ECDFA"), 4},  // barrel down
    {guid("A1718CDD-0DAC-4095-A181-7B59CB106BFB"), 4},  // tablet pick
    {guid("810A74D2-6EE2-4E39-825E-6DEF826AFFC5"), 4},  // raster operation
}};

} // namespace

const Guid& knownGuid(uint32_t position)
{
    return kKnown.at(position).id;
}

std::optional<uint32_t> knownPosition(const Guid& id)
{
    for (uint32_t i = 0; i < kKnown.size(); ++i)
        if (kKnown[i].id == id) return i;
    return std::nullopt;
}

uint32_t knownSize(uint32_t position)
{
    return position < kKnown.size() ? kKnown[position].size : 0;
}

} // namespace bn::ink::isf
