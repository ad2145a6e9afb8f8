#include "printing/CupsJob.h"

#include <QtGlobal>
#include <cups/cups.h>

namespace {

class TOptions {
public:
    TOptions() = default;
    TOptions(const TOptions&) = delete;
    TOptions& operator=(const TOptions&) = delete;
    ~TOptions() { cupsFreeOptions(FCount, FList); }

    void Add(const char* Name, const char* Value) {
        FCount = cupsAddOption(Name, Value, FCount, &FList);
    }
    int Count() const { return FCount; }
    cups_option_t* List() const { return FList; }

private:
    int FCount = 0;
    cups_option_t* FList = nullptr;
};

// The destination's options (lpoptions, an instance's own), as lp sends
// them; Media comes first and wins.
bool DestinationOptions(const char* Queue, const char* Instance, TOptions& Options) {
    cups_dest_t* Dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, Queue, Instance);
    if (Dest == nullptr)
        return false;
    for (int I = 0; I < Dest->num_options; ++I)
        if (cupsGetOption(Dest->options[I].name, Options.Count(), Options.List()) == nullptr)
            Options.Add(Dest->options[I].name, Dest->options[I].value);
    cupsFreeDests(1, Dest);
    return true;
}

bool Refused(const char* Step) {
    qWarning("Travail d'impression refusé (%s) : %s, %s", Step, ippErrorString(cupsLastError()),
             cupsLastErrorString());
    return false;
}

} // namespace

bool SubmitPdfJob(const QString& Printer, const QByteArray& Pdf, const QString& Media) {
    const QByteArray Queue = Printer.section(QLatin1Char('/'), 0, 0).toUtf8();
    const QByteArray Instance = Printer.section(QLatin1Char('/'), 1).toUtf8();
    TOptions Options;
    if (!Media.isEmpty())
        Options.Add("media", Media.toUtf8().constData());
    if (!DestinationOptions(Queue.constData(), Instance.isEmpty() ? nullptr : Instance.constData(),
                            Options))
        return Refused("destination");

    const int Job =
        cupsCreateJob(CUPS_HTTP_DEFAULT, Queue.constData(), "", Options.Count(), Options.List());
    if (Job == 0)
        return Refused("création");
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, Queue.constData(), Job, nullptr, CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE) {
        Refused("document");
        cupsCancelJob2(CUPS_HTTP_DEFAULT, Queue.constData(), Job, 0);
        return false;
    }
    const bool Written = cupsWriteRequestData(CUPS_HTTP_DEFAULT, Pdf.constData(),
                                              size_t(Pdf.size())) == HTTP_STATUS_CONTINUE;
    // The request ends either way; only its answer says whether the
    // scheduler has the whole document.
    const ipp_status_t Finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, Queue.constData());
    if (Written && Finished <= IPP_STATUS_OK_CONFLICTING)
        return true;
    Refused("envoi");
    cupsCancelJob2(CUPS_HTTP_DEFAULT, Queue.constData(), Job, 0);
    return false;
}
