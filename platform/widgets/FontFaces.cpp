/*
 * Adds the style faces a family lacks when it was registered from a single regular file.
 * AddFontFamilyFromRegularFace registers the file and queues it. AddPendingStyleFaces later
 * rereads each queued file, and for each of Bold, Italic and Bold Italic the family lacks, it
 * rewrites the name, OS/2 and head tables and registers the result from memory. ReadTables splits
 * a font into tagged tables, and WriteTables reassembles them with a fresh directory and
 * checksums. The queue is emptied after each pass, so a file is processed once.
 */
#include "widgets/FontFaces.h"

#include <QFile>
#include <QFontDatabase>
#include <QtEndian>
#include <vector>

namespace {

struct TTable {
    QByteArray Tag;
    QByteArray Data;
};

struct TStyleFace {
    const char* Name;
    bool Bold;
};

// Bold selects the weight class StyleFace writes: 699 or 400.
const TStyleFace StyleFaces[] = {{"Bold", true}, {"Italic", false}, {"Bold Italic", true}};

// Offsets into the font's tables.
constexpr int Os2WeightClass = 4;
constexpr int Os2Selection = 62;
constexpr int HeadMacStyle = 44;

// No bounds checks here; callers compare sizes first.
quint16 U16(const QByteArray& Data, qsizetype At) {
    return qFromBigEndian<quint16>(Data.constData() + At);
}

quint32 U32(const QByteArray& Data, qsizetype At) {
    return qFromBigEndian<quint32>(Data.constData() + At);
}

void PutU16(QByteArray& Data, qsizetype At, quint16 Value) {
    qToBigEndian(Value, Data.data() + At);
}

void AppendU16(QByteArray& Data, quint16 Value) {
    Data.resize(Data.size() + 2);
    PutU16(Data, Data.size() - 2, Value);
}

void AppendU32(QByteArray& Data, quint32 Value) {
    Data.resize(Data.size() + 4);
    qToBigEndian(Value, Data.data() + Data.size() - 4);
}

// The tables of a TrueType or OpenType font; none when Font is no such font.
std::vector<TTable> ReadTables(const QByteArray& Font) {
    // The header is 12 bytes, with the table count at offset 4, followed by 16-byte records.
    if (Font.size() < 12)
        return {};
    const int Count = U16(Font, 4);
    // Example: 10 tables need at least 172 bytes.
    if (Font.size() < 12 + 16 * Count)
        return {};
    std::vector<TTable> Tables;
    for (int I = 0; I < Count; ++I) {
        const qsizetype Record = 12 + 16 * I;
        const quint32 Offset = U32(Font, Record + 8);
        const quint32 Length = U32(Font, Record + 12);
        // Comparing against the size minus Offset keeps Offset + Length from overflowing.
        if (Offset > static_cast<quint32>(Font.size()) || Length > Font.size() - Offset)
            return {};
        Tables.push_back({Font.mid(Record, 4), Font.mid(Offset, Length)});
    }
    return Tables;
}

// A sum of big-endian 32-bit words that wraps modulo 2^32; the padding makes every byte count.
quint32 CheckSum(const QByteArray& Padded) {
    quint32 Sum = 0;
    for (qsizetype At = 0; At + 4 <= Padded.size(); At += 4)
        Sum += U32(Padded, At);
    return Sum;
}

QByteArray WriteTables(quint32 Version, const std::vector<TTable>& Tables) {
    const auto Count = static_cast<quint16>(Tables.size());
    // Example: 11 tables give Power 8, Log 3, a search range of 128 and a range shift of 48.
    quint16 Power = 1;
    quint16 Log = 0;
    while (Power * 2 <= Count) {
        Power *= 2;
        ++Log;
    }
    QByteArray Font;
    AppendU32(Font, Version);
    AppendU16(Font, Count);
    AppendU16(Font, Power * 16);
    AppendU16(Font, Log);
    AppendU16(Font, Count * 16 - Power * 16);
    QByteArray Body;
    const qsizetype BodyStart = 12 + 16 * qsizetype(Count);
    for (const TTable& Table : Tables) {
        QByteArray Padded = Table.Data;
        // Pads to a multiple of 4: 13 bytes get 3 zeros, and 12 bytes get none.
        Padded.append((4 - Padded.size() % 4) % 4, '\0');
        Font.append(Table.Tag);
        AppendU32(Font, CheckSum(Padded));
        AppendU32(Font, static_cast<quint32>(BodyStart + Body.size()));
        // The recorded length is the unpadded one.
        AppendU32(Font, static_cast<quint32>(Table.Data.size()));
        Body.append(Padded);
    }
    return Font + Body;
}

QByteArray Encoded(const QString& Text, quint16 Platform) {
    // Macintosh names are 8-bit, the others UTF-16 big-endian.
    if (Platform == 1)
        return Text.toLatin1();
    QByteArray Data;
    for (const QChar C : Text)
        AppendU16(Data, C.unicode());
    return Data;
}

// The naming table with every style, full and PostScript name made the
// style's; empty when its layout is not the plain one.
QByteArray RenamedStyle(const QByteArray& Names, const QString& Family, const QString& Style) {
    // Only name-table format 0 is rewritten; anything else yields empty, and StyleFace then drops
    // the face.
    if (Names.size() < 6 || U16(Names, 0) != 0)
        return {};
    const int Count = U16(Names, 2);
    const int Strings = U16(Names, 4);
    if (Names.size() < 6 + 12 * Count)
        return {};
    QByteArray Records;
    QByteArray Storage;
    for (int I = 0; I < Count; ++I) {
        const qsizetype Record = 6 + 12 * I;
        const quint16 Platform = U16(Names, Record);
        const quint16 NameId = U16(Names, Record + 6);
        QByteArray Text = Names.mid(Strings + U16(Names, Record + 10), U16(Names, Record + 8));
        if (NameId == 2 || NameId == 17)
            Text = Encoded(Style, Platform);
        else if (NameId == 4)
            Text = Encoded(Family + u' ' + Style, Platform);
        else if (NameId == 6)
            Text = Encoded(QString(Family + u'-' + Style).remove(u' '), Platform);
        // Keeps each record's first 8 bytes; the length and offset are rewritten for the new
        // storage.
        Records.append(Names.mid(Record, 8));
        AppendU16(Records, static_cast<quint16>(Text.size()));
        AppendU16(Records, static_cast<quint16>(Storage.size()));
        Storage.append(Text);
    }
    QByteArray Table;
    AppendU16(Table, 0);
    AppendU16(Table, static_cast<quint16>(Count));
    // The strings start straight after the header and the records.
    AppendU16(Table, static_cast<quint16>(6 + 12 * Count));
    return Table + Records + Storage;
}

// The regular face under the style's name. Listed as bold when the style
// is, yet weighing just under bold and flagged neither bold nor italic: the
// font engine then thickens (from bold on) and slants it as it draws.
QByteArray StyleFace(const QByteArray& Font, const QString& Family, const TStyleFace& Style) {
    std::vector<TTable> Tables = ReadTables(Font);
    bool Named = false;
    for (TTable& Table : Tables) {
        if (Table.Tag == "name") {
            Table.Data = RenamedStyle(Table.Data, Family, QLatin1String(Style.Name));
            // The face is returned only if its names were rewritten.
            Named = !Table.Data.isEmpty();
        } else if (Table.Tag == "OS/2" && Table.Data.size() >= Os2Selection + 2) {
            PutU16(Table.Data, Os2WeightClass, Style.Bold ? 699 : 400);
            PutU16(Table.Data, Os2Selection, U16(Table.Data, Os2Selection) & ~0x61);
        } else if (Table.Tag == "head" && Table.Data.size() >= HeadMacStyle + 2) {
            PutU16(Table.Data, HeadMacStyle, U16(Table.Data, HeadMacStyle) & ~0x3);
        }
    }
    // The version comes from the original's first four bytes.
    return Named ? WriteTables(U32(Font, 0), Tables) : QByteArray();
}

} // namespace

