#pragma once

#include "printing/PrinterPaper.h"

#include <QByteArray>
#include <optional>

class TCupsConnection;
typedef struct cups_dest_s cups_dest_t;

// The paper option a destination's own options give, as lp sends them: the
// user's PageSize, else media (the user's, or the administrator's default;
// "unknown" names none). Empty Media: none.
TPaper PaperNamedBy(const cups_dest_t& Dest);

// The paper lp would print on for this user on Dest, with its printable
// area: the one its options name (PaperNamedBy), else the queue's default
// (the PPD file's, standard or custom, where the queue has one). None when
// the scheduler does not answer.
std::optional<TPaper> QueuePaper(TCupsConnection& Connection, const cups_dest_t& Dest);
