#include "Addapters/mmcommon/MapLeftOut.h"

#include "Addapters/mmcommon/TopicInk.h"
#include "common/MmValueText.h"
#include "common/SaidList.h"
#include "platform/zip/ZipReader.h"

#include <QStringDecoder>
#include <QXmlStreamReader>

#include <utility>
#include <vector>

namespace
{

// The largest Document.xml read: as large as MindManager's maps are opened at all.
constexpr uint64_t kMaxDocumentXml = uint64_t(256) << 20;
// Elements nest as deep as a map's 1,000 levels of topics (two elements each) and room inside them.
constexpr size_t kMaxDepth = 2 * 1000 + 100;

// The elements of MindManager's namespace as they open and close, each counted where it stands.
class Counter
{
  public:
    explicit Counter(MapLeftOut& out) : m_out(out) {}

    void Start(bool app, QStringView local, QStringView viewIndex, QStringView collapsed)
    {
        const Kind parent = m_stack.empty() ? Kind::None : m_stack.back().kind;
        Entry entry{Kind::Other, false};
        if (!app) {
            // Other namespaces hold nothing counted.
        } else if (m_inRelationship > 0) {
            // A relationship goes whole, its label topics with it: said as a relationship with a label.
            if (local == u"Topic" && !m_labelled) {
                m_labelled = true;
                ++m_out.relationshipLabels;
            }
        } else if (local == u"Map" && m_stack.empty()) {
            entry.kind = Kind::Map;
        } else if (local == u"Relationships" && parent == Kind::Map) {
            entry.kind = Kind::Relationships;
        } else if (local == u"Relationship" && parent == Kind::Relationships) {
            entry.kind = Kind::Relationship;
            ++m_out.relationships;
            m_labelled = false;
        } else if (local == u"StyleGroup" && parent == Kind::Map) {
            entry.kind = Kind::StyleGroup;
        } else if (parent == Kind::StyleGroup) {
            m_out.styles = true;
        } else if (local == u"MapViewGroup" && parent == Kind::Map) {
            entry.kind = Kind::MapViewGroup;
        } else if (parent == Kind::MapViewGroup) {
            m_out.viewSettings = true;
        } else if (local == u"Topic") {
            entry.kind = Kind::Topic;
            if (parent == Kind::FloatingTopics) {
                entry.floatingTop = true;
                ++m_out.floatingTopics;
            } else if (m_floating > 0) {
                ++m_out.belowFloating;
            }
        } else if (parent == Kind::Topic) {
            entry.kind = TopicPart(local, viewIndex, m_stack.back());
        } else if (local == u"Collapsed" && parent == Kind::MainView) {
            if (mmtext::ParseBool(collapsed.toString().toStdString()).value_or(false)) ++m_out.collapsed;
        } else if (local == u"FontRange" && parent == Kind::Caption) {
            if (!std::exchange(m_stack.back().counted, true)) ++m_out.captionFormats;
        } else if (local == u"Icon" && m_inIcons > 0) {
            ++m_out.icons;
        } else if (local == u"AttachmentData" && parent == Kind::Attachments) {
            ++(m_floating > 0 ? m_out.floatingAttachments : m_out.attachments);
        }
        if (entry.kind == Kind::Relationship) ++m_inRelationship;
        if (entry.kind == Kind::Icons) ++m_inIcons;
        if (entry.floatingTop) ++m_floating;
        m_stack.push_back(entry);
    }

    void End()
    {
        if (m_stack.empty()) return;
        const Entry entry = m_stack.back();
        m_stack.pop_back();
        if (entry.kind == Kind::Relationship) --m_inRelationship;
        if (entry.kind == Kind::Icons) --m_inIcons;
        if (entry.floatingTop) --m_floating;
    }

    size_t Depth() const { return m_stack.size(); }

