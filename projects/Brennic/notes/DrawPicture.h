// A picture of a drawing: the decoded image and the PNG bytes it is stored as. The two are made
// together and never change afterwards, so a picture read from a note is written back with the
// very bytes it came with, even when they could not be decoded.
#pragma once
#include "platform/com/Types.h"

#include <QImage>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class DrawPicture {
public:
    // No picture.
    DrawPicture() = default;
    // The picture stored as `png`; no picture for no bytes. Bytes that do not decode (or would take
    // more memory than a picture may) give a null image and are kept as they are.
    static DrawPicture FromPng(std::vector<BYTE> png);
    // Encodes `image` as PNG; nothing when the image is null or cannot be encoded.
    static std::optional<DrawPicture> FromImage(const QImage& image);
    // A picture file of any format the program reads; nothing, with the reason in `error`, when the
    // file cannot be read or decoded.
    static std::optional<DrawPicture> FromFile(const std::filesystem::path& file, std::string* error = nullptr);

    bool IsNull() const { return !m_data; }
    // Null when there is no picture or its bytes did not decode.
    const QImage& Image() const;
    std::span<const BYTE> Png() const;
    LONG Width() const { return Image().width(); }
    LONG Height() const { return Image().height(); }

    // The largest picture decoded: each side and the decoded size.
    static constexpr int MaxSide = 16384;
    static constexpr int MaxMegabytes = 256;

private:
    struct Data {
        QImage image;
        std::vector<BYTE> png;
    };
    std::shared_ptr<const Data> m_data;
};
