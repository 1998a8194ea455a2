// A value as read, kept only to tell later whether it changed. The element it was read from holds
// it already, so a long one is kept as a digest (its length and a hash) and not a second time whole.
#pragma once
#include "standins/mindmanager/MapForm.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bn::standins::mm
{

class KeptValue
{
  public:
    // Values whose text takes fewer bytes are kept whole.
    static constexpr size_t kDigestFrom = 4u << 10;

    // The value to keep for `value`, as read.
    static std::optional<std::string> of(std::optional<std::string> value);
    static Rendered of(Rendered values);
    // The value to keep for the text that renders as `text` in UTF-8: a long one is digested
    // without being rendered whole.
    static std::string of(std::u16string_view text);
    // Whether `now` is the value that `kept` was made of.
    static bool same(const std::optional<std::string>& now, const std::optional<std::string>& kept);
    static bool same(const Rendered& now, const Rendered& kept);

    // A hash of `bytes`, the same for the same bytes.
    static std::string hash(std::string_view bytes);

  private:
    static std::string digest(std::string_view value);
};

} // namespace bn::standins::mm
