#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Metafiles are drawn by the helper program vorlex-metafile, which lies in
// the program's own folder: libwmf and libemf2svg parse outside files in it,
// under limits of 512 MB of address space and 5 s of processor time, within
// 10 s and 128 MB of output.

// The helper's output for Data, given on its standard input, with Arguments
// (see platform/metafile_helper/main.cpp). Raises EInvalidGraphic: naming
// the pictures of Kind ("WMF", "EMF") when the helper is missing; the
// damaged-picture message when it crashes, exceeds a limit or finds the
// content damaged; the too-large message when the picture it would draw
// exceeds the picture limits.
QByteArray RunMetafileHelper(const QString& FileName, const QString& Kind,
                             const QStringList& Arguments, const QByteArray& Data);

// Uses the helper at Path instead of the one beside the program; an empty
// text restores that one.
void SetMetafileHelperForTests(const QString& Path);
