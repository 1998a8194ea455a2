// A value that is empty in most objects that have one, such as the numbering label or the
// spelling marks of a topic's row: kept behind one pointer, made when something is stored and
// dropped when it is emptied, so an empty one costs a pointer and no block. Reads of an empty one
// see a default-constructed T.
#pragma once
#include <memory>
#include <utility>

template <class T> class LeanValue
{
  public:
    LeanValue() = default;
    LeanValue(const LeanValue& other) : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr) {}
    LeanValue(LeanValue&&) noexcept = default;
    LeanValue& operator=(const LeanValue& other)
    {
        if (this != &other) *this = other.get();
        return *this;
    }
    LeanValue& operator=(LeanValue&&) noexcept = default;

    // Stores `value`; an empty one frees the block.
    LeanValue& operator=(T value)
    {
        if (value.empty())
            m_value.reset();
        else if (m_value)
            *m_value = std::move(value);
        else
            m_value = std::make_unique<T>(std::move(value));
        return *this;
    }

    const T& get() const
    {
        static const T empty{};
        return m_value ? *m_value : empty;
    }
    operator const T&() const { return get(); }

    bool empty() const { return !m_value || m_value->empty(); }
    auto size() const { return get().size(); }
    auto begin() const { return get().begin(); }
    auto end() const { return get().end(); }
    const auto& front() const { return get().front(); }
    const auto& operator[](size_t i) const { return get()[i]; }
    const auto& at(size_t i) const { return get().at(i); }
    void clear() { m_value.reset(); }
    template <class U> void push_back(U&& item)
    {
        if (!m_value) m_value = std::make_unique<T>();
        m_value->push_back(std::forward<U>(item));
    }

    template <class U> friend bool operator==(const LeanValue& a, const U& b) { return a.get() == b; }

  private:
    std::unique_ptr<T> m_value;
};
