#include "printing/QueuePaper.h"

#include "printing/CupsConnection.h"

#include <cups/cups.h>
#include <cups/ppd.h>
#include <memory>
#include <unistd.h>

// The PPD file is the one place a queue's custom default paper shows:
// libcups still reads it, though it names its PPD calls deprecated.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

struct TPpdClose {
    void operator()(ppd_file_t* Ppd) const { ppdClose(Ppd); }
};
using TPpd = std::unique_ptr<ppd_file_t, TPpdClose>;

// The queue's PPD file; null when it has none. Answered is false when the
// scheduler did not answer.
TPpd FetchPpd(TCupsConnection& Connection, const cups_dest_t& Dest, bool& Answered) {
    Answered = false;
    http_t* Http = Connection.Http();
    if (Http == nullptr)
        return nullptr;
    time_t Modified = 0;
    char File[1024] = "";
    const http_status_t Status = cupsGetPPD3(Http, Dest.name, &Modified, File, sizeof File);
    Answered =
        !Connection.TimedOut() && (Status == HTTP_STATUS_OK || Status == HTTP_STATUS_NOT_FOUND ||
                                   Status == HTTP_STATUS_NOT_MODIFIED);
    if (Status != HTTP_STATUS_OK)
        return nullptr;
    TPpd Ppd(ppdOpenFile(File));
    unlink(File);
    return Ppd;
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
// ("Custom.210x150mm"), or a standard name of one of its sizes.
const ppd_size_t* PpdSize(ppd_file_t* Ppd, const QByteArray& Name) {
    if (const ppd_size_t* Size = ppdPageSize(Ppd, Name.constData()))
        return Size;
    const pwg_media_t* Media = pwgMediaForPWG(Name.constData());
    if (Media == nullptr)
        Media = pwgMediaForLegacy(Name.constData());
    if (Media == nullptr)
        return nullptr;
    if (Media->ppd != nullptr)
        if (const ppd_size_t* Size = ppdPageSize(Ppd, Media->ppd))
            return Size;
    // A name the scheduler made of a size of the PPD file's own
    // ("custom_148.52x209.9mm"): that size, to the point.
    const qreal Width = Media->width * 72.0 / 2540.0, Length = Media->length * 72.0 / 2540.0;
    for (int I = 0; I < Ppd->num_sizes; ++I)
        if (qAbs(Ppd->sizes[I].width - Width) < 1 && qAbs(Ppd->sizes[I].length - Length) < 1)
            return &Ppd->sizes[I];
    return nullptr;
}

// Asked for by its standard name where it has one, as the scheduler names
// the PPD file's sizes; by the PPD file's own name otherwise (a custom size
// keeps its dimensions in its name).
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
    const auto Hundredths = [](float Points) { return qRound(Points * 2540.0 / 72.0); };
    // The PPD file gives the printable area from the bottom-left corner.
    TPaper Paper =
        PaperFor({QSize(Hundredths(Size->width), Hundredths(Size->length)),
                  QMargins(Hundredths(Size->left), Hundredths(Size->length - Size->top),
                           Hundredths(Size->width - Size->right), Hundredths(Size->bottom)),
                  QString()});
    if (Paper.Media.isEmpty()) {
        Paper.Option = "PageSize";
        Paper.Media = qstrcmp(Size->name, "Custom") == 0 ? Name : QByteArray(Size->name);
    }
    return Paper;
}

// A paper named for a queue without a PPD file: its printable area as the
// printer states it, else the size of its name without margins.
std::optional<TPaper> FromName(TCupsConnection& Connection, const cups_dest_t& Dest,
                               const TPaper& Named) {
    const QByteArray Name = FirstName(Named.Media);
    http_t* Http = Connection.Http();
    if (Http != nullptr) {
        const std::unique_ptr<cups_dinfo_t, decltype(&cupsFreeDestInfo)> Info(
            cupsCopyDestInfo(Http, const_cast<cups_dest_t*>(&Dest)), &cupsFreeDestInfo);
        cups_size_t Size{};
        if (Info && cupsGetDestMediaByName(Http, const_cast<cups_dest_t*>(&Dest), Info.get(),
                                           Name.constData(), CUPS_MEDIA_FLAGS_DEFAULT, &Size)) {
            TPaper Paper = Named;
            const auto Points = [](int Hundredths) { return Hundredths * 72.0 / 2540.0; };
            Paper.Layout = LayoutOf(Points(Size.width), Points(Size.length),
                                    QMarginsF(Points(Size.left), Points(Size.top),
                                              Points(Size.right), Points(Size.bottom)));
            return Paper;
        }
    }
    const pwg_media_t* Media = pwgMediaForPWG(Name.constData());
    if (Media == nullptr)
        Media = pwgMediaForLegacy(Name.constData());
    if (Media == nullptr)
        Media = pwgMediaForPPD(Name.constData());
    if (Media == nullptr)
        return std::nullopt;
    TPaper Paper = Named;
    Paper.Layout =
        LayoutOf(Media->width * 72.0 / 2540.0, Media->length * 72.0 / 2540.0, QMarginsF());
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
    if (Ppd)
        if (std::optional<TPaper> Paper = FromPpd(Ppd.get(), Named))
            return Paper;
    if (!Named.Media.isEmpty())
        if (std::optional<TPaper> Paper = FromName(Connection, Dest, Named))
            return Paper;
    TMediaDefault Default;
    if (!QueueMediaDefault(Connection, Dest, Default))
        return std::nullopt;
    return PaperFor(Default);
}
