#pragma once

// Shuts the helper in before it decodes a file from outside, so that a file
// crafted to take over a decoder gains nothing: afterwards the process can
// read only the libraries, plugins and fonts the decoders load (under /usr,
// /etc/fonts, the font caches and the loader's cache), can write, create,
// remove or rename nothing, has no network and no capabilities, and cannot
// start a process or reach another one. Threads can still be started.
//
// Call it once, from the process's only thread: the file rules bind the
// calling thread and the threads it starts afterwards.

enum class TShutIn {
    Full,       // every limit, files included
    LimitsOnly, // the kernel has no Landlock: every limit, but any file may be read
    Failed      // a limit could not be set: decode nothing
};

TShutIn ShutInForDecoding();
