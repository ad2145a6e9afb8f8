/*
 * Settings helpers over TIniFile, where each call opens the file named by FileName or the default
 * settings file. Integers and booleans are stored as strings through the string routines. Window
 * geometry is stored as "Left:Top:Width:Height" in a section named after the program, keyed by the
 * form's name. Menu item check states go in a fixed section, keyed by item name.
 */
#include "qm32_ini.h"

#include "core/ProgramPath.h"
#include "forms/Form.h"
#include "forms/MenuItem.h"
#include "ini/IniFile.h"
#include "ini/IntegerText.h"
#include "input/Screen.h"

namespace {

const QString CheckStatesSection = QStringLiteral("CASES_A_COCHER");

// The default may itself be empty when the program's path is unknown.
QString FileOrDefault(const QString& FileName) {
    return FileName.isEmpty() ? GetDefaultIniFileName() : FileName;
}

// For example "10:20:640:480".
QString GeometryText(const TForm* Form) {
    return QStringLiteral("%1:%2:%3:%4")
        .arg(Form->Left())
        .arg(Form->Top())
        .arg(Form->Width())
        .arg(Form->Height());
}

// A missing part reads as an empty one and is no integer either.
int32_t GeometryPart(const TarrayOfString& Parts, size_t Index) {
    // A missing part gives empty text, which StrToInt rejects as it does any other non-integer.
    return StrToInt(Index < Parts.size() ? Parts[Index] : QString());
}

// Only A to Z are lowered, so the match does not depend on locale or Unicode case rules.
QString AsciiLowerCase(QString Text) {
    for (QChar& C : Text)
        if (C >= u'A' && C <= u'Z')
            C = QChar(C.unicode() + (u'a' - u'A'));
    return Text;
}

TMenuItem* CheckStateItem(TComponent* Component) {
    // The marker may stand anywhere in the name: "MyChk_Opt" matches.
    if (!InheritsFrom<TMenuItem>(Component) ||
        !AsciiLowerCase(Component->Name()).contains(QLatin1String("chk_")))
        return nullptr;
    return static_cast<TMenuItem*>(Component);
}

} // namespace

QString GetProgramFolder() {
    return ProgramFolder();
}

QString GetProgramName() {
    const QString Path = ProgramPath();
    // With no "/", the search result -1 plus 1 keeps the whole path. "tool.bin.exe" gives
    // "tool.bin", since only the last extension is dropped.
    const QString Name = Path.mid(Path.lastIndexOf(u'/') + 1);
    const qsizetype Dot = Name.lastIndexOf(u'.');
    return Dot >= 0 ? Name.left(Dot) : Name;
}

QString GetDefaultIniFileName() {
    const QString Path = ProgramPath();
    // Without a known program path there is no settings file; ".INI" alone
    // would name a file in whatever the current folder is.
    if (Path.isEmpty())
        return QString();
    const qsizetype Dot = Path.lastIndexOf(u'.');
    // A dot counts only after the last "/": "/opt/a.b/prog" gives "/opt/a.b/prog.INI".
    const bool HasExtension = Dot > Path.lastIndexOf(u'/');
    return (HasExtension ? Path.left(Dot) : Path) + QStringLiteral(".INI");
}

void WriteIniString(const QString& Section, const QString& Ident, const QString& Value,
                    const QString& FileName) {
    TIniFile(FileOrDefault(FileName)).WriteString(Section, Ident, Value);
}

QString ReadIniString(const QString& Section, const QString& Ident, const QString& Default,
                      const QString& FileName) {
    return TIniFile(FileOrDefault(FileName)).ReadString(Section, Ident, Default);
}

void WriteIniInteger(const QString& Section, const QString& Ident, int32_t Value,
                     const QString& FileName) {
    WriteIniString(Section, Ident, QString::number(Value), FileName);
}

