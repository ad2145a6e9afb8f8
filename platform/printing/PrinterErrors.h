#pragma once

// The printer errors the user sees, raised as EPrinter.
[[noreturn]] void RaiseNoDefaultPrinter();
// The page cannot be drawn for the printer.
[[noreturn]] void RaiseInvalidPrinter();
// The scheduler does not take the job, or does not answer in time.
[[noreturn]] void RaiseNotPrinting();
