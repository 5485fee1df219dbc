// The font and colour dialogs behind one small interface, so that tests can answer them without a screen
// (the open and save dialogs are FileDialogs).
#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QWidget;

namespace platform {

// A font as the dialogs hand it over: family name, size in points, and the three styles.
struct FontChoice
{
    QString Name;
    double Size = 9.0;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;

    friend bool operator==(const FontChoice&, const FontChoice&) = default;
};

class FontColorDialogs
{
public:
    // What a handler does in place of a dialog: takes the start value, returns the choice (the start
    // value for Cancel).
    struct Handlers
    {
        std::function<FontChoice(const FontChoice& start)> Font;
        std::function<QColor(const QColor& start)> Color;
    };

    // Shows the dialog (or asks the installed handler). Cancel gives the start value back.
    static FontChoice ChooseFont(const FontChoice& start, QWidget* parent = nullptr);
    static QColor ChooseColor(const QColor& start, QWidget* parent = nullptr);

    // Replaces the real dialogs by handlers (empty members bring those dialogs back); returns the previous ones.
    static Handlers SetHandlers(Handlers handlers);
};

// Installs handlers for the lifetime of the object and restores the previous ones afterwards.
class ScopedFontColorHandlers
{
public:
    explicit ScopedFontColorHandlers(FontColorDialogs::Handlers handlers);
    ~ScopedFontColorHandlers();
    ScopedFontColorHandlers(const ScopedFontColorHandlers&) = delete;
    ScopedFontColorHandlers& operator=(const ScopedFontColorHandlers&) = delete;

private:
    FontColorDialogs::Handlers m_previous;
};

} // namespace platform
