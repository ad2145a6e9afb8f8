#pragma once

#include <QByteArray>

// Bounds-checked reads of little- and big-endian integers from file content;
// a read past the end gives 0, so parsers of untrusted headers stay in range.
class ByteReader {
public:
    explicit ByteReader(const QByteArray& Data) : FData(Data) {}

    qsizetype Size() const { return FData.size(); }
    quint32 U8(qsizetype Pos) const;
    quint32 U16LE(qsizetype Pos) const;
    quint32 U16BE(qsizetype Pos) const;
    quint32 U32LE(qsizetype Pos) const;

private:
    const QByteArray& FData;
};
