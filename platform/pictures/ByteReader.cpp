/*
 * Each read first checks its whole span with Inside. A position that is negative or too near the
 * end gives 0 instead of reading past the data.
 */
#include "pictures/ByteReader.h"

#include <QtEndian>

quint32 ByteReader::U8(qsizetype Pos) const {
    // The quint8 conversion keeps bytes above 127 from sign-extending through char: 0xFF reads as
    // 255, not 0xFFFFFFFF.
    return Inside(Pos, 1) ? quint8(FData.at(Pos)) : 0;
}

quint32 ByteReader::U16LE(qsizetype Pos) const {
    return Inside(Pos, 2) ? qFromLittleEndian<quint16>(FData.constData() + Pos) : 0;
}

quint32 ByteReader::U16BE(qsizetype Pos) const {
    return Inside(Pos, 2) ? qFromBigEndian<quint16>(FData.constData() + Pos) : 0;
}

quint32 ByteReader::U32LE(qsizetype Pos) const {
    return Inside(Pos, 4) ? qFromLittleEndian<quint32>(FData.constData() + Pos) : 0;
}

quint32 ByteReader::U32BE(qsizetype Pos) const {
    return Inside(Pos, 4) ? qFromBigEndian<quint32>(FData.constData() + Pos) : 0;
}
