// The write commands' boxes.
#include "common/forms/UpdateBoxes.h"

#include "platform/widgets/MessageBoxes.h"

namespace UpdateBoxes {

// Each function wraps the platform's message box with a fixed icon and button set, modal text and
// title coming from the caller.
void Refuse(const QString& text, const QString& title, QWidget* parent)
{
    platform::MessageBoxes::Show(text, title, platform::MsgIcon::Critical, platform::MsgButtons::Ok, parent);
}

bool Ask(const QString& text, const QString& title, QWidget* parent)
{
    // Any result other than Yes counts as a No, so a caller goes on only after explicit consent.
    return platform::MessageBoxes::Show(text, title, platform::MsgIcon::Question, platform::MsgButtons::YesNo,
                                        parent) == platform::MsgResult::Yes;
}

void Inform(const QString& text, const QString& title, QWidget* parent)
{
    platform::MessageBoxes::Show(text, title, platform::MsgIcon::Information, platform::MsgButtons::Ok, parent);
}

} // namespace UpdateBoxes
