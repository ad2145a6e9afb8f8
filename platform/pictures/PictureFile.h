#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

// Limits on what a picture file may make us allocate. An A4 page scanned at
// 400 dpi (about 3300 x 4700) fits; a forged header claiming 60000 x 60000
// does not.
constexpr int MaxPictureSide = 20000;
constexpr qint64 MaxPicturePixels = 40000000;
constexpr qint64 MaxPictureFileBytes = 256 * 1024 * 1024;

// The whole content of a picture file. Raises EInvalidGraphic with a French
// message when the name is a folder or anything but a regular file (a pipe,
// a device, a socket: refused without waiting on it), the file is missing,
// cannot be opened or is larger than MaxPictureFileBytes.
QByteArray ReadPictureFile(const QString& FileName);

// Raises EInvalidGraphic when Size exceeds the limits above.
void CheckPictureSize(const QString& FileName, QSize Size);

// Raises EInvalidGraphic: the content cannot be decoded.
[[noreturn]] void RaiseDamagedPicture(const QString& FileName);
