// The passwords a program has before its settings file gives one: build settings, kept in this one place
// for both programs. Like every password they are never logged or shown.
#pragma once

#include <QString>

namespace modMain {

// The configuration program's access code when its settings file holds none.
QString DefaultAccessCode();

// The user password an empty one becomes, by the language code of the string table (text 101): one for
// "EN" (and an unreadable, empty code), another for every other language.
QString DefaultUserPassword(const QString& language);

} // namespace modMain
