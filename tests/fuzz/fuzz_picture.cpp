// The helper's decoding of one format (FUZZ_FORMAT: bmp, ico, png, jpeg,
// tiff, wmf, emf) under small picture limits, so that runs stay fast: any
// content gives a picture within the limits, "too large" or "damaged", and
// an answer the program reads back as such. Built with FUZZ_RECORDS (wmf
// and emf), the input is the records alone, put between a sound header and
// an end-of-file record, so that the library sees far more of them.

#include "FuzzApplication.h"
#include "FuzzCheck.h"
#include "PictureAnswerWriter.h"
#include "PictureDecoder.h"
#include "core/Exceptions.h"
#include "pictures/PictureAnswerReader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    StartFuzzApplication(argc, argv);
    return 0;
}

namespace {

// The same 32-bit pixels, whatever format or colour space either image
// names.
bool SamePixels(const QImage& A, const QImage& B) {
    if (A.size() != B.size() || A.depth() != 32 || B.depth() != 32)
        return false;
    for (int Y = 0; Y < A.height(); ++Y)
        if (std::memcmp(A.constScanLine(Y), B.constScanLine(Y), size_t(A.width()) * 4) != 0)
            return false;
    return true;
}

constexpr TPictureLimits Limits{256, 65536};

#ifdef FUZZ_RECORDS
// Windows metafile records.
QByteArray WrappedWmf(const QByteArray& Records) {
    QByteArray Body = Records;
    if (Body.size() % 2 != 0)
        Body.append('\0');
    Body.append(QByteArray("\x03\0\0\0\0\0", 6)); // META_EOF
    const quint32 Words = quint32(Body.size() / 2);
    QByteArray File("\xD7\xCD\xC6\x9A\0\0\0\0\0\0\x40\0\x30\0\x60\0\0\0\0\0\0\0", 22);
    const quint16 Header[9] = {1,
                               9,
                               0x300,
                               quint16((Words + 9) & 0xFFFF),
                               quint16((Words + 9) >> 16),
                               8,
                               quint16(Words & 0xFFFF),
                               quint16(Words >> 16),
                               0};
    for (const quint16 Word : Header)
        File.append(char(Word & 0xFF)).append(char(Word >> 8));
    return File + Body;
}
// Enhanced metafile records.
void PutU32(QByteArray& Data, qsizetype Pos, quint32 Value) {
    for (int I = 0; I < 4; ++I)
        Data[Pos + I] = char((Value >> (8 * I)) & 0xFF);
}

QByteArray WrappedEmf(const QByteArray& Records) {
    QByteArray File(108, '\0');
    const quint32 Fields[][2] = {{0, 1},     {4, 108},      {16, 63},         {20, 47},
                                 {32, 1693}, {36, 1270},    {40, 0x464D4520}, {44, 0x10000},
                                 {56, 16},   {72, 1920},    {76, 1080},       {80, 508},
                                 {84, 286},  {100, 508000}, {104, 286000}};
    for (const auto& Field : Fields)
        PutU32(File, Field[0], Field[1]);
    File += Records;
    File.append((4 - File.size() % 4) % 4, '\0');
    const qsizetype Eof = File.size();
    File.append(20, '\0');
    PutU32(File, Eof, 14);
    PutU32(File, Eof + 4, 20);
    PutU32(File, Eof + 16, 20);
    PutU32(File, 48, quint32(File.size()));
    return File;
}
QByteArray Wrapped(const QByteArray& Records) {
    return QByteArray(FUZZ_FORMAT) == "wmf" ? WrappedWmf(Records) : WrappedEmf(Records);
}
#else
QByteArray Wrapped(const QByteArray& Content) {
    return Content;
}
#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    const QByteArray Content =
        Wrapped(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size)));
    const TDecodedPicture Picture = DecodePicture(FUZZ_FORMAT, Content.toStdString(), Limits);
    if (Picture.Status == TDecodeStatus::Drawn) {
        FUZZ_CHECK(Picture.Image.format() == QImage::Format_ARGB32_Premultiplied);
        FUZZ_CHECK(Picture.Image.size() == Picture.Size);
        FUZZ_CHECK(uint32_t(Picture.Size.width()) <= Limits.MaxSide &&
                   uint32_t(Picture.Size.height()) <= Limits.MaxSide);
    }
    // The answer as the program reads it back.
    char* Buffer = nullptr;
    size_t Length = 0;
    FILE* Out = open_memstream(&Buffer, &Length);
    FUZZ_CHECK(Out != nullptr && WritePictureAnswer(Picture, Out));
    std::fclose(Out);
    const QByteArray Answer(Buffer, qsizetype(Length));
    std::free(Buffer);
    try {
        const QImage Image = ReadPictureAnswer(
            QStringLiteral("fuzz"), Answer.size(), [&Answer](qint64 Pos, char* To, qint64 Bytes) {
                std::memcpy(To, Answer.constData() + Pos, size_t(Bytes));
                return true;
            });
        FUZZ_CHECK(Picture.Status == TDecodeStatus::Drawn && SamePixels(Image, Picture.Image));
    } catch (const EInvalidGraphic&) {
        FUZZ_CHECK(Picture.Status != TDecodeStatus::Drawn);
    }
    return 0;
}