int32_t ReadIniInteger(const QString& Section, const QString& Ident, int32_t Default,
                       const QString& FileName) {
    // Reading with an empty default makes a missing key fail to parse, so a missing key and
    // non-integer text both give Default.
    return IntegerFromText(ReadIniString(Section, Ident, QString(), FileName)).value_or(Default);
}

void WriteIniBool(const QString& Section, const QString& Ident, bool Value,
                  const QString& FileName) {
    WriteIniString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"), FileName);
}

bool ReadIniBool(const QString& Section, const QString& Ident, bool Default,
                 const QString& FileName) {
    // Stored as "1" or "0"; any non-zero integer reads as true.
    return ReadIniInteger(Section, Ident, Default ? 1 : 0, FileName) != 0;
}

TIniBatch OpenIniBatch(const QString& FileName) {
    return TIniBatch(FileOrDefault(FileName));
}

void SaveWindowGeometry(TForm* Form, const QString& FileName) {
    WriteIniString(GetProgramName(), Form->Name(), GeometryText(Form), FileOrDefault(FileName));
}

void LoadWindowGeometry(TForm* Form, const QString& FileName) {
    // The current geometry is the default, so a form with no stored entry keeps its present place
    // and size.
    const QString Stored =
        ReadIniString(GetProgramName(), Form->Name(), GeometryText(Form), FileOrDefault(FileName));
    TarrayOfString Parts;
    SplitString(Stored, QStringLiteral(":"), Parts);

    // The current width, not the stored one, moves a window that lies past
    // the right edge back onto the work area.
    Form->SetLeft(GeometryPart(Parts, 0));
    // Example: work area 1920 wide, left 2000, width 800 gives left 1120. Only the top is clamped,
    // at 0.
    if (Form->Left() > ScreenWorkAreaWidth())
        Form->SetLeft(ScreenWorkAreaWidth() - Form->Width());

    Form->SetTop(GeometryPart(Parts, 1));
    if (Form->Top() < 0)
        Form->SetTop(0);

    Form->SetWidth(GeometryPart(Parts, 2));
    // Width and height are capped at the work area's size.
    if (Form->Width() > ScreenWorkAreaWidth())
        Form->SetWidth(ScreenWorkAreaWidth());

    Form->SetHeight(GeometryPart(Parts, 3));
    if (Form->Height() > ScreenWorkAreaHeight())
        Form->SetHeight(ScreenWorkAreaHeight());
}

// Example: "a::b:" at ":" gives "a", "", "b", with no final empty part. An empty delimiter gives
// the whole text as one part, and empty text gives no parts.
void SplitString(QString Text, QString Delimiter, TarrayOfString& Parts) {
    Parts.clear();
    qsizetype Start = 0;
    if (!Delimiter.isEmpty()) {
        for (qsizetype Found = Text.indexOf(Delimiter); Found >= 0;
             Found = Text.indexOf(Delimiter, Start)) {
            Parts.push_back(Text.mid(Start, Found - Start));
            Start = Found + Delimiter.size();
        }
    }
    if (Start < Text.size())
        Parts.push_back(Text.mid(Start));
}

void SaveCheckStates(TForm* Form, const QString& FileName) {
    // The path is resolved once, not once per item.
    const QString Path = FileOrDefault(FileName);
    const int Count = Form->ComponentCount();
    for (int I = 0; I < Count; ++I)
        if (TMenuItem* Item = CheckStateItem(Form->Components(I)))
            WriteIniBool(CheckStatesSection, Item->Name(), Item->Checked(), Path);
}

void LoadCheckStates(TForm* Form, const QString& FileName) {
    const QString Path = FileOrDefault(FileName);
    const int Count = Form->ComponentCount();
    for (int I = 0; I < Count; ++I)
        if (TMenuItem* Item = CheckStateItem(Form->Components(I)))
            Item->SetChecked(ReadIniBool(CheckStatesSection, Item->Name(), Item->Checked(), Path));
}
