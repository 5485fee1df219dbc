// The built-in passwords, from the build settings.
#include "common/BuiltInPasswords.h"

namespace modMain {

QString DefaultAccessCode()
{
    return QString::fromUtf8(NIVORA_ACCESS_CODE);
}

QString DefaultUserPassword(const QString& language)
{
    const bool english = language.isEmpty() || language == QLatin1String("EN");
    return QString::fromUtf8(english ? NIVORA_USER_PASSWORD_EN : NIVORA_USER_PASSWORD_OTHER);
}

} // namespace modMain
