/*
 * Splits a connection's bytes into lines, carrying a partial line in m_line across calls, and maps
 * each line to a word until something is refused.
 */
#include "Addins/Alarm/common/NotifierMessage.h"

#include "Addins/Alarm/common/NotifierLink.h"

NotifierMessage::State NotifierMessage::Feed(std::string_view bytes, std::vector<Word>& words)
{
    while (!m_dropped && !bytes.empty()) {
        const size_t end = bytes.find('\n');
        const std::string_view part = bytes.substr(0, end);
        // The limit is checked before appending, so a held line of 60 bytes followed by 10 more
        // drops the connection.
        if (m_line.size() + part.size() > NotifierLink::MaxLine) {
            m_dropped = true;
            break;
        }
        m_line.append(part);
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
        // A carriage return is stripped, so "reload\r\n" is accepted. An empty line matches no
        // word and drops the connection.
        if (!m_line.empty() && m_line.back() == '\r') m_line.pop_back();
        if (m_line == NotifierLink::Reload)
            words.push_back(Word::Reload);
        else if (m_line == NotifierLink::Replay)
            words.push_back(Word::Replay);
        else
            m_dropped = true;
        m_line.clear();
    }
    return m_dropped ? State::Drop : State::More;
}
