#pragma once

#include <QByteArray>
#include <QMargins>
#include <QPageLayout>
#include <QSize>
#include <QString>

class TCupsConnection;
typedef struct cups_dest_s cups_dest_t;
typedef struct pwg_media_s pwg_media_t;

// Hundredths of a millimetre, as CUPS gives sizes, in points.
qreal Points(int Hundredths);

// The standard paper a media name stands for (its PWG, legacy or PPD name);
// null for none.
const pwg_media_t* MediaNamed(const QByteArray& Name);

// What a printer says of its default paper: its size and unprintable
// borders in hundredths of a millimetre (media-col-default) and its name
// (media-default). Each may be missing.
struct TMediaDefault {
    QSize Size;
    QMargins Margins;
    QString Keyword;
};

// A page as the printer takes it, and the job option that asks for it:
// Option ("media" or "PageSize") set to Media (empty: none, the queue then
// uses its own default paper).
struct TPaper {
    QPageLayout Layout;
    QByteArray Media;
    QByteArray Option = "media";
};

// The paper of Default: its size, its printable area as margins; named by
// its keyword when that names the same size, else by the standard name of
// the size. A size given by a keyword alone has no margins; with neither,
// A4 without margins and no media name, the queue deciding.
TPaper PaperFor(const TMediaDefault& Default);

// Asks the scheduler for the default paper of Dest; false when it does not
// answer.
bool QueueMediaDefault(TCupsConnection& Connection, const cups_dest_t& Dest,
                       TMediaDefault& Default);
