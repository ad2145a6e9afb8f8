#pragma once

#include <QByteArray>

// Bounds-checked reads of little- and big-endian integers from file content;
// a read that does not lie wholly inside the data gives 0, so parsers of
// untrusted headers stay in range.
class ByteReader {
public:
    explicit ByteReader(const QByteArray& Data) : FData(Data) {}

    qsizetype Size() const { return FData.size(); }
    quint32 U8(qsizetype Pos) const;
    quint32 U16LE(qsizetype Pos) const;
    quint32 U16BE(qsizetype Pos) const;
    quint32 U32LE(qsizetype Pos) const;
    quint32 U32BE(qsizetype Pos) const;
    qint32 S16LE(qsizetype Pos) const { return qint16(U16LE(Pos)); }
    qint32 S32LE(qsizetype Pos) const { return qint32(U32LE(Pos)); }

private:
    bool Inside(qsizetype Pos, qsizetype Bytes) const {
        return Pos >= 0 && Pos <= FData.size() - Bytes;
    }

    const QByteArray& FData;
};
