// Qt's own texts (standard buttons, file dialogs) in the language the string tables follow.
#pragma once

namespace platform {

// Installs Qt's translations of its own texts for the current language on the running application; the
// translator lives as long as the application. Returns false when no translation is installed (English,
// which needs none, or a missing translation file: Qt's texts then stay English).
bool InstallQtTranslations();

} // namespace platform
