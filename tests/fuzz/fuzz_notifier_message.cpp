// fuzz-libs: bnalarm
// What a connection to the notifier's socket says, on arbitrary bytes cut into arbitrary chunks: the
// words read are the same however the bytes arrive, and nothing is read past a drop.
#include "Addins/Alarm/common/NotifierMessage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    // The first byte chooses the chunk length of the second reading.
    const size_t chunk = 1 + data[0] % 16;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    NotifierMessage whole;
    std::vector<NotifierMessage::Word> wholeWords;
    const NotifierMessage::State wholeState = whole.Feed(bytes, wholeWords);

    NotifierMessage pieces;
    std::vector<NotifierMessage::Word> pieceWords;
    NotifierMessage::State pieceState = NotifierMessage::State::More;
    for (size_t at = 0; at < bytes.size(); at += chunk)
        pieceState = pieces.Feed(bytes.substr(at, chunk), pieceWords);
    if (bytes.empty()) pieceState = pieces.Feed({}, pieceWords);

    if (wholeState != pieceState || wholeWords != pieceWords) std::abort();
    // Each word stands for one line of at least 7 bytes.
    if (wholeWords.size() * 7 > bytes.size()) std::abort();
    return 0;
}
