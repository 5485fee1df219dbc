// Message boxes behind one small interface, so that tests can answer them without a screen.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace platform {

enum class MsgIcon { None, Information, Warning, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgResult { Ok, Cancel, Yes, No, Retry };

struct MsgRequest
{
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
};

class MessageBoxes
{
public:
    using Handler = std::function<MsgResult(const MsgRequest&)>;

    // Shows a modal box (or hands it to the installed handler) and returns the button pressed.
    // The first button is the default; Escape gives Cancel, No or, on an OK-only box, OK.
    static MsgResult Show(const QString& text, const QString& title, MsgIcon icon = MsgIcon::None,
                          MsgButtons buttons = MsgButtons::Ok, QWidget* parent = nullptr);

    // Replaces the real boxes by a handler (an empty handler brings them back); returns the previous one.
    static Handler SetHandler(Handler handler);
};

// Installs a handler for the lifetime of the object and restores the previous one afterwards.
class ScopedMessageBoxHandler
{
public:
    explicit ScopedMessageBoxHandler(MessageBoxes::Handler handler);
    ~ScopedMessageBoxHandler();
    ScopedMessageBoxHandler(const ScopedMessageBoxHandler&) = delete;
    ScopedMessageBoxHandler& operator=(const ScopedMessageBoxHandler&) = delete;

private:
    MessageBoxes::Handler m_previous;
};

} // namespace platform