  private:
    enum class Kind {
        None,
        Other,
        Map,
        Relationships,
        Relationship,
        StyleGroup,
        MapViewGroup,
        Topic,
        FloatingTopics,
        Icons,
        Attachments,
        MainView,
        Caption
    };
    struct Entry {
        Kind kind;
        bool floatingTop;
        // A topic's layout, a caption's formatted words: counted once for the element.
        bool counted = false;
    };

    // A part of `topic`'s own element: counted, and what the parts below it are read as. A floating
    // topic goes whole: its shape, layout and caption are no more said apart.
    Kind TopicPart(QStringView local, QStringView viewIndex, Entry& topic)
    {
        const bool floating = m_floating > 0;
        if (local == u"FloatingTopics") return Kind::FloatingTopics;
        if (local == u"IconsGroup") return Kind::Icons;
        if (local == u"AttachmentGroup") return Kind::Attachments;
        // The collapsed mark of the map's main view (a floating topic's goes with it).
        if (local == u"TopicViewGroup" && !floating && (viewIndex.isEmpty() || viewIndex == u"0"))
            return Kind::MainView;
        if (local == u"Text" && !floating) return Kind::Caption;
        if (local == u"OneImage") {
            ++m_out.pictures;
        } else if (local == u"OneBoundary") {
            ++m_out.boundaries;
        } else if (local == u"Offset" && !floating) {
            ++m_out.positions;
        } else if (local == u"SubTopicShape" && !floating) {
            ++m_out.shapes;
        } else if ((local == u"TopicLayout" || local == u"SubTopicsShape") && !floating) {
            if (!std::exchange(topic.counted, true)) ++m_out.layouts;
        } else if (local == u"NotesGroup" && floating) {
            ++m_out.floatingNotes;
        } else if (local == u"Hyperlink" && floating) {
            ++m_out.floatingLinks;
        }
        return Kind::Other;
    }

    MapLeftOut& m_out;
    std::vector<Entry> m_stack;
    size_t m_inRelationship = 0, m_inIcons = 0, m_floating = 0;
    bool m_labelled = false; // the relationship being read has had a label topic
};

// Hands on only the markup a count reads: tags, their attribute values of more than kLongValue bytes
// emptied; text, comments, CDATA sections and processing instructions go, as they hold nothing
// counted. A note or caption of many megabytes then never reaches the XML reader, which would hold it
// several times over.
class TagsOnly
{
  public:
    bool Put(const char* data, size_t size, QByteArray& out)
    {
        for (size_t i = 0; i < size; ++i)
            if (!Put(data[i], out)) return false;
        return true;
    }

  private:
    static constexpr size_t kLongValue = 1024;
    enum class State { Text, Open, Tag, Value, Skip };

