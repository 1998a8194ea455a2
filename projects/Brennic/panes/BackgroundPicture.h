// Which pictures the drawing takes as its background when dropped: those kept below the picture
// library in a folder named "Background Images" (any case), at any depth.
#pragma once
#include <QString>

inline constexpr const char* kBackgroundFolderName = "Background Images";

// Looks only at the folders between `imagesRoot` and the picture, by whole names; a picture
// outside the root is never a background.
bool IsBackgroundPicture(const QString& imagesRoot, const QString& picturePath);
