#include "printing/CupsJob.h"

#include "printing/CupsConnection.h"
#include "printing/CupsDestinations.h"
#include "printing/PrinterErrors.h"
#include "printing/PrinterPaper.h"
#include "printing/QueuePaper.h"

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

// The destination's options that choose the paper, or scale, turn or
// place the page on it: the job's own paper and scale stand instead.
bool PaperOption(const char* Name) {
    static const char* const Names[] = {
        "media",       "media-col",       "PageSize", "PageRegion", "fitplot",
        "fit-to-page", "print-scaling",   "scaling",  "landscape",  "orientation-requested",
        "number-up",   "natural-scaling", "position", "page-left",  "page-top",
        "ppi"};
    for (const char* Paper : Names)
        if (qstrcmp(Name, Paper) == 0)
            return true;
    return false;
}

// The paper, at its true size, unscaled; then the destination's options
// (lpoptions, an instance's own) but those of paper and scale, as lp sends
// them.
void AddOptions(const cups_dest_t& Dest, const TPaper& Paper, TOptions& Options) {
    if (!Paper.Media.isEmpty())
        Options.Add(Paper.Option.constData(), Paper.Media.constData());
    Options.Add("print-scaling", "none");
    Options.Add("fit-to-page", "false");
    for (int I = 0; I < Dest.num_options; ++I)
        if (!PaperOption(Dest.options[I].name) &&
            cupsGetOption(Dest.options[I].name, Options.Count(), Options.List()) == nullptr)
            Options.Add(Dest.options[I].name, Dest.options[I].value);
}

void Refused(const char* Step, const TCupsConnection& Connection) {
    if (Connection.TimedOut())
        qWarning("Travail d'impression abandonné (%s) : l'ordonnanceur ne répond pas", Step);
    else
        qWarning("Travail d'impression refusé (%s) : %s, %s", Step, ippErrorString(cupsLastError()),
                 cupsLastErrorString());
}

// A job that has no document yet, or only part of one, must not stay on
// the queue; a scheduler that does not answer keeps it until it drops an
// incomplete job itself.
void Cancel(const char* Queue, int Job) {
    TCupsConnection Connection(TCupsConnection::TClock::now() + CupsCancelTime());
    if (http_t* Http = Connection.Http())
        cupsCancelJob2(Http, Queue, Job, 0);
}

int CreateJob(TCupsConnection& Connection, const char* Uri, const char* Resource,
              const TOptions& Options) {
    http_t* Http = Connection.Http();
    if (Http == nullptr)
        return 0;
    ipp_t* Request = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(Request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, Uri);
    ippAddString(Request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddString(Request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, "");
    cupsEncodeOptions2(Request, Options.Count(), Options.List(), IPP_TAG_OPERATION);
    cupsEncodeOptions2(Request, Options.Count(), Options.List(), IPP_TAG_JOB);
    cupsEncodeOptions2(Request, Options.Count(), Options.List(), IPP_TAG_SUBSCRIPTION);
    ipp_t* Response = cupsDoRequest(Http, Request, Resource);
    int Job = 0;
    if (Response != nullptr && ippGetStatusCode(Response) <= IPP_STATUS_OK_CONFLICTING)
        Job = ippGetInteger(ippFindAttribute(Response, "job-id", IPP_TAG_INTEGER), 0);
    ippDelete(Response);
    return Job;
}

bool SendDocument(TCupsConnection& Connection, const char* Queue, int Job, const QByteArray& Pdf) {
    http_t* Http = Connection.Http();
    if (Http == nullptr ||
        cupsStartDocument(Http, Queue, Job, nullptr, CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE)
        return false;
    const bool Written =
        cupsWriteRequestData(Http, Pdf.constData(), size_t(Pdf.size())) == HTTP_STATUS_CONTINUE;
    // The request ends either way; only its answer says whether the
    // scheduler has the whole document.
    const ipp_status_t Finished = cupsFinishDocument(Http, Queue);
    return Written && Finished <= IPP_STATUS_OK_CONFLICTING && !Connection.TimedOut();
}

} // namespace

void PrintOnQueue(const QString& Printer,
                  const std::function<QByteArray(const QPageLayout&)>& Draw) {
    TCupsConnection Connection(CupsRequestDeadline());
    const TCupsDestinations Destinations(Connection);
    const cups_dest_t* Dest = Destinations.Find(Printer);
    const std::optional<TPaper> Paper =
        Dest != nullptr ? QueuePaper(Connection, *Dest) : std::nullopt;
    if (!Paper) {
        Refused("destination", Connection);
        RaiseNotPrinting();
    }
    const QByteArray Pdf = Draw(Paper->Layout);

    TOptions Options;
    AddOptions(*Dest, *Paper, Options);
    const int Job =
        CreateJob(Connection, PrinterUri(*Dest), PrinterResource(*Dest).constData(), Options);
    if (Job == 0) {
        Refused("création", Connection);
        RaiseNotPrinting();
    }
    if (!SendDocument(Connection, Dest->name, Job, Pdf)) {
        Refused("envoi", Connection);
        Cancel(Dest->name, Job);
        RaiseNotPrinting();
    }
}
