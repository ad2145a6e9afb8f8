#pragma once

#include <QByteArray>
#include <QString>

// Sends Pdf to the CUPS queue Printer ("queue" or "queue/instance") as one
// job with no name, with the destination's own options and the paper size
// Media. False when the scheduler does not take the whole job (queue
// refusing jobs or gone, scheduler not reachable); a job left incomplete is
// cancelled.
bool SubmitPdfJob(const QString& Printer, const QByteArray& Pdf, const QString& Media);
