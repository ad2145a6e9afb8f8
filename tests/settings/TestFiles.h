#pragma once

#include "core/Exceptions.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>

// Raw file access for checking what the settings store leaves on disk.
inline QByteArray FileBytes(const QString& Path) {
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

inline bool WriteFileBytes(const QString& Path, const QByteArray& Bytes) {
    QFile File(Path);
    return File.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           File.write(Bytes) == Bytes.size();
}

// The settings-file error that Write raised, or nothing.
inline QString RaisedBy(const std::function<void()>& Write) {
    try {
        Write();
    } catch (const EIniFileException& E) {
        return E.Message();
    }
    return QString();
}
