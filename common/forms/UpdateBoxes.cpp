// Update's boxes.
#include "common/forms/UpdateBoxes.h"

#include "platform/widgets/MessageBoxes.h"

void UpdateBoxes::Refuse(const QString& text, const QString& title)
{
    platform::MessageBoxes::Show(text, title, platform::MsgIcon::Critical, platform::MsgButtons::Ok, BoxParent());
}

bool UpdateBoxes::Ask(const QString& text, const QString& title)
{
    return platform::MessageBoxes::Show(text, title, platform::MsgIcon::Question, platform::MsgButtons::YesNo,
                                        BoxParent()) == platform::MsgResult::Yes;
}

void UpdateBoxes::Inform(const QString& text, const QString& title)
{
    platform::MessageBoxes::Show(text, title, platform::MsgIcon::Information, platform::MsgButtons::Ok, BoxParent());
}
