/*
 * Turns what a CUPS queue reports about its default paper into a Qt page layout and the media name
 * a job should ask for. QueueMediaDefault sends a Get-Printer-Attributes request on the program's
 * connection and fills a TMediaDefault, in hundredths of a millimetre. PaperFor then builds a
 * TPaper from it. It prefers the reported size and margins, then the keyword alone, then A4.
 * Points converts units throughout, and MediaNamed resolves a keyword to a standard paper.
 */
#include "printing/PrinterPaper.h"

#include "printing/CupsConnection.h"
#include "printing/CupsDestinations.h"

#include <QtMath>
#include <cups/cups.h>

// One inch is 2540 hundredths of a millimetre and 72 points: A4's width of 21000 gives about
// 595.28 points.
qreal Points(int Hundredths) {
    return Hundredths * 72.0 / 2540.0;
}

// The lookups run in order PWG, legacy, then PPD, and the first that knows the name wins.
const pwg_media_t* MediaNamed(const QByteArray& Name) {
    if (Name.isEmpty())
        return nullptr;
    if (const pwg_media_t* Media = pwgMediaForPWG(Name.constData()))
        return Media;
    if (const pwg_media_t* Media = pwgMediaForLegacy(Name.constData()))
        return Media;
    return pwgMediaForPPD(Name.constData());
}

namespace {

// A size in whole points, as PPD files give them: A4 is then Qt's own A4.
QPageSize PageSizeOf(const QSize& Hundredths) {
    // Rounding to whole points turns 21000x29700 into 595x842, exactly Qt's A4, so the exact match
    // still finds the standard size.
    return QPageSize(QSize(qRound(Points(Hundredths.width())), qRound(Points(Hundredths.height()))),
                     QString(), QPageSize::ExactMatch);
}

// Sizes that differ by less than a millimetre each way are the same paper
// (PPD files round to whole points).
bool SameSize(const pwg_media_t* Media, const QSize& Size) {
    // The tolerance of 100 hundredths is one millimetre. A null media never matches, so an unknown
    // keyword counts as a different size.
    return Media != nullptr && qAbs(Media->width - Size.width()) < 100 &&
           qAbs(Media->length - Size.height()) < 100;
}

// The keyword is kept only if it names a paper matching the reported size. Otherwise the size's
// standard name is used, but libcups's generated "custom_" names are refused, so an unnamed size
// yields an empty name.
QByteArray MediaName(const QString& Keyword, const QSize& Size) {
    if (SameSize(MediaNamed(Keyword.toUtf8()), Size))
        return Keyword.toUtf8();
    const pwg_media_t* Standard = pwgMediaForSize(Size.width(), Size.height());
    if (Standard != nullptr && qstrncmp(Standard->pwg, "custom_", 7) != 0)
        return QByteArray(Standard->pwg);
    return QByteArray();
}

// An attribute that is missing or has another type reads as 0.
int IntegerIn(ipp_t* Collection, const char* Name) {
    return ippGetInteger(ippFindAttribute(Collection, Name, IPP_TAG_INTEGER), 0);
}

} // namespace

TPaper PaperFor(const TMediaDefault& Default) {
    // Both dimensions must be positive. A missing media-size leaves the reset QSize invalid, and a
    // missing dimension reads as 0, so either case falls through to the keyword.
    if (Default.Size.width() > 0 && Default.Size.height() > 0) {
        const QMargins& M = Default.Margins;
        const QMarginsF Margins(Points(M.left()), Points(M.top()), Points(M.right()),
                                Points(M.bottom()));
        return {QPageLayout(PageSizeOf(Default.Size), QPageLayout::Portrait, Margins,
                            QPageLayout::Point),
                MediaName(Default.Keyword, Default.Size)};
    }
    // Sizes from the PWG table are also in hundredths, so they go through the same rounding.
    if (const pwg_media_t* Named = MediaNamed(Default.Keyword.toUtf8()))
        return {QPageLayout(PageSizeOf(QSize(Named->width, Named->length)), QPageLayout::Portrait,
                            QMarginsF(), QPageLayout::Point),
                Default.Keyword.toUtf8()};
    // An empty media name leaves the choice of paper to the queue.
    return {QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                        QPageLayout::Point),
            QByteArray()};
}

// Default is left untouched on every failure path, and is written only once a successful answer is
// in hand.
bool QueueMediaDefault(TCupsConnection& Connection, const cups_dest_t& Dest,
                       TMediaDefault& Default) {
    http_t* Http = Connection.Http();
    const char* Uri = PrinterUri(Dest);
    const QByteArray Resource = PrinterResource(Dest);
    if (Http == nullptr || Resource.isEmpty())
        return false;

    ipp_t* Request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(Request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, Uri);
    ippAddString(Request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    // Asking for just these two attributes keeps the response small.
    static const char* const Wanted[] = {"media-col-default", "media-default"};
    ippAddStrings(Request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                  Wanted);
    // cupsDoRequest frees Request itself, so only Response is deleted here.
    ipp_t* Response = cupsDoRequest(Http, Request, Resource.constData());
    // Statuses up to successful-ok-conflicting count as success; anything above is an error.
    if (Response == nullptr || ippGetStatusCode(Response) > IPP_STATUS_OK_CONFLICTING) {
        ippDelete(Response);
        return false;
    }
    // Resetting first means attributes absent from this answer cannot keep values from a previous
    // one.
    Default = {};
    if (ipp_t* Col = ippGetCollection(
            ippFindAttribute(Response, "media-col-default", IPP_TAG_BEGIN_COLLECTION), 0)) {
        if (ipp_t* Size =
                ippGetCollection(ippFindAttribute(Col, "media-size", IPP_TAG_BEGIN_COLLECTION), 0))
            Default.Size = QSize(IntegerIn(Size, "x-dimension"), IntegerIn(Size, "y-dimension"));
        // Margins are read whenever the collection is present, even without a media-size.
        Default.Margins =
            QMargins(IntegerIn(Col, "media-left-margin"), IntegerIn(Col, "media-top-margin"),
                     IntegerIn(Col, "media-right-margin"), IntegerIn(Col, "media-bottom-margin"));
    }
    // IPP_TAG_ZERO accepts any value tag, so the default is read whether it comes as a keyword or
    // as a name.
    if (const char* Keyword =
            ippGetString(ippFindAttribute(Response, "media-default", IPP_TAG_ZERO), 0, nullptr))
        Default.Keyword = QString::fromUtf8(Keyword);
    ippDelete(Response);
    return true;
}
