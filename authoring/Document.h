#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace authoring {

// The contents list holds entries 0 to 32766 (a 16-bit signed index): 32767 topics at most.
inline constexpr std::size_t kMaxListedTopics = 32767;

// The viewer's text box takes sizes from 1 to 200 points and refuses others.
inline constexpr float kMinimumTextPoints = 1.0f;
inline constexpr float kMaximumTextPoints = 200.0f;

// A heading line as the viewer treats it: headings[0] is the title, headings[k + 1] topic k.
struct Heading {
    std::u16string text;
    std::size_t byteOffset = 0;
    std::size_t bodyLines = 0; // the lines the viewer shows under it (directives left out)
    std::size_t textLines = 0; // body lines with more than blanks: none makes an empty topic
    bool hasText = false; // a body line with more than blanks
    bool followsText = false; // the line before it (directives left out) is text with more than blanks
    std::optional<std::size_t> shadowedBy; // index of the first earlier heading with the same text
};

// A value that a directive set, and the line whose byte offset set it last.
template <typename Value> struct Setting {
    Value value;
    std::size_t byteOffset;
};

// What the directives leave behind after a contents pass: the last that the viewer applies of each.
struct DirectiveSettings {
    std::optional<Setting<float>> textSize;
    std::optional<Setting<bool>> bold;
    std::optional<Setting<float>> left;
    std::optional<Setting<float>> top;
};

// The headings and settings of a help file, as the viewer's passes find them.
struct Document {
    std::vector<Heading> headings;
    DirectiveSettings settings;

    // Returns the number of topics the contents list shows.
    std::size_t listedTopics() const;
};

// Builds a Document from the viewer's lines, one decoded line at a time, in file order.
class DocumentBuilder {
public:
    // Takes the next line of the file; byteOffset is where its bytes start.
    void addLine(std::u16string_view line, std::size_t byteOffset);

    // Returns the document of the lines added so far.
    Document take() { return std::move(m_document); }

private:
    void addHeading(std::u16string_view line, std::size_t byteOffset);
    void applyDirective(std::u16string_view line, std::size_t byteOffset);

    Document m_document;
    std::unordered_map<std::u16string, std::size_t> m_firstHeading;
    bool m_lastWasText = false; // the last line that was no directive held text
};

// Returns whether a line holds nothing but blanks (space, tab, ideographic space); the empty line included.
bool isBlankLine(std::u16string_view line);

// Reads the document of a code page 932 file, line by line as the viewer splits and decodes it.
Document readDocument(std::string_view bytes);

} // namespace authoring
