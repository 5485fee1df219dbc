// Real message boxes on QMessageBox, or the installed handler.
#include "platform/widgets/MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <utility>
#include <vector>

namespace platform {

namespace {

// Turns a message request into the result of one button, through a process-wide handler or a modal
// QMessageBox. Show packs its arguments into a request and offers it to the handler first; with
// none installed, ShowReal builds the box and waits for it. ScopedMessageBoxHandler swaps the
// handler through SetHandler and keeps the old one, so nested scopes have to end in reverse order.
MessageBoxes::Handler& CurrentMessageBoxHandler()
{
    static MessageBoxes::Handler handler;
    return handler;
}

QMessageBox::Icon ToQt(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

// The order of the pairs carries meaning: ShowReal makes the first the default and the last the
// Escape answer, so YesNoCancel gives Yes on Enter and Cancel on Escape.
std::vector<std::pair<QMessageBox::StandardButton, MsgResult>> ButtonsOf(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OkCancel: return {{QMessageBox::Ok, MsgResult::Ok}, {QMessageBox::Cancel, MsgResult::Cancel}};
    case MsgButtons::YesNo: return {{QMessageBox::Yes, MsgResult::Yes}, {QMessageBox::No, MsgResult::No}};
    case MsgButtons::YesNoCancel:
        return {{QMessageBox::Yes, MsgResult::Yes}, {QMessageBox::No, MsgResult::No},
                {QMessageBox::Cancel, MsgResult::Cancel}};
    case MsgButtons::RetryCancel:
        return {{QMessageBox::Retry, MsgResult::Retry}, {QMessageBox::Cancel, MsgResult::Cancel}};
    case MsgButtons::Ok: break;
    }
    // Ok ends up here too, so the list always has an entry and ShowReal can take front() and
    // back() unchecked.
    return {{QMessageBox::Ok, MsgResult::Ok}};
}

MsgResult ShowReal(const MsgRequest& request, QWidget* parent)
{
    QMessageBox box(ToQt(request.icon), request.title, request.text, QMessageBox::NoButton,
                    parent ? parent : QApplication::activeWindow());
    const auto buttons = ButtonsOf(request.buttons);
    std::vector<std::pair<QAbstractButton*, MsgResult>> added;
    for (const auto& [standard, result] : buttons)
        added.emplace_back(box.addButton(standard), result);
    box.setDefaultButton(static_cast<QPushButton*>(added.front().first));
    // Escape means the "no" answer of the box: its last button (OK on a box with only OK).
    box.setEscapeButton(added.back().first);
    box.exec();
    for (const auto& [button, result] : added) {
        if (box.clickedButton() == button)
            return result;
    }
    // Reached when the box closed without one of the added buttons being clicked; it then counts
    // as Escape.
    return added.back().second;
}

} // namespace

MsgResult MessageBoxes::Show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons,
                             QWidget* parent)
{
    const MsgRequest request{text, title, icon, buttons};
    // Copy: the handler may replace itself while it runs.
    const Handler handler = CurrentMessageBoxHandler();
    // The handler sees the request only; parent matters just to a real box.
    if (handler)
        return handler(request);
    return ShowReal(request, parent);
}

MessageBoxes::Handler MessageBoxes::SetHandler(Handler handler)
{
    return std::exchange(CurrentMessageBoxHandler(), std::move(handler));
}

ScopedMessageBoxHandler::ScopedMessageBoxHandler(MessageBoxes::Handler handler)
    : m_previous(MessageBoxes::SetHandler(std::move(handler)))
{
}

ScopedMessageBoxHandler::~ScopedMessageBoxHandler()
{
    MessageBoxes::SetHandler(std::move(m_previous));
}

} // namespace platform
