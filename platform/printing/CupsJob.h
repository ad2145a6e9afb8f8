#pragma once

#include <QByteArray>
#include <QPageLayout>
#include <QString>
#include <functional>

// One print on the CUPS queue Printer ("queue" or "queue/instance"): Draw
// gets the queue's default paper and gives the PDF to send, which goes as
// one job with no name, with the destination's own options and asking for
// that paper. Every request ends within CupsTimeBound(). Raises
// "L'imprimante n'imprime pas actuellement" when the scheduler does not take
// the whole job (queue refusing jobs or gone, scheduler not reachable or not
// answering in time); a job left incomplete is cancelled.
void PrintOnQueue(const QString& Printer,
                  const std::function<QByteArray(const QPageLayout&)>& Draw);