    bool Put(char c, QByteArray& out)
    {
        switch (m_state) {
        case State::Text:
            if (c == '<') {
                m_state = State::Open;
                m_opening.clear();
            }
            return true;
        case State::Open:
            m_opening.push_back(c);
            if (m_opening[0] == '?') return Skip("?>");
            if (m_opening[0] != '!') {
                out.append('<');
                m_state = State::Tag;
                return Put(c, out);
            }
            if (m_opening == "!--") return Skip("-->");
            if (m_opening == "![CDATA[") return Skip("]]>");
            if (!std::string_view("!--").starts_with(m_opening) && !std::string_view("![CDATA[").starts_with(m_opening)) {
                // A DOCTYPE, or no markup at all: the XML reader sees it where it stands, and refuses it.
                out.append('<');
                m_state = State::Tag;
                const std::string opened = std::move(m_opening);
                for (const char b : opened)
                    Put(b, out);
            }
            return true;
        case State::Tag:
            out.append(c);
            if (c == '"' || c == '\'') {
                m_state = State::Value;
                m_quote = c;
                m_value.clear();
                m_long = false;
            } else if (c == '>') {
                m_state = State::Text;
            }
            return true;
        case State::Value:
            if (c == m_quote) {
                if (!m_long) AppendValue(m_value, out);
                out.append(c);
                m_state = State::Tag;
            } else if (m_value.size() < kLongValue) {
                m_value.push_back(c);
            } else {
                m_long = true;
            }
            return true;
        case State::Skip:
            // The last bytes, as many as the end looked for has.
            m_tail.push_back(c);
            if (m_tail.size() > m_end.size()) m_tail.erase(0, 1);
            if (m_tail == m_end) m_state = State::Text;
            return true;
        }
        return false;
    }
    // A value as MindManager's own reading takes it: a control character or a reference to one (a
    // caption may hold them), a '<' and an '&' that begins no reference do not make the map
    // unreadable, and are passed on as XML allows them. Bytes that are no UTF-8 stay as they are.
    static void AppendValue(std::string_view value, QByteArray& out)
    {
        for (size_t i = 0; i < value.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(value[i]);
            if (c == '<') {
                out.append("&lt;");
            } else if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                out.append(' ');
            } else if (c != '&') {
                out.append(char(c));
            } else if (const size_t end = value.find(';', i); end == std::string_view::npos) {
                out.append("&amp;");
            } else if (const std::optional<bool> allowed = Reference(value.substr(i + 1, end - i - 1)); !allowed) {
                out.append("&amp;");
            } else {
                if (*allowed)
                    out.append(value.data() + i, qsizetype(end + 1 - i));
                else
                    out.append(' ');
                i = end;
            }
        }
    }
    // Whether the reference `name` (between '&' and ';') names a character XML allows; nothing when
    // it is no reference XML knows.
    static std::optional<bool> Reference(std::string_view name)
    {
        for (const std::string_view known : {"amp", "lt", "gt", "quot", "apos"})
            if (name == known) return true;
        if (name.size() < 2 || name[0] != '#') return std::nullopt;
        const bool hex = name[1] == 'x';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty() || digits.size() > 8) return std::nullopt;
        uint32_t code = 0;
        for (const char d : digits) {
            const int v = d >= '0' && d <= '9'          ? d - '0'
                          : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                          : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                        : -1;
            if (v < 0) return std::nullopt;
            code = code * (hex ? 16 : 10) + uint32_t(v);
        }
        return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
               (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
    }

    bool Skip(std::string_view end)
    {
        m_state = State::Skip;
        m_end = end;
        // A processing instruction may end at once ("<??>"): its '?' counts toward the end.
        m_tail = m_opening == "?" ? "?" : "";
        return true;
    }

    State m_state = State::Text;
    std::string m_opening, m_value, m_tail;
    std::string_view m_end;
    char m_quote = 0;
    bool m_long = false;
};

} // namespace

bool MapLeftOut::Empty() const
{
    return *this == MapLeftOut{};
}

MapLeftOut& MapLeftOut::operator+=(const MapLeftOut& o)
{
    relationships += o.relationships;
    relationshipLabels += o.relationshipLabels;
    floatingTopics += o.floatingTopics;
    belowFloating += o.belowFloating;
    floatingNotes += o.floatingNotes;
    floatingLinks += o.floatingLinks;
    floatingAttachments += o.floatingAttachments;
    pictures += o.pictures;
    icons += o.icons;
    attachments += o.attachments;
    boundaries += o.boundaries;
    collapsed += o.collapsed;
    positions += o.positions;
    captionFormats += o.captionFormats;
    shapes += o.shapes;
    layouts += o.layouts;
    uncounted += o.uncounted;
    styles = styles || o.styles;
    viewSettings = viewSettings || o.viewSettings;
    return *this;
}

