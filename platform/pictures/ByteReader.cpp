#include "pictures/ByteReader.h"

quint32 ByteReader::U8(qsizetype Pos) const {
    if (Pos < 0 || Pos >= FData.size()) {
        return 0;
    }
    return quint8(FData.at(Pos));
}

quint32 ByteReader::U16LE(qsizetype Pos) const {
    return U8(Pos) | (U8(Pos + 1) << 8);
}

quint32 ByteReader::U16BE(qsizetype Pos) const {
    return (U8(Pos) << 8) | U8(Pos + 1);
}

quint32 ByteReader::U32LE(qsizetype Pos) const {
    return U16LE(Pos) | (U16LE(Pos + 2) << 16);
}
