// Notes and pictures on their way to the word processor: each goes into a file of a private
// temporary folder (made for the export, closed to other users) that the word processor inserts,
// and is deleted after. The folder goes with the object.
#pragma once
#include "platform/com/Types.h"

#include <QTemporaryDir>

#include <memory>
#include <string>

class ContentFiles
{
  public:
    HRESULT Open();
    // A new file with `extension` holding `bytes`; its path.
    HRESULT Write(const char* extension, const std::string& bytes, std::string& path);
    // The picture behind a bitmap handle as a PNG file; S_FALSE (no file) when the handle names
    // no picture.
    HRESULT WriteBitmap(LONG handle, std::string& path);
    void Remove(const std::string& path);

  private:
    std::unique_ptr<QTemporaryDir> m_folder;
    int m_count = 0;
};