std::u16string MapLeftOut::Text() const
{
    std::vector<std::u16string> items;
    if (relationships) {
        std::u16string said = SaidCount(relationships, u"relationship", u"relationships");
        if (relationshipLabels) said += u" (with " + SaidCount(relationshipLabels, u"label", u"labels") + u")";
        items.push_back(std::move(said));
    }
    if (floatingTopics) {
        std::vector<std::u16string> with;
        if (belowFloating) with.push_back(SaidCount(belowFloating, u"topic below it", u"topics below them"));
        if (floatingNotes) with.push_back(SaidCount(floatingNotes, u"note", u"notes"));
        if (floatingLinks) with.push_back(SaidCount(floatingLinks, u"link", u"links"));
        if (floatingAttachments) with.push_back(SaidCount(floatingAttachments, u"attachment", u"attachments"));
        std::u16string floating = SaidCount(floatingTopics, u"floating topic", u"floating topics");
        if (!with.empty()) floating += u" (with " + SaidList(with) + u")";
        items.push_back(std::move(floating));
    }
    if (pictures) items.push_back(SaidCount(pictures, u"topic picture", u"topic pictures"));
    if (icons) items.push_back(SaidCount(icons, u"icon", u"icons"));
    if (attachments) items.push_back(SaidCount(attachments, u"attachment", u"attachments"));
    if (boundaries) items.push_back(SaidCount(boundaries, u"boundary", u"boundaries"));
    if (collapsed) items.push_back(SaidCount(collapsed, u"collapsed mark", u"collapsed marks"));
    if (positions)
        items.push_back(u"the positions of " + SaidCount(positions, u"topic", u"topics") + u" placed by hand");
    if (captionFormats)
        items.push_back(u"the formatting of words in " + SaidCount(captionFormats, u"caption", u"captions"));
    if (shapes) items.push_back(u"the shapes of " + SaidCount(shapes, u"topic", u"topics"));
    if (layouts) items.push_back(u"the layouts of " + SaidCount(layouts, u"topic", u"topics"));
    if (styles) items.push_back(u"the map's styles");
    if (viewSettings) items.push_back(u"its view settings");
    if (uncounted == 1) items.push_back(u"what the map holds beyond its topics (which could not be counted)");
    if (uncounted > 1)
        items.push_back(u"what " + SaidCount(uncounted, u"map", u"maps") +
                        u" hold beyond their topics (which could not be counted)");
    return SaidList(items);
}

struct MapLeftOutReader::Reading {
    // The text's form, told by its first two bytes: UTF-16 begins with its byte-order mark (as the
    // map's reader takes it), anything else is UTF-8. Until then the first byte waits in `head`.
    enum class Form { Unknown, Utf8, Utf16 };
    Form form = Form::Unknown;
    std::string head;
    QStringDecoder wide; // keeps a code unit or a pair split between pieces
    QByteArray utf8;     // the UTF-16 bytes fed last, as UTF-8
    QXmlStreamReader xml;
    // The XML reader is given text cut only after a '>', decoded here: given all there is, it
    // decodes all of it at once (bytes that are no text after the root element would fail a map
    // read in one piece and pass one read in several), and a cut elsewhere can hide a fault from
    // it (a "]]>" in a text, a faulty UTF-8 sequence in a decoder that keeps one between pieces).
    // Held: the bytes after the last '>' so far.
    QByteArray held;
    TagsOnly tags;
    QByteArray piece; // the tags of the bytes fed last
    bool started = false; // text has gone to the XML reader (a byte-order mark goes first)
    MapLeftOut out;
    Counter counter{out};
    bool failed = false;
    bool closed = false; // the root element ended
};

MapLeftOutReader::MapLeftOutReader(bool fragment) : m(std::make_unique<Reading>())
{
    if (fragment)
        for (const auto& [prefix, uri] : MindManagerBindings())
            m->xml.addExtraNamespaceDeclaration(
                QXmlStreamNamespaceDeclaration(QString::fromStdString(prefix), QString::fromStdString(uri)));
}

MapLeftOutReader::~MapLeftOutReader() = default;

