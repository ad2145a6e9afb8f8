#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QString>
#include <functional>

// One print on the CUPS queue Printer ("queue" or "queue/instance"): Draw
// gets the paper lp would print on for this user (QueuePaper) and gives the
// PDF to send, which goes as one job with no name, asking for that paper and
// for no scaling, with the destination's other options. Every request ends
// within CupsTimeBound(). Raises "L'imprimante n'imprime pas actuellement"
// when the scheduler does not take the whole job (queue refusing jobs or
// gone, scheduler not reachable or not answering in time); a job left
// incomplete is cancelled.
void PrintOnQueue(const QString& Printer,
                  const std::function<QByteArray(const QPageLayout&)>& Draw);
