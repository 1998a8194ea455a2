// Decoding pictures of the picture library: thumbnails at their shown size, and whole pictures for
// a drop, both under an allocation limit so that a huge or hostile file cannot exhaust memory.
#pragma once
#include <QImage>
#include <QString>

inline constexpr int kThumbnailSize = 32;
// The most memory one decoded picture may take, in megabytes.
inline constexpr int kPictureAllocationLimitMb = 256;

// The picture scaled (keeping its shape) into a kThumbnailSize square, decoded at that size where
// the format allows; a null image when the file is not a picture that can be read.
QImage LoadThumbnail(const QString& path);
// The whole picture; a null image when it cannot be read within the limit.
QImage LoadPicture(const QString& path);
