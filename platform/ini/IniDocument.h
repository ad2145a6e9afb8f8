#pragma once

#include <QString>
#include <QStringList>
#include <optional>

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
    explicit TIniDocument(QStringList Lines) : FLines(std::move(Lines)) {}

    const QStringList& Lines() const { return FLines; }

    std::optional<QString> Value(const QString& Section, const QString& Ident) const;
    // Replaces the entry's value, or adds the entry to its section, or adds
    // the section at the end.
    void SetValue(const QString& Section, const QString& Ident, const QString& Value);

private:
    struct TPlace {
        qsizetype EntryLine = -1;   // the entry, when there is one
        qsizetype InsertAfter = -1; // where a new entry of the section goes
    };
    TPlace Find(const QString& Section, const QString& Ident) const;

    QStringList FLines;
};
