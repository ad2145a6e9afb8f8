#include "printing/QueuePaper.h"

#include "printing/CupsConnection.h"

#include <QFile>
#include <QList>
#include <QTemporaryFile>
#include <cups/cups.h>
#include <cups/ppd.h>
#include <memory>

// The PPD file is the one place a queue's custom default paper shows:
// libcups still reads it, though it names its PPD calls deprecated.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

struct TPpdClose {
    void operator()(ppd_file_t* Ppd) const { ppdClose(Ppd); }
};
using TPpd = std::unique_ptr<ppd_file_t, TPpdClose>;

// The queue's PPD file; null when it has none. Answered is false when the
// scheduler did not answer. Fetched on the program's own connection:
// cupsGetPPD3 opens one of its own, which has no time bound.
TPpd FetchPpd(TCupsConnection& Connection, const cups_dest_t& Dest, bool& Answered) {
    Answered = false;
    QTemporaryFile File;
    http_t* Http = Connection.Http();
    if (Http == nullptr || !File.open())
        return nullptr;
    const QByteArray Resource = "/printers/" + QByteArray(Dest.name) + ".ppd";
    const http_status_t Status = cupsGetFd(Http, Resource.constData(), int(File.handle()));
    Answered =
        !Connection.TimedOut() && (Status == HTTP_STATUS_OK || Status == HTTP_STATUS_NOT_FOUND);
    if (Status != HTTP_STATUS_OK)
        return nullptr;
    return TPpd(ppdOpenFile(QFile::encodeName(File.fileName()).constData()));
}

// The first of a list of media ("na_letter_8.5x11in,tray-1"): the size.
QByteArray FirstName(const QByteArray& Media) {
    const qsizetype Comma = Media.indexOf(',');
    return (Comma < 0 ? Media : Media.left(Comma)).trimmed();
}

QPageLayout LayoutOf(qreal Width, qreal Length, const QMarginsF& Margins) {
    return QPageLayout(
        QPageSize(QSizeF(Width, Length), QPageSize::Point, QString(), QPageSize::ExactMatch),
        QPageLayout::Portrait, Margins, QPageLayout::Point);
}

// The PPD file's size Name: one of its own, a custom one
// ("Custom.210x150mm"), or a media name of one of its sizes.
const ppd_size_t* PpdSize(ppd_file_t* Ppd, const QByteArray& Name) {
    if (const ppd_size_t* Size = ppdPageSize(Ppd, Name.constData()))
        return Size;
    const pwg_media_t* Media = MediaNamed(Name);
    if (Media == nullptr)
        return nullptr;
    if (Media->ppd != nullptr)
        if (const ppd_size_t* Size = ppdPageSize(Ppd, Media->ppd))
            return Size;
    // The scheduler names a size that shares its dimensions with another
    // by the PPD file's own name ("oe_letter_8.5x11in" for Letter beside
    // AnsiA), one of no standard by its dimensions alone.
    const QList<QByteArray> Parts = Name.split('_');
    const QByteArray Own = Parts.size() == 3 ? Parts[1] : QByteArray();
    const ppd_size_t* Same = nullptr;
    for (int I = 0; I < Ppd->num_sizes; ++I) {
        const ppd_size_t& Size = Ppd->sizes[I];
        if (qAbs(Size.width - Points(Media->width)) >= 1 ||
            qAbs(Size.length - Points(Media->length)) >= 1)
            continue;
        if (!Own.isEmpty() && qstricmp(Size.name, Own.constData()) == 0)
            return &Size;
        if (Same == nullptr)
            Same = &Size;
    }
    return Same;
}

