// A text that is either its holder's own or a part of a longer text held elsewhere (the element a
// map file gave), which it keeps alive: a long part is then held once, not copied out of it.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace bn::standins::mm
{

class SharedText
{
  public:
    SharedText() = default;
    SharedText(std::string text) // NOLINT(google-explicit-constructor): a text of its own
        : holder_(std::make_shared<const std::string>(std::move(text))),
          view_(*std::static_pointer_cast<const std::string>(holder_))
    {
    }
    SharedText(const char* text) : SharedText(std::string(text)) {} // NOLINT(google-explicit-constructor)
    // `part` lies in what `holder` holds.
    SharedText(std::shared_ptr<const void> holder, std::string_view part) : holder_(std::move(holder)), view_(part) {}

    std::string_view view() const { return view_; }
    operator std::string_view() const { return view_; } // NOLINT(google-explicit-constructor)
    bool empty() const { return view_.empty(); }
    size_t size() const { return view_.size(); }
    void clear() { *this = SharedText(); }

  private:
    std::shared_ptr<const void> holder_;
    std::string_view view_;
};

} // namespace bn::standins::mm
