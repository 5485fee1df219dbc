// Message texts by number with their markers replaced, and the dashed form of blank identifiers:
// the part of modMain that the model and the link use as much as the programs.
#pragma once

#include "platform/StringTable.h"

#include <QString>
#include <QVariantList>

namespace modMain {

// The text of a string-table number with its markers replaced by the arguments: from the tables the
// program registered, else from the shared code's own texts (see SharedStringTable.h).
QString GetMessage(int number, const QVariantList& args = {});

// Makes the shared code's own texts readable beside the program's tables. GetMessage does it on first use;
// a program does it when it registers its tables, so that the texts are there from the start.
void UseSharedStringTables();

// The marker step of GetMessage (see platform/StringTable.h).
using platform::ExpandMarkers;

// The text without leading and trailing blanks; other white space belongs to the text.
QString TrimBlanks(const QString& text);

// True for backspace, blank, "*", "-", digits and ASCII letters: the keys of an identifier field.
bool IsInputKey(int keyCode);

// Identifier kinds of BlankToDashes.
enum IdKind : qint32
{
    kUserId = 0,
    kStationId = 1,
    kSerialNo = 2,
    kSensorSerialNo = 3
};

// The identifier without surrounding blanks; a blank one becomes 16 dashes (user and station ID),
// 20 dashes (serial numbers) or "*" (any other kind).
QString BlankToDashes(const QString& text, qint32 kind);

} // namespace modMain