namespace {

struct TPendingFamily {
    QString FileName;
    QString Family;
};

std::vector<TPendingFamily>& Pending() {
    static std::vector<TPendingFamily> Families;
    return Families;
}

} // namespace

void AddFontFamilyFromRegularFace(const QString& FileName) {
    // Registered by its file, the regular face is read only when drawn.
    const int Id = QFontDatabase::addApplicationFont(FileName);
    const QStringList Families = QFontDatabase::applicationFontFamilies(Id);
    // A failed registration (Id -1) queues nothing, and only the first family name is kept.
    if (Id >= 0 && !Families.isEmpty())
        Pending().push_back({FileName, Families.first()});
}

void AddPendingStyleFaces() {
    for (const TPendingFamily& Family : Pending()) {
        QFile File(Family.FileName);
        // An unreadable file is skipped but still leaves the queue below.
        if (!File.open(QIODevice::ReadOnly))
            continue;
        const QByteArray Font = File.readAll();
        const QStringList Present = QFontDatabase::styles(Family.Family);
        for (const TStyleFace& Style : StyleFaces) {
            // Styles the family already has are not built.
            if (Present.contains(QLatin1String(Style.Name)))
                continue;
            const QByteArray Face = StyleFace(Font, Family.Family, Style);
            if (!Face.isEmpty())
                QFontDatabase::addApplicationFontFromData(Face);
        }
    }
    // Clearing keeps later calls from registering the same faces again.
    Pending().clear();
}

// Only a fixed path; AddFontFamilyFromRegularFace queues nothing if it fails to register.
QString WineTahomaFile() {
    return QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
}
