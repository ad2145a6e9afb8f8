#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

// Every picture file is decoded by the helper program vorlex-picture, which
// lies in the program's own folder: the libraries that parse outside files
// run there, under limits, and the program takes back only a header and rows
// of pixels (see PictureAnswer.h).

struct TPictureHelperLimits {
    qint64 AddressSpaceBytes = 0;
    int ProcessorSeconds = 0;
    int WallMilliseconds = 0;
    // The answer, and apart from it what the helper writes on its error
    // output.
    qint64 OutputBytes = 0;
};

// 512 MB of address space, 5 s of processor time, 10 s in all, and room for
// the largest picture allowed.
TPictureHelperLimits DefaultPictureHelperLimits();

// One picture file being decoded by the helper, which starts at once and
// runs on its own until the result is taken.
class TPictureDecoding {
public:
    // Format: "bmp", "ico", "png", "jpeg", "tiff", "wmf" or "emf". Raises
    // EInvalidGraphic naming the helper when it is missing or cannot be run,
    // and the damaged-picture message when it does not start.
    TPictureDecoding(const QString& FileName, const QByteArray& Format, const QByteArray& Data);
    // Stops a helper still running, waiting a bounded time for it.
    ~TPictureDecoding();
    TPictureDecoding(const TPictureDecoding&) = delete;
    TPictureDecoding& operator=(const TPictureDecoding&) = delete;

    const QString& FileName() const;

    // Waits for the helper, within the wall-time limit counted from its
    // start, and gives its picture. Raises EInvalidGraphic: the damaged
    // picture message when it crashes, breaks a limit, finds the content
    // damaged or gives an answer that is not sound; the too-large message
    // with the size when the picture exceeds the picture limits. When it
    // fails, the end of its error output goes to the warning log.
    QImage Take();

private:
    struct TState;
    std::unique_ptr<TState> F;
};

// Uses the helper at Path instead of the one beside the program; an empty
// text restores that one.
void SetPictureHelperForTests(const QString& Path);
// Runs the helper under Limits; DefaultPictureHelperLimits() restores them.
void SetPictureHelperLimitsForTests(const TPictureHelperLimits& Limits);
