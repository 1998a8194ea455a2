// Receives the one file dropped on a note editor.
#pragma once
#include <filesystem>

class IDropFileHandler {
public:
    virtual void OnDropFile(const std::filesystem::path& path) = 0;

protected:
    ~IDropFileHandler() = default;
};
