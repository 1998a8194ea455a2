// The face name of a topic's font. A map uses a handful of faces across thousands of topics, so
// equal names share one counted copy, and a topic keeps one pointer to it. It reads as the
// std::u16string it holds; the empty name holds no copy.
#pragma once
#include <string>
#include <string_view>

class FaceName
{
  public:
    FaceName() = default;
    FaceName(std::u16string_view name) : m_entry(Acquire(name)) {}
    FaceName(const std::u16string& name) : FaceName(std::u16string_view(name)) {}
    FaceName(const char16_t* name) : FaceName(std::u16string_view(name)) {}
    FaceName(const FaceName& other);
    FaceName(FaceName&& other) noexcept : m_entry(other.m_entry) { other.m_entry = nullptr; }
    FaceName& operator=(const FaceName& other);
    FaceName& operator=(FaceName&& other) noexcept;
    ~FaceName() { Release(m_entry); }

    const std::u16string& str() const;
    operator const std::u16string&() const { return str(); }
    bool empty() const { return m_entry == nullptr; }
    size_t size() const { return str().size(); }
    const char16_t* data() const { return str().data(); }

    // Equal names share their copy, so the copies tell.
    friend bool operator==(const FaceName& a, const FaceName& b) { return a.m_entry == b.m_entry; }
    friend bool operator==(const FaceName& a, std::u16string_view b) { return a.str() == b; }
    friend bool operator==(const FaceName& a, const std::u16string& b) { return a.str() == b; }
    friend bool operator==(const FaceName& a, const char16_t* b) { return a.str() == b; }

    struct Entry;  // the shared copy, known to the source only

  private:
    // The shared copy of `name` with one more user; null for the empty name. std::bad_alloc when
    // a new copy cannot be had.
    static Entry* Acquire(std::u16string_view name);
    static void AddUser(Entry* entry);
    static void Release(Entry* entry);

    Entry* m_entry = nullptr;
};
