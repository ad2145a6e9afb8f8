/*
 * Translates a font face's style name into French word by word. The text is split at spaces and
 * hyphens, and each word, or a prefix joined to the word after it, is looked up in a table of
 * English style words; words not in the table pass through unchanged. "Normal" entries are then
 * dropped when any other word is present, and each word after the first gets a lower-case first
 * letter when its second letter is lower case.
 */
#include "widgets/FontStyleNames.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

struct TStyleWord {
    const char* English;
    const char* French;
};

// Lower case, the parts of a compound joined ("semi bold", "semi-bold" and
// "semibold" alike).
const TStyleWord StyleWords[] = {
    {"regular", "Normal"},
    {"normal", "Normal"},
    {"book", "Normal"},
    {"roman", "Normal"},
    {"plain", "Normal"},
    {"standard", "Normal"},
    {"bold", "Gras"},
    {"italic", "Italique"},
    {"oblique", "Oblique"},
    {"slanted", "Oblique"},
    {"inclined", "Oblique"},
    {"thin", "Fin"},
    {"hairline", "Fin"},
    {"extralight", "Extra-léger"},
    {"ultralight", "Extra-léger"},
    {"light", "Léger"},
    {"semilight", "Semi-léger"},
    {"demilight", "Semi-léger"},
    {"medium", "Moyen"},
    {"semibold", "Demi-gras"},
    {"demibold", "Demi-gras"},
    {"demi", "Demi-gras"},
    {"extrabold", "Extra-gras"},
    {"ultrabold", "Extra-gras"},
    {"black", "Noir"},
    {"heavy", "Noir"},
    {"extrablack", "Extra-noir"},
    {"ultrablack", "Extra-noir"},
    {"condensed", "Condensé"},
    {"semicondensed", "Semi-condensé"},
    {"extracondensed", "Extra-condensé"},
    {"ultracondensed", "Extra-condensé"},
    {"narrow", "Étroit"},
    {"expanded", "Étendu"},
    {"extended", "Étendu"},
    {"semiexpanded", "Semi-étendu"},
    {"extraexpanded", "Extra-étendu"},
    {"ultraexpanded", "Extra-étendu"},
    {"wide", "Large"},
};

// The lookup lower-cases Word and compares it with each English entry in table order. The first
// match wins, and nullptr means the word is unknown and the caller keeps it as written.
const char* FrenchOf(const QString& Word) {
    const QString Key = Word.toLower();
    for (const TStyleWord& Entry : StyleWords)
        if (Key == QLatin1String(Entry.English))
            return Entry.French;
    return nullptr;
}

// Only these prefixes are tried against the word that follows them. "demi" also has a table entry
// of its own, for when it stands alone.
bool IsPrefix(const QString& Word) {
    static const QStringList Prefixes{"semi", "demi", "extra", "ultra"};
    return Prefixes.contains(Word.toLower());
}

} // namespace

QString FrenchFontStyleName(const QString& Style) {
    static const QRegularExpression Separators(QStringLiteral("[\\s-]+"));
    const QStringList Words = Style.split(Separators, Qt::SkipEmptyParts);
    QStringList French;
    bool AllPlain = true;
    for (qsizetype I = 0; I < Words.size(); ++I) {
        QString Word = Words[I];
        const char* Found = nullptr;
        // "Semi Bold": the prefix and its word make one style word.
        if (IsPrefix(Word) && I + 1 < Words.size())
            Found = FrenchOf(Word + Words[I + 1]);
        // When the joined pair is unknown, the prefix is looked up alone and the next word gets
        // its own turn.
        if (Found != nullptr)
            ++I;
        else
            Found = FrenchOf(Word);
        const QString Text = Found != nullptr ? QString::fromUtf8(Found) : Word;
        // Stays true only while every word came out as "Normal", so "Regular" alone still yields
        // "Normal".
        AllPlain = AllPlain && Text == QLatin1String("Normal");
        French << Text;
    }
    // "Regular" beside another style word says nothing in French.
    if (!AllPlain)
        French.removeAll(QStringLiteral("Normal"));
    // A word whose second letter is upper case, such as a foundry's all-capitals tag, keeps its
    // case. One-letter words are left as they are.
    for (qsizetype I = 1; I < French.size(); ++I)
        if (French[I].size() > 1 && French[I][1].isLower())
            French[I][0] = French[I][0].toLower();
    // An empty style, or one made only of separators, yields no words and returns the input
    // untouched.
    return French.isEmpty() ? Style : French.join(u' ');
}
