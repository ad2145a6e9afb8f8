#pragma once

#include <QImage>
#include <QString>
#include <functional>

// Reads Bytes bytes of the helper's answer at Pos into Out; false when they
// cannot all be read.
using TAnswerRead = std::function<bool(qint64 Pos, char* Out, qint64 Bytes)>;

// The picture in the helper's answer of AnswerBytes bytes (see
// PictureAnswer.h): a sound header, within the picture limits, followed by
// exactly its rows and nothing else. Raises EInvalidGraphic: the too-large
// message when the helper found the picture too large (and says a size
// beyond the limits), the damaged-picture message otherwise.
QImage ReadPictureAnswer(const QString& FileName, qint64 AnswerBytes, const TAnswerRead& Read);
