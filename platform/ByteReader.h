#pragma once

#include <QByteArray>
#include <QtEndian>

// Bounds-checked reads of little- and big-endian integers from file content;
// a read that does not lie wholly inside the data gives 0, so parsers of
// untrusted headers stay in range.
class ByteReader {
public:
    explicit ByteReader(const QByteArray& Data) : FData(Data) {}

    qsizetype Size() const { return FData.size(); }
    quint32 U8(qsizetype Pos) const { return Inside(Pos, 1) ? quint8(FData.at(Pos)) : 0; }
    quint32 U16LE(qsizetype Pos) const {
        return Inside(Pos, 2) ? qFromLittleEndian<quint16>(At(Pos)) : 0;
    }
    quint32 U16BE(qsizetype Pos) const {
        return Inside(Pos, 2) ? qFromBigEndian<quint16>(At(Pos)) : 0;
    }
    quint32 U32LE(qsizetype Pos) const {
        return Inside(Pos, 4) ? qFromLittleEndian<quint32>(At(Pos)) : 0;
    }
    qint32 S16LE(qsizetype Pos) const { return qint16(U16LE(Pos)); }
    qint32 S32LE(qsizetype Pos) const { return qint32(U32LE(Pos)); }

private:
    bool Inside(qsizetype Pos, qsizetype Bytes) const {
        return Pos >= 0 && Pos <= FData.size() - Bytes;
    }
    const char* At(qsizetype Pos) const { return FData.constData() + Pos; }

    const QByteArray& FData;
};
