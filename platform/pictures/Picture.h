#pragma once

#include <QImage>
#include <QString>
#include <functional>

// Starts decoding the picture file FileName at once, in the background, so
// that the next TPicture::LoadFromFile of the same name takes its result
// instead of starting over. Raises nothing: whatever goes wrong, that load
// finds again and reports.
void PrefetchPicture(const QString& FileName);

// A picture shown by an image control. Loading is all or nothing: a load that
// fails raises EInvalidGraphic with a French message and leaves the previous
// picture in place.
class TPicture {
public:
    // Chooses the reader by the extension of the file name, whatever its
    // letter case: bmp, ico, png, jpg, jpeg, tif, tiff, wmf, emf.
    void LoadFromFile(const QString& FileName);
    // A picture compiled into the program, e.g. ":/voucher.raw"; a raw
    // picture (see RawPicture.h) is used in place, without decoding.
    void LoadFromResource(const QString& ResourcePath);

    const QImage& Image() const { return FImage; }
    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    bool Empty() const { return FImage.isNull(); }

    // Runs after every successful load, so that the owning control repaints.
    std::function<void()> OnChange;

private:
    QImage FImage;
};