// A size of the PPD file: the one named (the user's PageSize or media, the
// administrator's media-default), else the file's default.
std::optional<TPaper> FromPpd(ppd_file_t* Ppd, const TPaper& Named) {
    QByteArray Name = FirstName(Named.Media);
    if (Name.isEmpty()) {
        const ppd_option_t* PageSize = ppdFindOption(Ppd, "PageSize");
        if (PageSize == nullptr)
            return std::nullopt;
        Name = PageSize->defchoice;
    }
    const ppd_size_t* Size = PpdSize(Ppd, Name);
    if (Size == nullptr)
        return std::nullopt;
    // Asked for as lp asks, by the name that chose it; the PPD file's
    // default by its own name (a custom size keeps its dimensions in it).
    TPaper Paper = Named;
    if (Paper.Media.isEmpty()) {
        Paper.Option = "PageSize";
        Paper.Media = Name;
    }
    // The PPD file gives the printable area from the bottom-left corner.
    Paper.Layout = LayoutOf(
        Size->width, Size->length,
        QMarginsF(Size->left, Size->length - Size->top, Size->width - Size->right, Size->bottom));
    return Paper;
}

// A media name as the scheduler knows it, with the printable area it
// states (from the PPD file where the queue has one).
std::optional<TPaper> FromDestMedia(TCupsConnection& Connection, const cups_dest_t& Dest,
                                    const TPaper& Named) {
    http_t* Http = Connection.Http();
    if (Http == nullptr)
        return std::nullopt;
    auto* Writable = const_cast<cups_dest_t*>(&Dest);
    const std::unique_ptr<cups_dinfo_t, decltype(&cupsFreeDestInfo)> Info(
        cupsCopyDestInfo(Http, Writable), &cupsFreeDestInfo);
    cups_size_t Size{};
    if (!Info ||
        !cupsGetDestMediaByName(Http, Writable, Info.get(), FirstName(Named.Media).constData(),
                                CUPS_MEDIA_FLAGS_DEFAULT, &Size))
        return std::nullopt;
    TPaper Paper = Named;
    Paper.Layout = LayoutOf(
        Points(Size.width), Points(Size.length),
        QMarginsF(Points(Size.left), Points(Size.top), Points(Size.right), Points(Size.bottom)));
    return Paper;
}

// A standard or self-describing media name alone: its size, no margins.
std::optional<TPaper> FromMediaName(const TPaper& Named) {
    const pwg_media_t* Media = MediaNamed(FirstName(Named.Media));
    if (Media == nullptr)
        return std::nullopt;
    TPaper Paper = Named;
    Paper.Layout = LayoutOf(Points(Media->width), Points(Media->length), QMarginsF());
    return Paper;
}

} // namespace

TPaper PaperNamedBy(const cups_dest_t& Dest) {
    TPaper Paper;
    if (const char* PageSize = cupsGetOption("PageSize", Dest.num_options, Dest.options);
        PageSize != nullptr && *PageSize != '\0') {
        Paper.Option = "PageSize";
        Paper.Media = PageSize;
    } else if (const char* Media = cupsGetOption("media", Dest.num_options, Dest.options);
               Media != nullptr && qstrcmp(Media, "unknown") != 0) {
        Paper.Media = Media;
    }
    return Paper;
}

std::optional<TPaper> QueuePaper(TCupsConnection& Connection, const cups_dest_t& Dest) {
    const TPaper Named = PaperNamedBy(Dest);
    bool Answered = false;
    const TPpd Ppd = FetchPpd(Connection, Dest, Answered);
    if (!Answered)
        return std::nullopt;
    // Where the queue has a PPD file, its sizes are the scheduler's own; the
    // scheduler's media list matches a name it derived from one only
    // roughly.
    if (Ppd)
        if (std::optional<TPaper> Paper = FromPpd(Ppd.get(), Named))
            return Paper;
    if (!Ppd && Named.Option == "media" && !Named.Media.isEmpty())
        if (std::optional<TPaper> Paper = FromDestMedia(Connection, Dest, Named))
            return Paper;
    if (!Named.Media.isEmpty())
        if (std::optional<TPaper> Paper = FromMediaName(Named))
            return Paper;
    TMediaDefault Default;
    if (!QueueMediaDefault(Connection, Dest, Default))
        return std::nullopt;
    return PaperFor(Default);
}
