#pragma once

#include "ini/IniFile.h"

#include <QString>
#include <cstdint>
#include <vector>

class TForm;

// The settings store: the settings file beside the program and typed values
// in it, the geometry of a window and the check state of option menu items.
// Every routine takes the file to use last; an empty FileName means the
// settings file. Nothing is kept between calls: each value costs one full
// access to the file, except inside a batch.

using TarrayOfString = std::vector<QString>;

// The program's folder, ending with "/".
QString GetProgramFolder();
// The program file's name without folder and extension.
QString GetProgramName();
// The program's path with its extension replaced by ".INI"; empty when the
// program's path is unknown.
QString GetDefaultIniFileName();

// Writes raise EIniFileException "Impossible d'écrire dans <path>" when the
// file cannot be written; reads never fail and give Default instead.
void WriteIniString(const QString& Section, const QString& Ident, const QString& Value,
                    const QString& FileName);
QString ReadIniString(const QString& Section, const QString& Ident, const QString& Default,
                      const QString& FileName);
void WriteIniInteger(const QString& Section, const QString& Ident, int32_t Value,
                     const QString& FileName);
int32_t ReadIniInteger(const QString& Section, const QString& Ident, int32_t Default,
                       const QString& FileName);
void WriteIniBool(const QString& Section, const QString& Ident, bool Value,
                  const QString& FileName);
bool ReadIniBool(const QString& Section, const QString& Ident, bool Default,
                 const QString& FileName);

// Makes every write to FileName (empty: the settings file) while the batch
// lives one replace of the file, at its Commit (see TIniBatch).
TIniBatch OpenIniBatch(const QString& FileName);

// Stores the window's outer Left:Top:Width:Height under the program's name
// and the window's name.
void SaveWindowGeometry(TForm* Form, const QString& FileName);
// Restores it, keeping the window reachable on the primary display's work
// area. A part that is no integer raises EConvertError; the parts before it
// stay applied.
void LoadWindowGeometry(TForm* Form, const QString& FileName);

// Cuts Text at every occurrence of Delimiter; a final delimiter adds no
// empty part. The texts are copies, so Text may be one of Parts.
void SplitString(QString Text, QString Delimiter, TarrayOfString& Parts);

// Persist the Checked state of the window's own menu items whose name holds
// "chk_" (letters A to Z in any case), section "CASES_A_COCHER".
void SaveCheckStates(TForm* Form, const QString& FileName);
void LoadCheckStates(TForm* Form, const QString& FileName);
