#pragma once

#include <QString>

// libwmf and libemf2svg are opened on the first metafile that needs them
// rather than at start-up, which most runs would pay for nothing.

// The address of Symbol in the shared library FileName (its SONAME, such as
// "libwmf-0.2.so.7") or in the libraries it loads; the library is opened on
// first use and kept. Raises EInvalidGraphic, naming the pictures of Kind
// ("WMF", "EMF") that cannot be read, when either is missing.
void* MetafileFunction(const char* FileName, const char* Symbol, const QString& Kind);

// The same, typed as the function declared in the library's header.
template <typename TPointer>
TPointer MetafileFunctionAs(const char* FileName, const char* Symbol, const QString& Kind) {
    return reinterpret_cast<TPointer>(MetafileFunction(FileName, Symbol, Kind));
}