bool MapLeftOutReader::Feed(const char* data, size_t size)
{
    if (m->failed) return false;
    // The document ends with its root element: nothing after it is read, wherever the pieces split.
    if (m->closed) return true;
    if (m->form == Reading::Form::Unknown) {
        m->head.append(data, size);
        if (m->head.size() < 2) return true;
        const auto* b = reinterpret_cast<const unsigned char*>(m->head.data());
        const bool little = b[0] == 0xFF && b[1] == 0xFE, big = b[0] == 0xFE && b[1] == 0xFF;
        m->form = little || big ? Reading::Form::Utf16 : Reading::Form::Utf8;
        if (m->form == Reading::Form::Utf16)
            m->wide = QStringDecoder(little ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        const std::string head = std::move(m->head);
        m->head.clear();
        return Feed(head.data(), head.size());
    }
    if (m->form == Reading::Form::Utf16) {
        m->utf8 = QString(m->wide.decode(QByteArrayView(data, qsizetype(size)))).toUtf8();
        return FeedUtf8(m->utf8.constData(), size_t(m->utf8.size()));
    }
    return FeedUtf8(data, size);
}

bool MapLeftOutReader::FeedUtf8(const char* data, size_t size)
{
    m->piece.clear();
    if (!m->tags.Put(data, size, m->piece)) {
        m->failed = true;
        return false;
    }
    // No byte of a longer UTF-8 sequence is a '>'. Only the new bytes are searched.
    const qsizetype last = m->piece.lastIndexOf('>');
    m->held.append(m->piece);
    if (last < 0) return true;
    const qsizetype cut = m->held.size() - m->piece.size() + last + 1;
    QString text = QString::fromUtf8(QByteArrayView(m->held).first(cut));
    m->held.remove(0, cut);
    if (!m->started && text.front() == QChar(0xFEFF)) text.remove(0, 1);
    m->started = true;
    m->xml.addData(text);
    static const QString app = QString::fromUtf8(mmtext::kApplicationNamespace.data(),
                                                 qsizetype(mmtext::kApplicationNamespace.size()));
    for (;;) {
        const QXmlStreamReader::TokenType token = m->xml.readNext();
        if (m->xml.hasError()) {
            // Only what has not arrived yet is missing: the next piece goes on from here.
            if (m->xml.error() == QXmlStreamReader::PrematureEndOfDocumentError) return true;
            m->failed = true;
            return false;
        }
        if (token == QXmlStreamReader::StartElement) {
            if (m->counter.Depth() >= kMaxDepth) {
                m->failed = true;
                return false;
            }
            const QXmlStreamAttributes attributes = m->xml.attributes();
            m->counter.Start(m->xml.namespaceUri() == app, m->xml.name(), attributes.value(QLatin1StringView("ViewIndex")),
                             attributes.value(QLatin1StringView("Collapsed")));
        } else if (token == QXmlStreamReader::EndElement) {
            m->counter.End();
            if (m->counter.Depth() == 0) {
                m->closed = true;
                return true;
            }
        } else if (token == QXmlStreamReader::EndDocument) {
            return true;
        }
    }
}

std::optional<MapLeftOut> MapLeftOutReader::Result() const
{
    if (m->failed || !m->closed) return std::nullopt;
    return m->out;
}

MapLeftOut UncountedMap()
{
    MapLeftOut map;
    map.uncounted = 1;
    return map;
}

std::optional<MapLeftOut> CountMapFile(const std::filesystem::path& path)
{
    bn::zip::ZipReader zip;
    if (zip.open(path.string()) != bn::zip::Error::None) return std::nullopt;
    MapLeftOutReader reader;
    const bn::zip::Error read = zip.extract("Document.xml", kMaxDocumentXml,
                                            [&](const char* data, size_t size) { return reader.Feed(data, size); });
    if (read != bn::zip::Error::None) return std::nullopt;
    return reader.Result();
}

std::optional<MapLeftOut> CountTopicXml(std::string_view xml)
{
    MapLeftOutReader reader(true);
    reader.Feed(xml.data(), xml.size());
    return reader.Result();
}
