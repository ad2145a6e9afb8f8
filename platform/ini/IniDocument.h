#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// One line of an INI file. Bytes holds what the line was read from while no
// write has changed it, so that it goes back to the file exactly as it was;
// End is its own line break (empty for a last line without one).
struct TIniLine {
    QString Text;
    std::optional<QByteArray> Bytes;
    QByteArray End;
};

// The lines of an INI file, with lookups and changes by section and key.
// Names match without regard to letter case; the first entry found wins.
// Lines that are no entry of a section asked for (comments, blank lines,
// other sections) stay as they are.
//
// Names and values are mapped so that no text can break the line layout:
// - every line break (CR, LF, VT, FF, NEL, U+2028, U+2029) becomes a space,
//   in section names, keys and values;
// - blanks (space, tab) around names are dropped, as they are on reading;
// - a section line runs from its first "[" to its last "]", so "[" and "]"
//   inside a section name are kept;
// - in a key, "=" becomes a space and "[" at its start is dropped;
// - a value with blanks at either end, or held in a pair of quotes, is
//   written inside double quotes, which reading removes again.
// Lookups apply the same mapping, so a value written under any names reads
// back under the same names, with its line breaks turned into spaces.
class TIniDocument {
public:
    explicit TIniDocument(std::vector<TIniLine> Lines) : FLines(std::move(Lines)) {}

    const std::vector<TIniLine>& Lines() const { return FLines; }

    std::optional<QString> Value(const QString& Section, const QString& Ident) const;
    // Replaces the entry's value, or adds the entry to its section, or adds
    // the section at the end. No other line changes.
    void SetValue(const QString& Section, const QString& Ident, const QString& Value);

private:
    qsizetype LineCount() const { return static_cast<qsizetype>(FLines.size()); }
    struct TPlace {
        qsizetype EntryLine = -1;   // the entry, when there is one
        qsizetype InsertAfter = -1; // where a new entry of the section goes
    };
    TPlace Find(const QString& Section, const QString& Ident) const;

    std::vector<TIniLine> FLines;
};
