// What a page of the main window (and the download controller) may ask of the window around it: the clock of
// the due rules, whether the window has been shown yet, a new layout after its contents changed, and where
// its dialogs and print requests go. What a page works on (the settings and paths, the logger's run state,
// the detector model, the link, another page or the controller) it is given at construction; a page that
// shows the connected detector listens to the model's signal itself.
#pragma once

#include "instrument/OleDate.h"

class QWidget;
class PrintService;

class PageHost
{
public:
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
