/*
 * Maps section names, keys and values to their line form and back, and finds entries by scanning
 * the lines in order. Find walks every line once, tracking whether the scan is inside a section
 * whose name matches and where a new entry of the first such section would go. Value reads the
 * entry line Find reports. SetValue either rewrites that line, inserts a new entry at the recorded
 * place, or appends a section line and the entry. Stored names pass through the same mapping as
 * the arguments, so reads and writes agree on what matches.
 */
#include "ini/IniDocument.h"

#include <utility>

namespace {

// Only space and tab count as blanks, so any other whitespace stays part of names and values.
bool IsBlank(QChar C) {
    return C == u' ' || C == u'\t';
}

bool IsLineBreak(QChar C) {
    switch (C.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// A text of blanks only gives an empty string, because First reaches Last.
QString TrimBlanks(const QString& Text) {
    qsizetype First = 0;
    qsizetype Last = Text.size();
    while (First < Last && IsBlank(Text.at(First)))
        ++First;
    while (Last > First && IsBlank(Text.at(Last - 1)))
        --Last;
    return Text.mid(First, Last - First);
}

// Each break becomes exactly one space, so the length is kept: "a\r\nb" gives "a  b".
QString WithoutLineBreaks(QString Text) {
    for (QChar& C : Text)
        if (IsLineBreak(C))
            C = u' ';
    return Text;
}

QString SectionName(const QString& Name) {
    return TrimBlanks(WithoutLineBreaks(Name));
}

QString KeyName(const QString& Name) {
    // "=" is replaced before trimming, so "k= " gives "k". The loop then drops stacked openers
    // with the blanks after each, so "[ [x" gives "x", which can never be read back as a section
    // line.
    QString Key = TrimBlanks(WithoutLineBreaks(Name).replace(u'=', u' '));
    while (Key.startsWith(u'['))
        Key = TrimBlanks(Key.mid(1));
    return Key;
}

// Needs two characters, so a lone quote is not taken as an empty quoted value.
bool IsQuoted(const QString& Text) {
    return Text.size() >= 2 && (Text.front() == u'"' || Text.front() == u'\'') &&
           Text.back() == Text.front();
}

QString StoredValue(const QString& Value) {
    const QString Text = WithoutLineBreaks(Value);
    if (Text.isEmpty())
        return Text;
    // " a" is stored as "\" a\"" and "'x'" as "\"'x'\"", so that ValueRead strips only the added
    // quotes.
    if (IsBlank(Text.front()) || IsBlank(Text.back()) || IsQuoted(Text))
        return u'"' + Text + u'"';
    return Text;
}

// "  \"b \"  " reads as "b ": the trim comes first, then one matching pair of quotes goes.
QString ValueRead(const QString& Stored) {
    const QString Text = TrimBlanks(Stored);
    return IsQuoted(Text) ? Text.mid(1, Text.size() - 2) : Text;
}

// The section name of a section line.
std::optional<QString> SectionOfLine(const QString& Line) {
    const QString Text = TrimBlanks(Line);
    if (!Text.startsWith(u'['))
        return std::nullopt;
    // When no "]" follows the opening "[", End is -1 and the rest of the line is the name, so
    // "[abc" gives "abc".
    qsizetype End = Text.lastIndexOf(u']');
    if (End < 1)
        End = Text.size();
    return TrimBlanks(Text.mid(1, End - 1));
}

// The key of an entry line, and where its value starts.
std::optional<std::pair<QString, qsizetype>> EntryOfLine(const QString& Line) {
    // Splits at the first "=", so a value may itself hold "=".
    const qsizetype Equal = Line.indexOf(u'=');
    if (Equal < 0)
        return std::nullopt;
    return std::make_pair(TrimBlanks(Line.left(Equal)), Equal + 1);
}

bool SameName(const QString& A, const QString& B) {
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

} // namespace

// Later sections with the same name are still searched for the key, but never move InsertAfter.
// For the lines "[a]", "x=1", "[A]", "y=2", Find("a", "z") gives EntryLine -1 and InsertAfter 1.
TIniDocument::TPlace TIniDocument::Find(const QString& Section, const QString& Ident) const {
    const QString WantedSection = SectionName(Section);
    const QString WantedKey = KeyName(Ident);
    TPlace Place;
    bool InSection = false;
    bool InFirstSection = false;
    for (qsizetype I = 0; I < LineCount(); ++I) {
        const QString& Line = FLines[static_cast<size_t>(I)].Text;
        if (const auto Name = SectionOfLine(Line)) {
            // Every section line resets InSection, so a following unrelated section ends the
            // match.
            InSection = SameName(SectionName(*Name), WantedSection);
            InFirstSection = InSection && Place.InsertAfter < 0;
            if (InFirstSection)
                Place.InsertAfter = I;
            continue;
        }
        if (!InSection)
            continue;
        const auto Entry = EntryOfLine(Line);
        if (!Entry)
            continue;
        if (SameName(KeyName(Entry->first), WantedKey)) {
            Place.EntryLine = I;
            return Place;
        }
        // New entries go after the last entry of the first matching section.
        if (InFirstSection)
            Place.InsertAfter = I;
    }
    return Place;
}

std::optional<QString> TIniDocument::Value(const QString& Section, const QString& Ident) const {
    const TPlace Place = Find(Section, Ident);
    if (Place.EntryLine < 0)
        return std::nullopt;
    const QString& Line = FLines[static_cast<size_t>(Place.EntryLine)].Text;
    // EntryOfLine always yields a value here, since Find reports only lines it accepted.
    return ValueRead(Line.mid(EntryOfLine(Line)->second));
}

void TIniDocument::SetValue(const QString& Section, const QString& Ident, const QString& Value) {
    const TPlace Place = Find(Section, Ident);
    if (Place.EntryLine >= 0) {
        TIniLine& Line = FLines[static_cast<size_t>(Place.EntryLine)];
        // Keeps the key as written in the file, so "Key = old" set through "key" becomes
        // "Key=new", dropping the blanks around "=".
        Line.Text = EntryOfLine(Line.Text)->first + u'=' + StoredValue(Value);
        // Without Bytes, the line is written from Text instead of from its old bytes.
        Line.Bytes.reset();
        return;
    }
    // The empty End makes the written line take the file's line break.
    TIniLine Entry{KeyName(Ident) + u'=' + StoredValue(Value), std::nullopt, {}};
    if (Place.InsertAfter >= 0) {
        // For a section with no entries, InsertAfter is its header line, so the entry goes right
        // below it.
        FLines.insert(FLines.begin() + Place.InsertAfter + 1, std::move(Entry));
        return;
    }
    // No matching section exists, so one is added at the end under the mapped name.
    FLines.push_back({u'[' + SectionName(Section) + u']', std::nullopt, {}});
    FLines.push_back(std::move(Entry));
}
