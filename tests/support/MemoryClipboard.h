// A clipboard in memory for commands under test: it can refuse to open, to empty or to take data,
// and it is installed for the life of the object.
#pragma once
#include "platform/ui/Clipboard.h"

#include <map>
#include <string>

namespace bn::test {

class MemoryClipboard final : public bn::ui::Clipboard
{
  public:
    MemoryClipboard() : m_previous(bn::ui::installClipboard(this)) {}
    ~MemoryClipboard() { bn::ui::installClipboard(m_previous == this ? nullptr : m_previous); }
    MemoryClipboard(const MemoryClipboard&) = delete;
    MemoryClipboard& operator=(const MemoryClipboard&) = delete;

    bool Open() override
    {
        if (failOpen || isOpen) return false;
        isOpen = true;
        return true;
    }
    void Close() override { isOpen = false; }
    bool Empty() override
    {
        if (failEmpty) return false;
        blocks.clear();
        return true;
    }
    bool SetData(std::u16string_view format, const std::vector<std::uint8_t>& data) override
    {
        if (failSet) return false;
        blocks[std::u16string(format)] = data;
        return true;
    }
    bool HasData(std::u16string_view format) override { return blocks.count(std::u16string(format)) != 0; }
    std::optional<std::vector<std::uint8_t>> GetData(std::u16string_view format) override
    {
        const auto found = blocks.find(std::u16string(format));
        if (found == blocks.end()) return std::nullopt;
        return found->second;
    }

    bool failOpen = false, failEmpty = false, failSet = false;
    bool isOpen = false;
    std::map<std::u16string, std::vector<std::uint8_t>> blocks;

  private:
    bn::ui::Clipboard* m_previous;
};

} // namespace bn::test
