// What a page of the main window may ask of the window around it: the settings and paths to read, the
// settings it changes, the logger's run state, the clock of the due rules, a new layout after its contents
// changed, and where its dialogs and print requests go.
#pragma once

#include "instrument/OleDate.h"

class QWidget;
class PrintService;
struct AppContext;
class LoggerSession;
struct Settings;

class PageHost
{
public:
    virtual const AppContext& Context() const = 0;
    // The settings values a page's own controls change (grouping boxes, options, the password).
    virtual Settings& EditSettings() = 0;
    // What the logger is doing, its password gate and the ticks of its timer.
    virtual LoggerSession& Session() const = 0;
    // "now" of the due rules and the clock labels.
    virtual OleDate Now() const = 0;
    // The window has not been shown yet: pages fill their lists when first opened, not while it starts.
    virtual bool FirstActivation() const = 0;
    // Lays the window and its visible page out again.
    virtual void Form_Resize() = 0;
    // The window the page's message boxes and dialogs belong to.
    virtual QWidget* DialogParent() = 0;
    virtual PrintService& PrintServiceOf() = 0;

protected:
    ~PageHost() = default;
};
