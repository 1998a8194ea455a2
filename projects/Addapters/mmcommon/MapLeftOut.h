// What a MindManager map holds that the program's topics do not carry, counted from the map's XML
// as it streams by (a map file's Document.xml, or a central topic's text MindManager gives): a file
// of another type written from the program's tree leaves it all out, and the user is told so.
//
// Counted: relationships, and the labels among them; floating topics, with the topics below them
// and the notes, links and attachments of them all; topic pictures; icons; boundaries; collapsed
// marks (the program opens every topic expanded); topics placed by hand (their positions); captions
// with words formatted apart from the rest; topics' own shapes and layouts; the map's styles and its
// view settings; the tree's topics' attachments, which come over where the adapter takes them. What
// comes over into the tree is not counted: the main topics' notes, links and task values, and text
// labels (the categories). A map whose text could not be
// read is said to hold what could not be counted.
#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct MapLeftOut {
    size_t relationships = 0;
    size_t relationshipLabels = 0; // relationships with a label
    size_t floatingTopics = 0; // the floating topics themselves
    size_t belowFloating = 0;  // the topics below them
    size_t floatingNotes = 0, floatingLinks = 0, floatingAttachments = 0;
    size_t pictures = 0;
    size_t icons = 0;
    size_t attachments = 0; // of the tree's topics: the reader tells whether they come over
    size_t boundaries = 0;
    size_t collapsed = 0; // topics of the tree marked collapsed in the map's main view
    size_t positions = 0; // topics of the tree placed by hand
    size_t captionFormats = 0; // captions of the tree with words formatted apart from the rest
    size_t shapes = 0;         // topics of the tree with a shape of their own
    size_t layouts = 0;        // topics of the tree with a layout of their own
    size_t uncounted = 0;      // maps whose text could not be read: what they hold is not known
    bool styles = false;
    bool viewSettings = false;

    bool Empty() const;
    // Two maps' together.
    MapLeftOut& operator+=(const MapLeftOut& other);
    // "2 relationships (with 1 label), 1 floating topic (with 1 note), 1 topic picture and the map's styles".
    std::u16string Text() const;
    bool operator==(const MapLeftOut&) const = default;
};

// Counts a map's XML as it arrives, piece by piece (an entry as it inflates), never holding it whole.
class MapLeftOutReader
{
  public:
    // `fragment`: a topic's text cut from a map, whose prefixes may lean on the map's declarations.
    explicit MapLeftOutReader(bool fragment = false);
    ~MapLeftOutReader();
    MapLeftOutReader(const MapLeftOutReader&) = delete;
    MapLeftOutReader& operator=(const MapLeftOutReader&) = delete;

    // `data`: the next bytes of the text, UTF-8, or UTF-16 begun with its byte-order mark. False once the text is no
    // XML this reading follows (not well-formed, or nested too deep).
    bool Feed(const char* data, size_t size);
    // The counts, once the text fed held a whole, well-formed root element (what follows it is not read).
    std::optional<MapLeftOut> Result() const;

  private:
    bool FeedUtf8(const char* data, size_t size);

    struct Reading;
    std::unique_ptr<Reading> m;
};

// A map whose text could not be counted: what it holds beyond its topics is not known.
MapLeftOut UncountedMap();

// Counts the map file at `path` (a ".mmap"); nothing when it cannot be read as a map.
std::optional<MapLeftOut> CountMapFile(const std::filesystem::path& path);

// Counts a topic's XML text with every topic below it (UTF-8; its prefixes may lean on the map's
// declarations), as MindManager gives a central topic's: what the map holds beside it (its
// relationships, styles, views) is not in it. Nothing when it is not XML this reading follows.
std::optional<MapLeftOut> CountTopicXml(std::string_view xml);
